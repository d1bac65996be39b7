/*
 * Checks how a camera maps between world, viewport and screen space, and which camera counts as
 * the main one. Points go from screen to world and back under several poses, in perspective and
 * orthographic view, and rays must agree with those points. Fixed cases then pin down the axes,
 * the aspect and the projection override. Pixel values assume the world's screen starts at 1280 x
 * 720.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares each component on its own against an absolute tolerance, so callers widen eps for
// larger values.
void expectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Camera, ScreenPointsRaysAndWorldPointsRoundTrip) {
    struct Case {
        bool ortho;
        glm::vec3 position, euler;
    };
    const Case cases[] = {
        {false, {0, 0, 0}, {0, 0, 0}}, {false, {1, 2, -3}, {20, 45, 0}}, {false, {-5, 1, 4}, {-10, 200, 15}},
        {true, {0, 3, 0}, {90, 0, 0}}, {true, {2, 0, -2}, {0, 30, 0}},
    };
    // x and y are pixels and z is the depth in front of the camera: the centre, two opposite
    // corners and an off-centre point close by.
    const glm::vec3 screens[] = {{640, 360, 5}, {0, 0, 2}, {1280, 720, 30}, {100, 600, 0.5f}};
    for (const Case& k : cases) {
        World w;
        SceneObject& o = w.createScene("S").createObject("Cam");
        auto& cam = o.addComponent<Camera>();
        cam.orthographic = k.ortho;
        o.transform().setPosition(k.position);
        o.transform().setEulerAngles(k.euler);
        for (const glm::vec3& s : screens) {
            glm::vec3 world = cam.screenToWorldPoint(s);
            // The tolerance grows with depth: 0.002 up to depth 1, but 0.06 at depth 30.
            expectVec(cam.worldToScreenPoint(world), s, 2e-3f * std::max(1.0f, s.z));
            // The ray through the point passes through that world point.
            Ray r = cam.screenPointToRay({s.x, s.y});
            glm::vec3 along = world - r.origin;
            // A zero cross product puts the point on the ray's line; the dot product below then
            // rules out a point behind the origin.
            expectVec(glm::cross(along, r.direction), {0, 0, 0}, 1e-3f * std::max(1.0f, s.z));
            EXPECT_GT(glm::dot(along, r.direction), -1e-3f);
        }
        // The centre of the screen looks straight ahead; its ray starts on the near plane.
        Ray centre = cam.screenPointToRay({640, 360});
        expectVec(centre.direction, o.transform().forward());
        EXPECT_NEAR(glm::dot(centre.origin - k.position, o.transform().forward()), cam.nearClipPlane, 1e-4f);
    }
}

TEST(Camera, PerspectiveConventions) {
    World w;
    SceneObject& o = w.createScene("S").createObject("Cam");
    auto& cam = o.addComponent<Camera>();
    cam.fieldOfView = 90;
    EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
    // With a 90 degree vertical view, a point as high as it is far sits on the top edge.
    expectVec(cam.worldToViewportPoint({0, 10, 10}), {0.5f, 1.0f, 10});
    expectVec(cam.worldToScreenPoint({0, 0, 4}), {640, 360, 4});
    // +X is to the right on screen.
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 4}).x, 640);
    cam.setAspect(1.0f);
    // At aspect 1 the horizontal view is 90 degrees too, so a point as far right as it is deep
    // lands on the right edge.
    expectVec(cam.worldToViewportPoint({10, 0, 10}), {1.0f, 0.5f, 10});
    cam.resetAspect();
    // The aspect follows the screen again only because the override was reset: 720 / 720 = 1.
    Screen::of(w).width = 720;
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    // A projection override wins until reset.
    glm::mat4 custom(1.0f);
    cam.setProjectionMatrix(custom);
    EXPECT_EQ(cam.projectionMatrix(), custom);
    cam.resetProjectionMatrix();
    EXPECT_NE(cam.projectionMatrix(), custom);
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    World w;
    Scene& s = w.createScene("S");
    auto make = [&](const char* name, const char* tag) -> Camera& {
        SceneObject& o = s.createObject(name);
        o.setTag(tag);
        return o.addComponent<Camera>();
    };
    EXPECT_EQ(Camera::main(w), nullptr);
    Camera& untagged = make("Untagged", "Untagged");
    Camera& off = make("Off", "MainCamera");
    off.setEnabled(false);
    Camera& hidden = make("Hidden", "MainCamera");
    hidden.sceneObject().setActive(false);
    EXPECT_EQ(Camera::main(w), nullptr);
    Camera& first = make("First", "MainCamera");
    Camera& second = make("Second", "MainCamera");
    EXPECT_EQ(Camera::main(w), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(w), &second);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(w), &second); // first again in enable order: second was enabled before it
    second.sceneObject().setTag("Untagged");
    EXPECT_EQ(Camera::main(w), &first);
    // With first destroyed, second untagged, off disabled and hidden inactive, no candidate is
    // left.
    w.destroyImmediate(first.sceneObject());
    EXPECT_EQ(Camera::main(w), nullptr);
    untagged.sceneObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(w), &untagged);
}

} // namespace
