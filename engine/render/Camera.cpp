/*
 * Keeps a list of the enabled cameras in each world and converts points between screen, viewport
 * and world space. The conversions rest on a projection and a view matrix, each computed from the
 * camera's current state unless an override is set. Screen points pass through viewport
 * coordinates, which run from 0 to 1 across the camera's pixel rectangle. Going back to the world
 * inverts the combined matrices and works along the line between the near and far planes.
 */
#include "engine/render/Camera.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
// Held in the world's store, so worlds do not share cameras. The pointers do not own, and
// onDisable takes them out.
struct CameraList {
    std::vector<Camera*> enabled;
};
} // namespace

// The order of enabling decides between several tagged cameras; disabling and re-enabling one
// moves it to the back.
Camera* Camera::main(World& world) {
    for (Camera* c : world.store<CameraList>().enabled)
        if (c->sceneObject().activeInHierarchy() && c->sceneObject().compareTag("MainCamera")) return c;
    return nullptr;
}

// This is the live list, so enabling or disabling a camera while iterating over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::allCameras(World& world) {
    return world.store<CameraList>().enabled;
}

void Camera::onEnable() {
    world().store<CameraList>().enabled.push_back(this);
}

void Camera::onDisable() {
    auto& v = world().store<CameraList>().enabled;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Scales the normalized rect by the screen size: {0.5, 0, 0.5, 1} on a 1920 by 1080 screen starts
// at x 960 and is 960 wide and 1080 high.
Rect Camera::pixelRect() const {
    const Screen& s = Screen::of(world());
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    Rect r = pixelRect();
    // A rectangle without height gives 1 instead of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::projectionMatrix() const {
    // An override replaces the whole projection, so the lens fields and the aspect have no effect
    // until it is reset.
    if (projection_) return *projection_;
    float a = aspect();
    // The size is half the height: 5 with aspect 2 spans -10 to 10 across and -5 to 5 upwards.
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    if (view_) return *view_;
    const Transform& t = transform();
    // Only position and rotation enter, so a scaled object does not distort the view.
    glm::mat4 rigid = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Camera space looks down -Z while the world's forward is +Z.
    return glm::scale(glm::mat4(1.0f), {1, 1, -1}) * glm::inverse(rigid);
}

// With a rectangle starting at x 960 and 960 wide, pixel 1440 maps to 0.5. The z distance passes
// through unchanged.
glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
    Rect r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// The returned z is positive in front of the camera and negative behind it. Points behind still
// get an x and y, so callers have to check z before using them.
glm::vec3 Camera::worldToViewportPoint(const glm::vec3& p) const {
    glm::mat4 view = worldToCameraMatrix();
    glm::vec4 cam = view * glm::vec4(p, 1.0f);
    glm::vec4 clip = projectionMatrix() * cam;
    // In perspective, w is 0 for a point in the camera's own plane; the tiny value avoids dividing
    // by zero.
    float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -cam.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& p) const {
    return viewportToScreenPoint(worldToViewportPoint(p));
}

namespace {
// The division by w undoes the perspective, which a bare matrix product would leave in the result.
glm::vec3 unproject(const glm::mat4& inv, float x, float y, float z) {
    glm::vec4 q = inv * glm::vec4(x, y, z, 1.0f);
    return glm::vec3(q) / q.w;
}
} // namespace

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& v) const {
    glm::mat4 view = worldToCameraMatrix();
    glm::mat4 inv = glm::inverse(projectionMatrix() * view);
    // Maps 0..1 to the clip range -1..1, so 0.25 becomes -0.5.
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    glm::vec3 n = unproject(inv, nx, ny, -1.0f), f = unproject(inv, nx, ny, 1.0f);
    // Depth is linear along the line in world space, so interpolate to the asked distance.
    float dn = -(view * glm::vec4(n, 1.0f)).z, df = -(view * glm::vec4(f, 1.0f)).z;
    // With the planes at depths 1 and 101, a distance of 26 gives t = 0.25. Distances beyond the
    // planes extrapolate, and equal depths fall back to the near point.
    float t = df != dn ? (v.z - dn) / (df - dn) : 0.0f;
    return n + (f - n) * t;
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& s) const {
    return viewportToWorldPoint(screenToViewportPoint(s));
}

// The ray starts on the near plane, not at the camera's position, so distances along it count from
// there. Using two unprojected points serves perspective and orthographic views alike.
Ray Camera::viewportPointToRay(const glm::vec2& v) const {
    glm::mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    glm::vec3 n = unproject(inv, nx, ny, -1.0f), f = unproject(inv, nx, ny, 1.0f);
    return {n, glm::normalize(f - n)};
}

Ray Camera::screenPointToRay(const glm::vec2& s) const {
    // The zero depth is a filler; only x and y are used.
    glm::vec3 v = screenToViewportPoint({s.x, s.y, 0.0f});
    return viewportPointToRay({v.x, v.y});
}

// A specialisation has to be declared before anything instantiates these traits, so it stands
// ahead of describe.
template <> struct EnumTraits<CameraClearFlags> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, CameraClearFlags>>& names() {
        static const std::vector<std::pair<const char*, CameraClearFlags>> n{
            {"Skybox", CameraClearFlags::Skybox},
            {"SolidColor", CameraClearFlags::SolidColor},
            {"Depth", CameraClearFlags::Depth},
            {"Nothing", CameraClearFlags::Nothing}};
        return n;
    }
};

template <> struct EnumTraits<StereoTargetEye> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, StereoTargetEye>>& names() {
        static const std::vector<std::pair<const char*, StereoTargetEye>> n{{"Both", StereoTargetEye::Both},
                                                                            {"Left", StereoTargetEye::Left},
                                                                            {"Right", StereoTargetEye::Right},
                                                                            {"None", StereoTargetEye::None}};
        return n;
    }
};

void Camera::describe(TypeBuilder<Camera>& t) {
    t.base<Component>();
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("depth", &Camera::depth);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColor", &Camera::backgroundColor);
    // The rectangle travels as a vec4 in the order x, y, width, height; getter and setter must
    // agree on it.
    t.property<glm::vec4>(
        "rect", [](const Camera& c) { return glm::vec4(c.rect.x, c.rect.y, c.rect.width, c.rect.height); },
        [](Camera& c, const glm::vec4& v) {
            c.rect = {v.x, v.y, v.z, v.w};
        });
    t.field("targetDisplay", &Camera::targetDisplay);
    t.field("stereoTargetEye", &Camera::stereoTargetEye);
    // The aspect and projection overrides are not described as data; only their resets are
    // exposed, as operations.
    t.op("ResetAspect", &Camera::resetAspect);
    t.op("ResetProjectionMatrix", &Camera::resetProjectionMatrix);
}

} // namespace engine
