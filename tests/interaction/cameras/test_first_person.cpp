/*
 * Drives the first-person walker and the click-drag switch with scripted mouse and key input, one
 * world step at a time, and checks hover messages, yaw, cursor lock and walking distance. The
 * Walker fixture puts the controller on the desktop rig; a test adds its own objects, calls
 * finish(), then feeds input and steps. The flag overrideRotationControl links the two components:
 * while it is true mouse movement leaves the yaw alone, and the switch clears it for the length of
 * a drag.
 */
#include "interaction/cameras/CameraFixture.h"

#include "engine/io/Log.h"
#include "engine/physics/CharacterController.h"
#include "interaction/cameras/FirstPersonController.h"
#include "interaction/cameras/WebGLCameraDrag.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::DesktopView;
using vrs::test::yawOf;

namespace {

// The walker on the body, with its centre reticle and the click-drag switch.
struct Walker : DesktopView {
    FirstPersonController* walker = nullptr;
    WebGLCameraDrag* dragSwitch = nullptr;
    SceneObject* reticle = nullptr;

    // With withDrag false, dragSwitch stays null, so such a test must not use it and sets
    // overrideRotationControl itself where it needs the view held still.
    explicit Walker(bool withDrag = true) {
        reticle = &scene->createObject("Reticle");
        // Starts inactive, so a reticle found active after finish() was switched on by the walker.
        reticle->setActive(false);
        walker = &body->addComponent<FirstPersonController>();
        walker->selectionRedicle = reticle;
        walker->m_UseHeadBob = false;
        if (withDrag) {
            dragSwitch = &scene->createObject("Drag").addComponent<WebGLCameraDrag>();
            dragSwitch->controller = walker;
        }
    }
    float yaw() const { return yawOf(body->transform().localRotation()); }
};

TEST(FirstPersonPointer, SendsOverOutAndSelectedToWhatLiesUnderTheMouse) {
    Walker v(false);
    SceneObject& a = v.target("A", {-2, 0, 5});
    SceneObject& b = v.target("B", {2, 0, 5});
    v.finish();
    // Holds the view still while the mouse moves; otherwise the points from screenOf() would no
    // longer lie over the targets.
    v.walker->overrideRotationControl = true;
    auto in = v.input();
    in.moveMouseTo(v.screenOf(a));
    // Three frames on A give one HandleOnOver: the message marks a change of target, not each
    // hovered frame.
    v.world.steps(3);
    EXPECT_EQ(v.events, (std::vector<std::string>{"A:HandleOnOver"}));
    EXPECT_EQ(v.walker->pointedObject.get(), &a);
    in.moveMouseTo(v.screenOf(b));
    v.world.step();
    in.setMouseButton(0, true); // "Fire1"
    // The button is held for three frames, yet the list below has one HandleOnSelected.
    v.world.steps(3);
    in.setMouseButton(0, false);
    in.moveMouseTo({20, 20});
    v.world.step();
    EXPECT_EQ(v.events, (std::vector<std::string>{"A:HandleOnOver", "A:HandleOnOut", "B:HandleOnOver",
                                                  "B:HandleOnSelected", "B:HandleOnOut"}));
    EXPECT_EQ(v.walker->pointedObject.get(), nullptr);
}

TEST(FirstPersonPointer, ReticleShownExactlyWhileEnabled) {
    Walker v(false);
    v.finish();
    EXPECT_TRUE(v.reticle->activeSelf());
    v.walker->setEnabled(false);
    EXPECT_FALSE(v.reticle->activeSelf());
    v.walker->setEnabled(true);
    EXPECT_TRUE(v.reticle->activeSelf());
}

// Frames of mouse movement with the button held or not; the yaw after each.
std::vector<float> lookFrames(Walker& v, const std::vector<bool>& held) {
    // Button and movement are set before the same step, so a frame's yaw reflects both. The button
    // keeps the last state in held when this returns.
    auto in = v.input();
    std::vector<float> yaws;
    for (bool h : held) {
        in.setMouseButton(0, h);
        in.moveMouseBy({10, 0});
        v.world.step();
        yaws.push_back(v.yaw());
    }
    return yaws;
}

TEST(WebGLCameraDrag, MouseLookRunsOnlyWhileTheButtonIsHeld) {
    Walker v;
    v.finish();
    LogCapture log(v.world.log());
    v.dragSwitch->EnableClickDrag(true);
    EXPECT_EQ(log.count("Click Drag Enabled = True"), 1u);
    EXPECT_TRUE(v.walker->enabled());
    EXPECT_TRUE(v.walker->overrideRotationControl);
    auto yaws = lookFrames(v, {false, false, true, true, true, false, false});
    // The first two frames move the mouse 20 px without the button, so a look that ignored the
    // switch would show here.
    EXPECT_FLOAT_EQ(yaws[1], 0.0f);
    // Looking during the hold (each frame 10 px x 0.1 x 2 degrees), none after the release frame.
    EXPECT_NEAR(yaws[4] - yaws[3], 2.0f, 1e-3f);
    // Compares with frame 5, the release frame, and not with frame 4, so a last turn during the
    // release itself is allowed.
    EXPECT_FLOAT_EQ(yaws[6], yaws[5]);
    EXPECT_TRUE(v.walker->overrideRotationControl);
}

struct OverrideCase {
    const char* name;
    // The frames run after this call; held and overridden need equal lengths because one index
    // reads both.
    bool enable;                  // EnableClickDrag argument before the frames
    std::vector<bool> held;       // the button per frame
    std::vector<bool> overridden; // overrideRotationControl after each frame
};

// The flag is the reverse of dragging: in PressHoldRelease the press in frame 1 clears it and the
// release in frame 3 sets it again. In the last case frames 0 and 1 are held but the flag stays
// true, since a drag starts on a new press, which comes in frame 3.
const OverrideCase kOverrideCases[] = {
    {"Off", false, {true, true, false}, {true, true, true}},
    {"PressHoldRelease", true, {false, true, true, false}, {true, false, false, true}},
    {"HeldBeforeSwitchOnNeedsANewPress", true, {true, true, false, true}, {true, true, true, false}},
};

class DragOverride : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(DragOverride, FollowsThePressUntilTheRelease) {
    const OverrideCase& c = GetParam();
    Walker v;
    v.finish();
    auto in = v.input();
    // Built as a std::string because comparing two char pointers would compare addresses. The
    // extra step uses up the press before the switch goes on, so frame 0 sees a button that is
    // merely held.
    if (c.name == std::string("HeldBeforeSwitchOnNeedsANewPress")) {
        in.setMouseButton(0, true);
        v.world.step();
    }
    v.dragSwitch->EnableClickDrag(c.enable);
    for (std::size_t i = 0; i < c.held.size(); ++i) {
        in.setMouseButton(0, c.held[i]);
        v.world.step();
        EXPECT_EQ(v.walker->overrideRotationControl, c.overridden[i]) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rule, DragOverride, ::testing::ValuesIn(kOverrideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebGLCameraDrag, SwitchingOffWhileHeldDisablesTheWalkerAndKeepsTheLookOff) {
    Walker v;
    v.finish();
    v.dragSwitch->EnableClickDrag(true);
    auto in = v.input();
    in.setMouseButton(0, true);
    v.world.step();
    EXPECT_FALSE(v.walker->overrideRotationControl);
    LogCapture log(v.world.log());
    v.dragSwitch->EnableClickDrag(false);
    EXPECT_EQ(log.count("Click Drag Enabled = False"), 1u);
    EXPECT_FALSE(v.walker->enabled());
    const float before = v.yaw();
    // The button is still down here, so these frames show that the old hold does not carry the
    // look on.
    for (int i = 0; i < 3; ++i) {
        in.moveMouseBy({10, 0});
        v.world.step();
        EXPECT_TRUE(v.walker->overrideRotationControl);
    }
    EXPECT_FLOAT_EQ(v.yaw(), before);
}

TEST(WebGLCameraDrag, LookResumesFromARigTurnedWhileTheWalkerWasOff) {
    Walker v;
    v.finish();
    v.dragSwitch->EnableClickDrag(true);
    v.world.step();
    v.dragSwitch->EnableClickDrag(false);
    // Turns the body behind the disabled walker's back. If the look resumed from a remembered yaw,
    // the first frame would fall back towards 0 and miss the lower bound of 90.
    v.body->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    v.dragSwitch->EnableClickDrag(true);
    auto yaws = lookFrames(v, {true, true, true});
    // From 90 degrees on (whether the press frame already looks depends on the update order).
    EXPECT_GE(yaws[0], 90.0f - 1e-2f);
    EXPECT_LE(yaws[0], 92.0f + 1e-2f);
    // Frames 1 and 2 both lie inside the hold whatever the update order, so their difference is
    // one full 2 degree turn.
    EXPECT_NEAR(yaws[2] - yaws[1], 2.0f, 1e-2f);
}

TEST(WebGLCameraDrag, MissingControllerFailsValidation) {
    World world;
    vrs::registerAllTypes();
    Scene& scene = world.createScene("S");
    world.beginLoad();
    scene.createObject("Drag").addComponent<WebGLCameraDrag>();
    auto faults = world.endLoad(scene.rootObjects());
    // Stops the test on a wrong count, because the next line indexes the first fault.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].field, "controller");
}

TEST(FirstPersonController, CursorLockFollowsTheSwitch) {
    Walker v(false);
    v.finish();
    auto in = v.input();
    auto& input = in.input();
    // Locked on a left release while the mouse look runs, freed by Escape.
    in.setMouseButton(0, true);
    // Press and release get a step each, so the walker sees both edges.
    v.world.step();
    in.setMouseButton(0, false);
    v.world.step();
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(input.cursorVisible());
    in.pressKey(KeyCode::Escape);
    v.world.step();
    in.releaseKey(KeyCode::Escape);
    v.world.step();
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::None);
    // Released at once and no longer locked by a click.
    in.setMouseButton(0, true);
    v.world.step();
    in.setMouseButton(0, false);
    v.world.step();
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::Locked);
    // No step follows before the check: the lock must drop inside the call. The later click then
    // shows that it is not taken again, unlike after Escape.
    v.walker->SetCursorLockState(false);
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(input.cursorVisible());
    in.setMouseButton(0, true);
    v.world.step();
    in.setMouseButton(0, false);
    v.world.step();
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::None);
}

TEST(FirstPersonController, WalksAtTheSetSpeedOnTheGround) {
    Walker v(false);
    auto& ground = v.scene->createObject("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({100, 1, 100});
    v.body->transform().setPosition({0, 1.1f, 0});
    v.body->addComponent<CharacterController>();
    v.finish();
    // Keeps the yaw at zero, so W walks along z and the z difference is the distance.
    v.walker->overrideRotationControl = true;
    v.walker->SetMoveSpeed(2.0f);
    EXPECT_FLOAT_EQ(v.walker->m_RunSpeed, 4.0f);
    v.world.steps(20); // settle on the ground
    const glm::vec3 start = v.body->transform().position();
    auto in = v.input();
    in.pressKey(KeyCode::W);
    // 200 frames of 0.02 s are 4 s, or 8 m at full speed; the lower bound of 7 m leaves one metre
    // for the ramp.
    v.world.steps(200); // the axis ramps up, then 2 m/s
    const glm::vec3 end = v.body->transform().position();
    in.releaseKey(KeyCode::W);
    EXPECT_GT(end.z - start.z, 7.0f);
    EXPECT_LT(end.z - start.z, 8.0f);
    EXPECT_NEAR(end.y, start.y, 0.05f);
}

} // namespace
