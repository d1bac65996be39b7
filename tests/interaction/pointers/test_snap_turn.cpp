/*
 * Drives the snap-turn component with scripted stick and button input and checks the heading of
 * the rig it turns. A Turner builds a rig with a controller beneath it. A test then adjusts
 * fields, calls finish() to end loading, feeds input over a number of frames and reads yaw(). The
 * cases rest on one piece of state, turnedOnce: a push or press turns the rig once by numDegrees,
 * and the input has to be released before the next turn.
 */
#include "ControllerFixture.h"

#include "engine/io/Log.h"
#include "interaction/pointers/AnalogRotate.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using vrs::test::ControllerScene;

namespace {

struct Turner {
    ControllerScene s;
    SceneObject* rig = nullptr;
    AnalogRotate* turn = nullptr;
    explicit Turner(bool analog = true, XRNode node = XRNode::RightHand, std::string model = {}) {
        s.in.connect(node, true, model);
        s.world.step();
        rig = &s.object("Rig");
        turn = &s.object("Controller", rig).addComponent<AnalogRotate>();
        turn->usingAnalog = analog;
        turn->xrNode = node;
        turn->movementContainer = rig;
        turn->numDegrees = 30;
        turn->leftButtonOption = AnalogRotate::ButtonOption::primaryButton;
        turn->rightButtonOption = AnalogRotate::ButtonOption::secondaryButton;
    }
    // Call this after the last field is set and before any input: it ends loading and runs one
    // step, so the component starts with the values the test chose.
    void finish() {
        s.finish();
        s.world.step();
    }
    float yaw() const {
        // The Euler angle may come back as 330 for a left turn of 30 degrees. Values above 180 are
        // shifted by 360, so 330 reads as -30 and the expected values can be signed.
        float y = rig->transform().eulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
    void stick(float x, int frames = 1) {
        // The input goes to the node the component reads, so the same helper works for a left or
        // right controller. The value stays set after the frames have run.
        s.in.setThumbstick(turn->xrNode, {x, 0});
        s.world.steps(frames);
    }
};

struct StickCase {
    std::vector<float> pushes; // one stick value per 5 frames
    float yaw;
};

class SnapTurnStick : public ::testing::TestWithParam<StickCase> {};

TEST_P(SnapTurnStick, OnePushPastThreeQuartersGivesOneTurn) {
    Turner t;
    t.finish();
    for (float x : GetParam().pushes)
        t.stick(x, 5);
    EXPECT_NEAR(t.yaw(), GetParam().yaw, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(AnalogRotate, SnapTurnStick,
                         ::testing::Values(StickCase{{0.9f}, 30},  // held for many frames: one turn
                                           StickCase{{0.75f}, 30}, // the bound counts
                                           StickCase{{0.74f}, 0},  // short of it
                                           StickCase{{0.9f, 0.74f, 0.9f}, 60}, // 0.74 re-arms the push
                                           StickCase{{0.9f, 0.8f, 0.9f}, 30},  // still pushed: no second turn
                                           StickCase{{-0.9f}, -30}, StickCase{{-0.75f, 0.0f, 0.75f}, 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AnalogRotateTest, WithBothButtonsHeldTheLeftOneWinsAndOnePressGivesOneTurn) {
    Turner t(false);
    t.finish();
    t.s.in.setButton(XRNode::RightHand, XRButton::Primary, true);
    t.s.in.setButton(XRNode::RightHand, XRButton::Secondary, true);
    t.s.world.steps(5);
    // Primary is bound to the left turn and secondary to the right, so -30 shows that left took
    // precedence, and five held frames add no second turn.
    EXPECT_NEAR(t.yaw(), -30.0f, 1e-3f);
    t.s.in.setButton(XRNode::RightHand, XRButton::Primary, false);
    t.s.world.steps(5); // the right one still held counts as the same press
    EXPECT_NEAR(t.yaw(), -30.0f, 1e-3f);
    t.s.in.setButton(XRNode::RightHand, XRButton::Secondary, false);
    t.s.world.step();
    // Both buttons were up for one step, which re-arms the turn. This new press turns right: -30 +
    // 30 = 0.
    t.s.in.setButton(XRNode::RightHand, XRButton::Secondary, true);
    t.s.world.steps(2);
    EXPECT_NEAR(t.yaw(), 0.0f, 1e-3f);
}

TEST(AnalogRotateTest, WhileTurningIsNotAllowedNothingTurnsAndThePushKeepsItsState) {
    Turner t;
    t.finish();
    t.stick(0.9f);
    EXPECT_TRUE(t.turn->turnedOnce);
    t.turn->allowTurn = false;
    // The stick returns to centre, but with allowTurn off the component does not take note, so
    // turnedOnce stays true.
    t.stick(0.0f, 3);
    EXPECT_TRUE(t.turn->turnedOnce);
    t.stick(-0.9f, 3);
    EXPECT_NEAR(t.yaw(), 30.0f, 1e-3f);
    t.turn->allowTurn = true;
    // The push was never seen to end: the held stick does not turn until it returns.
    t.stick(-0.9f, 3);
    EXPECT_NEAR(t.yaw(), 30.0f, 1e-3f);
    // One centred frame with turning allowed clears the state, and the next push left takes the
    // rig from 30 back to 0.
    t.stick(0.0f);
    t.stick(-0.9f);
    EXPECT_NEAR(t.yaw(), 0.0f, 1e-3f);
}

TEST(AnalogRotateTest, AControllerThatReconnectsIsReadAgain) {
    Turner t;
    t.finish();
    t.s.in.connect(XRNode::RightHand, false);
    t.s.world.steps(2);
    EXPECT_TRUE(t.turn->inputDevices.empty());
    t.s.in.connect(XRNode::RightHand, true);
    t.stick(0.9f, 3);
    EXPECT_NEAR(t.yaw(), 30.0f, 1e-3f);
}

TEST(AnalogRotateTest, TheHeadsetModelPicksTheControllerModelShown) {
    struct Case {
        const char* model;
        bool first, second;
    };
    for (const Case& c : {Case{"Oculus Quest", true, false}, Case{"Oculus Quest 2", false, true},
                          Case{"Scripted Controller", true, true}}) {
        Turner t(true, XRNode::LeftHand, c.model);
        auto& q1 = t.s.object("Quest1");
        auto& q2 = t.s.object("Quest2");
        t.turn->controllerQuest1 = &q1;
        t.turn->controllerQuest2 = &q2;
        // The capture has to exist before finish(), because the device message is logged during
        // start-up.
        LogCapture log(t.s.world.log());
        t.finish();
        SCOPED_TRACE(c.model);
        EXPECT_TRUE(log.contains(std::string("Current device is ") + c.model));
        EXPECT_EQ(q1.activeSelf(), c.first);
        EXPECT_EQ(q2.activeSelf(), c.second);
    }
}

TEST(AnalogRotateTest, ARigToTurnIsRequired) {
    // Turner would fill in movementContainer, so this test uses the bare scene and reads the
    // faults that endLoad returns.
    ControllerScene s;
    s.object("Controller").addComponent<AnalogRotate>();
    auto faults = s.world.endLoad(s.scene->rootObjects());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].field, "movementContainer");
}

} // namespace
