/*
 * Drives the gaze stack without a display and checks what it reports. Most gaze tests place
 * targets in a GazeRig, call finish() to wake them together, turn the head, step the world and
 * then read the event journal, the fill ring or the reticle. Looking at an item raises its events,
 * and entering one tagged Panel also starts the radial's dwell. Other tests use a bare World to
 * check the item and the input source alone. A step lasts 0.02 s, so the 2 s dwell takes about a
 * hundred steps.
 */
#include "interaction/gaze/GazeFixture.h"

#include "app/RegisterTypes.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Log.h"
#include "engine/ui/Selectable.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <gtest/gtest.h>

using vrs::test::GazeRig;

namespace {

// Fill amounts the dwell shows after each frame, computed with the fill's own float arithmetic.
std::vector<float> expectedFills(float duration, float dt) {
    // The first frame on an item shows an empty ring and the last shows exactly 1. The timer has
    // to be summed step by step, since i * dt rounds differently and could put the full ring a
    // frame off. With 2 s and 0.02 s the list runs 0, 0.01, 0.02 and so on to 1.
    std::vector<float> fills;
    float timer = 0.0f;
    fills.push_back(0.0f);
    timer += dt;
    while (timer < duration) {
        fills.push_back(timer / duration);
        timer += dt;
    }
    fills.push_back(1.0f);
    return fills;
}

// The gaze jumps from A to B between two frames, so one step must report both events. A listener
// to B's entry therefore runs before A has been told that the gaze left.
TEST(GazeCast, DirectMoveGivesNewItemOverBeforeOldItemOut) {
    GazeRig r;
    r.item("A", 0, 5);
    r.item("B", 3, 5);
    r.finish();
    r.lookAt({0, 0, 5});
    r.world.step();
    EXPECT_EQ(r.events, (std::vector<std::string>{"A:over"}));
    r.world.steps(10);
    r.lookAt({3, 0, 5});
    r.world.step();
    EXPECT_EQ(r.events, (std::vector<std::string>{"A:over", "B:over", "A:out"}));
    // B is a "Panel" item: its entry restarted the fill from empty.
    EXPECT_TRUE(r.radial->IsFilling());
    EXPECT_FLOAT_EQ(r.ring->fillAmount, 0.0f);
    EXPECT_EQ(r.caster->CurrentInteractible()->sceneObject().name(), "B");
}

TEST(GazeCast, DwellOnPanelFillsOnceWithTheFrameByFrameSequence) {
    GazeRig r;
    r.item("A", 0, 5);
    r.finish();
    r.lookAt({0, 0, 5});
    auto expected = expectedFills(2.0f, r.world.time().fixedDeltaTime());
    std::vector<float> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        r.world.step();
        seen.push_back(r.ring->fillAmount);
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_FLOAT_EQ(seen[i], expected[i]) << "frame " << i;
    EXPECT_EQ(r.count("complete"), 1);
    EXPECT_TRUE(r.radial->RadialFilled());
    r.world.steps(300); // staying longer selects nothing more
    EXPECT_EQ(r.count("complete"), 1);
    EXPECT_FLOAT_EQ(r.ring->fillAmount, 1.0f);
}

struct LeaveCase {
    const char* name;
    // The first frame only enters the item, so 95 frames give a fill of 94 * 0.02 / 2 = 0.94.
    int framesOnItem;
    int completions;
};

class DwellLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(DwellLeave, LeavingBeforeFullEmptiesTheRingAndSelectsNothing) {
    GazeRig r;
    r.item("A", 0, 5);
    r.finish();
    r.lookAt({0, 0, 5});
    r.world.steps(GetParam().framesOnItem);
    r.lookAway();
    r.world.step();
    // These 200 frames last 4 s, twice the dwell, so a fill that went on after the gaze left would
    // complete and be counted.
    r.world.steps(200);
    EXPECT_EQ(r.count("complete"), GetParam().completions);
    if (GetParam().completions == 0) {
        EXPECT_FLOAT_EQ(r.ring->fillAmount, 0.0f);
    }
    EXPECT_EQ(r.count("A:out"), 1);
}

INSTANTIATE_TEST_SUITE_P(Gaze, DwellLeave,
                         ::testing::Values(LeaveCase{"at_0_02s", 1, 0}, LeaveCase{"at_1_9s", 95, 0},
                                           LeaveCase{"after_full", 110, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Entering an untagged item starts no fill but does not stop one either. A gets 50 frames and B
// another 61, together enough for the roughly 101 of a full ring, while neither part is enough
// alone.
TEST(GazeCast, PanelToUntaggedItemKeepsTheFillRunning) {
    GazeRig r;
    r.item("A", 0, 5, "Panel");
    r.item("B", 3, 5, "Untagged");
    r.finish();
    r.lookAt({0, 0, 5});
    r.world.steps(50);
    r.lookAt({3, 0, 5});
    r.world.step();
    EXPECT_TRUE(r.radial->IsFilling());
    r.world.steps(60);
    EXPECT_EQ(r.count("complete"), 1);
}

TEST(GazeCast, UntaggedItemStartsNoFill) {
    GazeRig r;
    r.item("A", 0, 5, "Untagged");
    r.finish();
    r.lookAt({0, 0, 5});
    r.world.steps(200);
    EXPECT_EQ(r.count("A:over"), 1);
    EXPECT_EQ(r.count("complete"), 0);
    EXPECT_FALSE(r.radial->IsFilling());
}

TEST(GazeCast, ObjectWithoutItemIsLikeNoHit) {
    GazeRig r;
    r.item("A", 0, 5);
    r.target("Wall", 3, 5);
    r.finish();
    r.lookAt({0, 0, 5});
    r.world.steps(5);
    r.lookAt({3, 0, 5});
    r.world.step();
    EXPECT_EQ(r.events, (std::vector<std::string>{"A:over", "A:out"}));
    EXPECT_EQ(r.caster->CurrentInteractible(), nullptr);
    EXPECT_FALSE(r.radial->IsFilling());
    // The ray meets the wall at x = 2.7, z = 4.5, about 5.25 m away, and nine tenths of that is
    // about 4.72. A distance of 5 with scale 0.1 * 5 = 0.5 is thus the reticle's no-hit placement,
    // not one taken from the wall.
    glm::vec3 toReticle = r.reticleObject->transform().position() - r.head->transform().position();
    EXPECT_NEAR(glm::length(toReticle), 5.0f, 1e-4f);
    EXPECT_NEAR(r.reticleObject->transform().localScale().x, 0.5f, 1e-5f);
}

TEST(Reticle, SitsAtNineTenthsOfTheHitOnTheGazeLineScaledWithDistance) {
    GazeRig r;
    r.item("Far", 0, 10.5f); // the box's near face is 10 m away
    r.finish();
    r.lookAt({0, 0, 10.5f});
    r.world.step();
    glm::vec3 p = r.reticleObject->transform().position();
    // The hit at 10 m gives 0.9 * 10 = 9. The scale is the rig's 0.1 times that distance, which
    // keeps the reticle's apparent size constant.
    EXPECT_NEAR(p.z, 9.0f, 1e-3f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(r.reticleObject->transform().localScale().x, 0.1f * 9.0f, 1e-4f);
}

TEST(GazeCast, ExclusionLayersAreNotHit) {
    GazeRig r;
    r.item("A", 0, 5)->sceneObject().setLayer(9);
    r.finish();
    // The field is a bit mask, so layer 9 is 1 << 9. Without this bit the same look would journal
    // A:over.
    r.caster->m_ExclusionLayers = 1 << 9;
    r.lookAt({0, 0, 5});
    r.world.steps(3);
    EXPECT_TRUE(r.events.empty());
}

TEST(GazeCast, InputSourceClicksGoToTheItemLookedAt) {
    GazeRig r;
    r.item("A", 0, 5, "Untagged");
    r.finish();
    engine::ScriptedInput si(r.world);
    r.lookAt({0, 0, 5});
    r.world.step();
    si.setMouseButton(0, true);
    r.world.step();
    si.setMouseButton(0, false);
    r.world.step();
    EXPECT_EQ(r.count("A:click"), 1);
    r.lookAway();
    // With these frames the two releases lie 22 frames or 0.44 s apart, too far for a double
    // click, so the second would be a plain click if an item were looked at.
    r.world.steps(20);
    si.setMouseButton(0, true);
    r.world.step();
    si.setMouseButton(0, false);
    r.world.step();
    EXPECT_EQ(r.count("A:click"), 1); // nothing looked at: nothing clicked
}

TEST(GazeCast, DisablingTheCasterSendsOutAndStopsTheFill) {
    GazeRig r;
    r.item("A", 0, 5);
    r.finish();
    r.lookAt({0, 0, 5});
    r.world.steps(10);
    r.caster->setEnabled(false);
    // No step runs before these checks, so the out event and the stop must come from setEnabled
    // itself.
    EXPECT_EQ(r.count("A:out"), 1);
    EXPECT_FALSE(r.radial->IsFilling());
    r.world.steps(200);
    EXPECT_EQ(r.count("complete"), 0);
}

TEST(InteractiveItem, ClickLogsAndRunsTheButtonListenersEvenWhenNotInteractable) {
    engine::World w;
    auto& o = w.createScene("S").createObject("Button");
    auto& b = o.addComponent<engine::Button>();
    int clicks = 0;
    b.onClick.add([&] { ++clicks; });
    // Click() has to run the button's listeners whatever this flag says, and before the item
    // raises its own OnClick.
    b.setInteractable(false);
    auto& it = o.addComponent<VRInteractiveItem>();
    std::vector<std::string> order;
    b.onClick.add([&] { order.push_back("button"); });
    it.OnClick.add([&] { order.push_back("item"); });
    engine::LogCapture log(w.log());
    it.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"button", "item"}));
    EXPECT_EQ(log.count("VRInt Click"), 1u);
}

TEST(InteractiveItem, OverAndOutSetTheFlagBeforeRaising) {
    engine::World w;
    auto& it = w.createScene("S").createObject("X").addComponent<VRInteractiveItem>();
    bool seen = false;
    it.OnOver.add([&] { seen = it.IsOver(); });
    it.Over();
    EXPECT_TRUE(seen);
    // The variable is still true from Over(), so it turns false only if OnOut is raised after the
    // flag was cleared.
    it.OnOut.add([&] { seen = it.IsOver(); });
    it.Out();
    EXPECT_FALSE(seen);
}

TEST(InteractiveItem, ClickMessageReachesTheRegisteredOperation) {
    vrs::registerAllTypes();
    engine::World w;
    auto& o = w.createScene("S").createObject("X");
    auto& it = o.addComponent<VRInteractiveItem>();
    int clicks = 0;
    it.OnClick.add([&] { ++clicks; });
    o.sendMessage("Click");
    EXPECT_EQ(clicks, 1);
}

struct SwipeCase {
    glm::vec2 down, up;
    VRInput::SwipeDirection expected;
};

class Swipes : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(Swipes, ClassifiesTheReleaseDirection) {
    const auto& c = GetParam();
    EXPECT_EQ(VRInput::DetectSwipe(c.down, c.up, 0.3f), c.expected);
}

using S = VRInput::SwipeDirection;
// The move (10, 100) has a unit direction of about (0.10, 0.995), close enough to the vertical for
// UP. The diagonal has 0.71 on both axes and fits no direction, and equal points have none at all.
INSTANTIATE_TEST_SUITE_P(Gaze, Swipes,
                         ::testing::Values(SwipeCase{{100, 100}, {200, 100}, S::RIGHT},
                                           SwipeCase{{100, 100}, {0, 100}, S::LEFT},
                                           SwipeCase{{100, 100}, {110, 200}, S::UP},
                                           SwipeCase{{100, 100}, {90, 0}, S::DOWN},
                                           SwipeCase{{100, 100}, {200, 200}, S::NONE},
                                           SwipeCase{{100, 100}, {100, 100}, S::NONE}));

struct ReleaseCase {
    const char* name;
    int framesBetween; // frames from the first release to the second
    std::vector<std::string> expected;
};

class Releases : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Releases, SecondReleaseSoonAfterIsADoubleClick) {
    engine::World w;
    auto& in = w.createScene("S").createObject("Input").addComponent<VRInput>();
    std::vector<std::string> seen;
    in.OnClick.add([&] { seen.push_back("click"); });
    in.OnDoubleClick.add([&] { seen.push_back("double"); });
    engine::ScriptedInput si(w);
    w.step();
    si.setMouseButton(0, true);
    w.step();
    si.setMouseButton(0, false);
    w.step(); // first release
    si.setMouseButton(0, true);
    // One frame is left for the release, so the two releases are exactly framesBetween apart. The
    // value must be at least 2, or no frame would see the button down again.
    w.steps(GetParam().framesBetween - 1);
    si.setMouseButton(0, false);
    w.step(); // second release
    EXPECT_EQ(seen, GetParam().expected);
}

// At 0.02 s a frame, 0.2 s still makes a double click and 0.3 s no longer does. The double click
// replaces the second release's plain click instead of adding to it.
INSTANTIATE_TEST_SUITE_P(Gaze, Releases,
                         ::testing::Values(ReleaseCase{"apart_0_2s", 10, {"click", "double"}},
                                           ReleaseCase{"apart_0_3s", 15, {"click", "click"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VRInputSource, ReleaseWithoutMovementIsNoSwipeAndKeyboardAxisGivesOneSwipePerPress) {
    engine::World w;
    auto& in = w.createScene("S").createObject("Input").addComponent<VRInput>();
    std::vector<VRInput::SwipeDirection> swipes;
    in.OnSwipe.add([&](VRInput::SwipeDirection d) {
        if (d != VRInput::SwipeDirection::NONE) swipes.push_back(d);
    });
    engine::ScriptedInput si(w);
    // Placing the pointer before the press gives press and release the same position.
    si.moveMouseTo({50, 50});
    si.setMouseButton(0, true);
    w.step();
    si.setMouseButton(0, false);
    w.step();
    EXPECT_TRUE(swipes.empty());
    si.pressKey(engine::KeyCode::RightArrow);
    w.steps(10);
    EXPECT_EQ(swipes, (std::vector<VRInput::SwipeDirection>{VRInput::SwipeDirection::RIGHT}));
}

} // namespace

namespace {

TEST(GazeCast, NoFillStartsWhileInteractionIsOff) {
    GazeRig r;
    r.item("A", 0, 5);
    auto& setup = r.scene->createObject("Setup").addComponent<MultiplatformSetup>();
    r.finish();
    setup.interactivityEnabled = false;
    r.lookAt({0, 0, 5});
    r.world.steps(150);
    EXPECT_EQ(r.count("A:over"), 1);
    EXPECT_FALSE(r.radial->IsFilling());
    EXPECT_EQ(r.count("complete"), 0);
    // Switching interaction back on does not start the fill later on its own.
    setup.interactivityEnabled = true;
    // The gaze never left A, so there is no new entry to start a fill. These 150 frames are 3 s,
    // long enough for a late start to complete.
    r.world.steps(150);
    EXPECT_EQ(r.count("complete"), 0);
}

} // namespace

namespace {

TEST(VRInputSource, PressAndRelease100PixelsRightIsARightSwipeOnTheReleaseFrame) {
    engine::World w;
    auto& in = w.createScene("S").createObject("Input").addComponent<VRInput>();
    std::vector<std::string> seen;
    in.OnDown.add([&] { seen.push_back("down"); });
    in.OnSwipe.add([&](VRInput::SwipeDirection d) {
        if (d == VRInput::SwipeDirection::RIGHT) seen.push_back("right");
    });
    in.OnUp.add([&] { seen.push_back("up"); });
    in.OnClick.add([&] { seen.push_back("click"); });
    engine::ScriptedInput si(w);
    si.moveMouseTo({100, 100});
    si.setMouseButton(0, true);
    w.step();
    // Move and release fall in one frame, so the swipe has to use the pointer position of the
    // release frame.
    si.moveMouseTo({200, 100});
    si.setMouseButton(0, false);
    w.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "right", "up", "click"}));
}

TEST(VRInputSource, CancelRaisesOnCancel) {
    engine::World w;
    auto& in = w.createScene("S").createObject("Input").addComponent<VRInput>();
    int cancels = 0;
    in.OnCancel.add([&] { ++cancels; });
    engine::ScriptedInput si(w);
    si.pressKey(engine::KeyCode::Escape);
    w.steps(3);
    EXPECT_EQ(cancels, 1);
}

} // namespace
