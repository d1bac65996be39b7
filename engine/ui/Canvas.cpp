/*
 * Lays out UI canvases and answers questions about the tree around them. Enabled canvases register
 * in a per-world list; in lateUpdate() a root canvas fits itself to the screen or its camera's
 * view and then rebuilds the layout of its tree, while nested ones leave that to their root. Group
 * alpha and interaction are worked out on demand by walking up the parents. The rectangle helpers
 * map screen points to local ones by casting a ray onto the rectangle's plane.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiEnums.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct CanvasList {
    std::vector<Canvas*> enabled;
};
} // namespace

void Canvas::awake() {
    sceneObject().makeRect();
}

void Canvas::onEnable() {
    world().store<CanvasList>().enabled.push_back(this);
}

void Canvas::onDisable() {
    auto& v = world().store<CanvasList>().enabled;
    // remove() keeps the others in their order, so the list stays in enable order.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Canvas::lateUpdate() {
    if (isRootCanvas()) updateLayout();
}

// Disabled canvases above do not count, so a nested canvas becomes a root while those above it are
// disabled.
bool Canvas::isRootCanvas() const {
    for (SceneObject* p = sceneObject().parent(); p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    return true;
}

// The walk goes on to the top, so the outermost enabled canvas wins, not the nearest.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (SceneObject* p = sceneObject().parent(); p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    return root;
}

// A nested canvas with order 5 under a root with order 2 yields 2, or 5 once overrideSorting is
// set.
int Canvas::effectiveSortingOrder() {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    return rootCanvas()->sortingOrder;
}

Camera* Canvas::eventCamera() {
    // The root's render mode decides; the mode of a nested canvas is ignored.
    Canvas* root = rootCanvas();
    switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        // Null when no camera is set, which the rectangle helpers treat as overlay pixels. That
        // agrees with fitToScreen(), which then places the canvas as an overlay.
        return root->worldCamera.get();
    case RenderMode::WorldSpace: {
        Camera* c = root->worldCamera.get();
        return c ? c : Camera::main(world());
    }
    }
    return nullptr;
}

void Canvas::fitToScreen() {
    RectTransform* rt = sceneObject().rectTransform();
    if (!rt || renderMode == RenderMode::WorldSpace) return;
    const Screen& s = Screen::of(world());
    // Guards the divisions below: a zero or negative factor counts as 1.
    float sf = scaleFactor > 0 ? scaleFactor : 1.0f;
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the full
    // size. A 1920x1080 screen at factor 2 gives 960x540 units.
    rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {w / sf, h / sf};
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    if (!cam) {
        // Overlay: canvas units times the scale factor are screen pixels.
        rt->setPositionAndRotation({w * 0.5f, h * 0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
        rt->setLocalScale(glm::vec3(sf));
        return;
    }
    // In front of the camera, filling its view at planeDistance.
    const Transform& ct = cam->transform();
    float d = planeDistance;
    // Perspective height grows with distance: 60 degrees at distance 100 gives about 115.5 world
    // units.
    float viewHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                         : 2.0f * d * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    rt->setPositionAndRotation(ct.position() + ct.forward() * d, ct.rotation());
    // The rectangle is h / sf units high, so this scale makes it exactly viewHeight high. With h
    // 1080, sf 2 and viewHeight 10, 540 units times 0.0185 is 10.
    rt->setLocalScale(glm::vec3(viewHeight * sf / h));
}

void Canvas::updateLayout() {
    bool root = isRootCanvas();
    if (root) fitToScreen();
    // Only a root collects the draw order; a nested canvas passes null and keeps its list as it
    // was.
    layout::rebuild(sceneObject(), root ? &drawOrder_ : nullptr, sortingOrder);
}

// This is the live list: enabling or disabling a canvas while iterating over it invalidates the
// iteration. rootCanvases() returns a copy instead.
const std::vector<Canvas*>& Canvas::enabledCanvases(World& world) {
    return world.store<CanvasList>().enabled;
}

std::vector<Canvas*> Canvas::rootCanvases(World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : world.store<CanvasList>().enabled)
        if (c->sceneObject().activeInHierarchy() && c->isRootCanvas()) out.push_back(c);
    return out;
}

void Canvas::updateAllLayouts(World& world) {
    for (Canvas* c : rootCanvases(world))
        c->updateLayout();
}

// A group with alpha 0.5 on the object and one with 0.8 on a parent give 0.4; without groups the
// result is 1.
float CanvasGroup::groupAlpha(const SceneObject& o) {
    float a = 1.0f;
    for (const SceneObject* p = &o; p; p = p->parent()) {
        bool stop = false;
        for (auto* g : p->getComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            a *= g->alpha;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the inner loop, so every enabled group on this object counts before the
        // parents are cut off.
        if (stop) break;
    }
    return a;
}

bool CanvasGroup::groupsAllowInteraction(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent()) {
        bool stop = false;
        for (auto* g : p->getComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            // Comes before the ignoreParentGroups test: a group that ignores its parents can still
            // block interaction itself.
            if (!g->interactable) return false;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

namespace rect_util {

std::optional<glm::vec2> screenPointToLocalPoint(const RectTransform& rt, const glm::vec2& sp,
                                                 const Camera* camera, float* distance,
                                                 glm::vec3* worldPoint) {
    // Transforms are affine: the 3x3 inverse is enough, and much cheaper than a 4x4 one.
    const glm::mat4& m = rt.localToWorldMatrix();
    glm::mat3 inv = glm::inverse(glm::mat3(m));
    glm::vec3 p0(m[3]);
    // The local z = 0 plane's normal in world space (a row of the inverse, right under any scale).
    glm::vec3 n(inv[0][2], inv[1][2], inv[2][2]);
    // Without a camera the ray runs along +z through the pixel, starting 1000 units before the
    // rectangle's origin.
    Ray ray = camera ? camera->screenPointToRay(sp) : Ray{{sp.x, sp.y, p0.z - 1000.0f}, {0, 0, 1}};
    float denom = glm::dot(n, ray.direction);
    // The ray runs parallel to the plane, so there is no single hit point.
    if (std::fabs(denom) < 1e-12f) return std::nullopt;
    float t = glm::dot(p0 - ray.origin, n) / denom;
    // Only camera rays reject hits behind their start. The overlay ray counts as a full line, so a
    // tilted rectangle reaching further back is still hit.
    if (camera && t < 0) return std::nullopt;
    glm::vec3 hit = ray.at(t);
    if (distance) *distance = camera ? t : 0.0f;
    if (worldPoint) *worldPoint = hit;
    // The 3x3 inverse holds no translation, so the origin is subtracted first.
    glm::vec3 local = inv * (hit - p0);
    return glm::vec2(local.x, local.y);
}

bool rectangleContainsScreenPoint(const RectTransform& rt, const glm::vec2& sp, const Camera* camera) {
    auto local = screenPointToLocalPoint(rt, sp, camera);
    // A missed plane counts as outside.
    return local && rt.rect().contains(*local);
}

glm::vec2 worldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    return camera ? glm::vec2(camera->worldToScreenPoint(world)) : glm::vec2(world);
}

} // namespace rect_util

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.base<Component>();
    t.field("renderMode", &Canvas::renderMode);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("overrideSorting", &Canvas::overrideSorting);
    t.field("worldCamera", &Canvas::worldCamera);
    t.field("scaleFactor", &Canvas::scaleFactor);
    t.field("planeDistance", &Canvas::planeDistance);
    t.field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.base<Component>();
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

} // namespace engine
