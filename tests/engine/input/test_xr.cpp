/*
 * Feeds scripted XR input into a World and checks what comes out in tracked scene objects and in
 * the device queries. Most tests share a pattern: write poses, buttons or connections through
 * ScriptedInput, call World::step(), then read transforms or XRDevices. TrackedPoseDriver links
 * the two sides by copying the pose of its source node into the local transform of its object, so
 * a parent's placement decides where that object ends up in the world. The loader and scene data
 * tests need no step, because their calls take effect at once.
 */
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/InputTypes.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/TrackedPoseDriver.h"
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Degrees to radians, since glm::angleAxis takes radians: 90 * kDeg is about 1.5708.
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Compares axis by axis, so a failure shows which component is off. The tolerance leaves room for
// float rounding in the quaternion products.
void expectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A rig: a turned, moved origin with a tracked head camera and a tracked right controller.
struct Rig {
    // Members are initialised in this order, and each needs earlier ones: the scene and the script
    // need the world, and both tracked objects need the origin as their parent.
    World world;
    Scene& scene = world.createScene("Rig");
    ScriptedInput script{world};
    SceneObject& origin = scene.createObject("Origin");
    SceneObject& head = scene.createObject("Camera", &origin);
    SceneObject& hand = scene.createObject("RightController", &origin);
    Rig() {
        origin.transform().setPosition({10, 0, 0});
        // A quarter turn about +y maps local +z to world +x and local +x to world -z. The expected
        // world positions in the tests rest on this.
        origin.transform().setRotation(glm::angleAxis(90 * kDeg, glm::vec3(0, 1, 0)));
        head.addComponent<TrackedPoseDriver>().source = XRNode::Head;
        hand.addComponent<TrackedPoseDriver>().source = XRNode::RightHand;
    }
};

// Records where the head camera is when fixed steps begin.
class FixedProbe : public Component {
public:
    // Must be set before the first fixed step, because fixedUpdate() dereferences it without a
    // check.
    Transform* watched = nullptr;
    // One entry for each fixed step, in order.
    std::vector<glm::vec3> seen;

protected:
    void fixedUpdate() override { seen.push_back(watched->position()); }
};

TEST(TrackedPoseDriver, MovesTheChildCameraFromTheScriptedHeadPoseBeforeFixedUpdate) {
    Rig r;
    auto& probe = r.scene.createObject("Probe").addComponent<FixedProbe>();
    probe.watched = &r.head.transform();
    // The probe takes its first sample before a head pose is scripted. The size check below relies
    // on one fixed step per world step, so seen[1] belongs to the step that follows the pose. Had
    // the driver run after fixedUpdate(), that sample would still hold the old position.
    r.world.step();
    r.script.setHeadPose({0, 1.6f, 1}, glm::angleAxis(30 * kDeg, glm::vec3(0, 1, 0)));
    r.world.step();
    ASSERT_EQ(probe.seen.size(), 2u);
    // Local (0, 1.6, 1) under an origin at x = 10 turned 90 degrees: forward of the origin is +x.
    expectNear(probe.seen[1], {11, 1.6f, 0});
    expectNear(r.head.transform().localPosition(), {0, 1.6f, 1});
    // Both turns are about the y axis, so they add up: 90 degrees from the origin plus 30 from the
    // head.
    EXPECT_NEAR(glm::degrees(glm::angle(r.head.transform().rotation())), 120.0f, 1e-3f);
    EXPECT_TRUE(xrDevices(r.world).hmdPresent());
    expectNear(xrDevices(r.world).headPosition(), {0, 1.6f, 1});
}

TEST(TrackedPoseDriver, TracksOnlyWhatItIsAskedToAndHoldsWhileUntracked) {
    Rig r;
    auto& d = *r.head.getComponent<TrackedPoseDriver>();
    // With rotation off, the scripted 45 degree turn must not arrive, while the position from the
    // same pose does. The local rotation therefore stays at identity, which glm writes with w
    // first.
    d.trackRotation = false;
    r.script.setHeadPose({1, 2, 3}, glm::angleAxis(45 * kDeg, glm::vec3(1, 0, 0)));
    r.world.step();
    expectNear(r.head.transform().localPosition(), {1, 2, 3});
    EXPECT_EQ(r.head.transform().localRotation(), glm::quat(1, 0, 0, 0));
    r.script.setTracked(XRNode::Head, false);
    r.script.setHeadPose({5, 5, 5}, glm::quat(1, 0, 0, 0));
    // Repeated after the new pose, so that the head is untracked when the step runs, whatever
    // setting a pose does to that state. The driver then keeps (1, 2, 3) and ignores (5, 5, 5).
    r.script.setTracked(XRNode::Head, false);
    r.world.step();
    expectNear(r.head.transform().localPosition(), {1, 2, 3});
}

TEST(ScriptedInput, AimTurnsATrackedControllerSoItsWorldForwardHitsThePoint) {
    Rig r;
    auto& target = r.scene.createObject("Target");
    target.transform().setPosition({13, 1, 4});
    target.addComponent<BoxCollider>().setSize(glm::vec3(0.2f));
    // The pose is local to the origin, while aimAt() takes a world point. Local (0.3, 1.2, 0.4)
    // lands at world (10.4, 1.2, -0.3), so the direction to the target is (2.6, -0.2, 4.3) before
    // normalising. An aim worked out without the origin's turn would miss.
    r.script.setPose(XRNode::RightHand, {0.3f, 1.2f, 0.4f}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(r.script.aimAt(XRNode::RightHand, {13, 1, 4}));
    r.world.step();
    Transform& t = r.hand.transform();
    glm::vec3 toTarget = glm::normalize(glm::vec3(13, 1, 4) - t.position());
    // A dot product above 0.99999 allows about a quarter of a degree between the two directions.
    EXPECT_GT(glm::dot(t.forward(), toTarget), 0.99999f);
    RaycastHit hit;
    // Checks the same aim through physics: the ray along the controller's forward has to meet the
    // small box around the point.
    ASSERT_TRUE(physics(r.world).raycast(Ray{t.position(), t.forward()}, hit));
    EXPECT_EQ(hit.sceneObject, &target);
    // Aiming the head works the same way through its own driver.
    ASSERT_TRUE(r.script.aimAt(XRNode::Head, {13, 1, 4}));
    r.world.step();
    EXPECT_GT(glm::dot(r.head.transform().forward(),
                       glm::normalize(glm::vec3(13, 1, 4) - r.head.transform().position())),
              0.99999f);
}

TEST(XRDevices, FeaturesCharacteristicsAndProductName) {
    World world;
    ScriptedInput s(world);
    XRDevices& xr = xrDevices(world);
    // With no controller connected, the name is empty and the list has no entries.
    EXPECT_EQ(xr.connectedControllerProductName(), "");
    EXPECT_TRUE(xr.devicesWithCharacteristics(XRCharacteristics::Controller).empty());
    s.connect(XRNode::LeftHand, true, "Vendor Touch Controller");
    s.setGrip(XRNode::LeftHand, 0.7f);
    s.setThumbstick(XRNode::LeftHand, {0.5f, -1});
    s.setButton(XRNode::LeftHand, XRButton::Primary2DAxisClick, true);
    s.setBattery(XRNode::LeftHand, 0.25f);
    // The connection and the values set above are read back after this step.
    world.step();
    EXPECT_EQ(xr.connectedControllerProductName(), "Vendor Touch Controller");
    auto left = xr.devicesWithCharacteristics(XRCharacteristics::HeldInHand | XRCharacteristics::Left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->node, XRNode::LeftHand);
    // The requested characteristics must all be present. A match on HeldInHand alone would wrongly
    // return the left controller here.
    EXPECT_TRUE(
        xr.devicesWithCharacteristics(XRCharacteristics::HeldInHand | XRCharacteristics::Right).empty());
    EXPECT_EQ(xr.devicesAtNode(XRNode::LeftHand).size(), 1u);
    EXPECT_FLOAT_EQ(xr.grip(XRNode::LeftHand), 0.7f);
    // No Grip button was set: the grip value of 0.7 by itself counts as a press.
    EXPECT_TRUE(xr.getButton(XRNode::LeftHand, XRButton::Grip));
    EXPECT_TRUE(xr.getButtonDown(XRNode::LeftHand, XRButton::Primary2DAxisClick));
    EXPECT_TRUE(xr.anyControllerButtonDown(XRButton::Grip));
    EXPECT_EQ(xr.primary2DAxis(XRNode::LeftHand), glm::vec2(0.5f, -1));
    EXPECT_FLOAT_EQ(xr.batteryLevel(XRNode::LeftHand), 0.25f);
    s.connect(XRNode::LeftHand, false);
    world.step();
    // A controller that goes away releases its buttons.
    EXPECT_TRUE(xr.getButtonUp(XRNode::LeftHand, XRButton::Grip));
    EXPECT_EQ(xr.connectedControllerProductName(), "");
}

TEST(XRDevices, LoaderOutcomeIsSettableAndDisplaySettingsAreKept) {
    World world;
    XRDevices& xr = xrDevices(world);
    XRLoader& loader = xr.loader();
    // Makes the next initialisation fail. Starting the subsystems after that must have no effect,
    // as they run only on an initialised loader.
    loader.setInitializeOutcome(false);
    EXPECT_FALSE(loader.initializeLoader());
    EXPECT_FALSE(loader.isInitialized());
    loader.startSubsystems();
    EXPECT_FALSE(loader.isRunning());
    loader.setInitializeOutcome(true);
    EXPECT_TRUE(loader.initializeLoader());
    loader.startSubsystems();
    EXPECT_TRUE(loader.isRunning());
    // Shut down in the reverse order of the start: subsystems first, then the loader.
    loader.stopSubsystems();
    loader.deinitializeLoader();
    EXPECT_FALSE(loader.isInitialized());
    // Running the loader does not by itself make a headset present.
    EXPECT_FALSE(xr.hmdPresent());
    EXPECT_FLOAT_EQ(xr.eyeTextureResolutionScale, 1.0f);
}

TEST(TrackedPoseDriver, SceneDataNamesItsSource) {
    // Registers the input types first, since the registry lookup below needs TrackedPoseDriver and
    // its fields.
    registerInputTypes();
    World world;
    auto& d = world.createScene("S").createObject("Hand").addComponent<TrackedPoseDriver>();
    const TypeInfo* t = TypeRegistry::instance().of(d);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "TrackedPoseDriver");
    auto f = TypeRegistry::instance().findField(*t, &d, "source");
    ASSERT_TRUE(f);
    ReadContext ctx;
    // Reads the field the way scene data supplies it, from the enumerator's name as a string.
    ASSERT_TRUE(f.field->read(f.object, Json("LeftHand"), ctx));
    EXPECT_EQ(d.source, XRNode::LeftHand);
    // The driver is found under the node just read, with no step in between.
    EXPECT_EQ(xrDevices(world).driverFor(XRNode::LeftHand), &d);
}

} // namespace
