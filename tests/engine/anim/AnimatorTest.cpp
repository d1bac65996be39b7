/*
 * Steps an Animator through controllers written as inline JSON and checks its states, timing,
 * blending, layers and behaviour hooks. The fixture parses a text, puts the controller on a new
 * object and hands back the Animator; a test then sets parameters, steps the world and reads the
 * state info and the local transform that the clips write. Tests that depend on an exact frame add
 * up kStep in a float of their own, so that their rounding follows the animator's. Behaviours
 * write their enter and exit lines to the world's Journal, where the order can be compared.
 */
#include "AnimTestTypes.h"

#include "engine/EngineTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/DataSource.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using animtest::Journal;

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(VRS_TEST_DIR) / "engine/anim/fixtures";
// Has to equal the world's step length, since expected times and frames are worked out from it.
constexpr float kStep = 0.02f;

// Closed (looping, x 0 -> 1 over 1 s) and Open (0.5 s, y 5 -> 10), with behaviours on both.
const char* kDoor = R"({
    "parameters": [
        {"name": "Open", "type": "trigger"}, {"name": "Close", "type": "trigger"},
        {"name": "Wave", "type": "bool"}, {"name": "Rate", "type": "float", "default": 1}
    ],
    "layers": [{
        "name": "Base", "defaultState": "Closed",
        "states": [
            {"name": "Closed", "behaviours": [{"type": "AnimTest.Counter", "label": "c"}],
             "clip": {"length": 1, "loop": true, "curves": [{"property": "localPosition",
                      "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [1, 0, 0]}]}]}},
            {"name": "Open", "tag": "Moving", "behaviours": [{"type": "AnimTest.Counter", "label": "o"}],
             "clip": {"length": 0.5, "curves": [{"property": "localPosition",
                      "keys": [{"t": 0, "v": [0, 5, 0]}, {"t": 0.5, "v": [0, 10, 0]}]}]}},
            {"name": "Waving", "speedParameter": "Rate"}
        ],
        "transitions": [
            {"from": "Closed", "to": "Open", "conditions": [{"param": "Open", "mode": "If"}]},
            {"from": "Open", "to": "Closed", "duration": 0.1, "fixedDuration": true,
             "conditions": [{"param": "Close", "mode": "If"}]},
            {"from": "Closed", "to": "Waving", "hasExitTime": true, "exitTime": 0.5,
             "conditions": [{"param": "Wave", "mode": "If"}]}
        ]
    }]
})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerEngineTypes();
        animtest::registerAnimTestTypes();
        scene = &world.createScene("Anim");
    }

    // Records a failure with the first parse error but still returns the null controller, because
    // a fatal ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<AnimatorController> controller(const std::string& text) {
        ReadContext ctx;
        auto c = parseAnimatorController(Json::parse(text), source, "inline.controller.json", ctx);
        EXPECT_TRUE(c) << (ctx.errors().empty() ? "" : ctx.errors().front());
        return c;
    }
    // The controller is assigned before the world's next step, so the default state is entered in
    // that step.
    Animator& animated(const std::string& text, const std::string& name = "Door") {
        SceneObject& o = scene->createObject(name);
        auto& a = o.addComponent<Animator>();
        a.controller = controller(text);
        return a;
    }
    // During a cross-fade this is still the state being left; the destination becomes current when
    // the fade ends.
    std::string current(Animator& a, int layer = 0) { return a.getCurrentAnimatorStateInfo(layer).name; }
    // Returns the live list in the world's store, not a copy, so it grows with later steps.
    std::vector<std::string>& journal() { return world.store<Journal>().lines; }

    World world;
    Scene* scene = nullptr;
    FolderSource source{kFixtures};
};

TEST_F(AnimatorTest, TriggerFiresItsTransitionAndIsConsumedWhileAnUnusedOneWaits) {
    Animator& a = animated(kDoor);
    world.step();
    EXPECT_EQ(current(a), "Closed");
    a.setTrigger("Open");
    world.step();
    EXPECT_EQ(current(a), "Open");
    EXPECT_FALSE(a.getBool("Open"));
    // A state reached by an instant transition shows its time 0 in that frame, here y 5, and
    // advances from the next step on.
    EXPECT_NEAR(a.transform().localPosition().y, 5.0f, 1e-6f); // the new state's first frame
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isTag("Moving"));

    // No transition out of Open uses "Open": it stays set until Closed is back.
    a.setTrigger("Open");
    // The way back to Closed is a 0.1 s fade, so after one step both states are in play and the
    // waiting "Open" can be checked in the middle of it.
    a.setTrigger("Close");
    world.step();
    EXPECT_TRUE(a.isInTransition(0));
    EXPECT_EQ(a.getNextAnimatorStateInfo(0).name, "Closed");
    EXPECT_TRUE(a.getBool("Open"));
    while (a.isInTransition(0))
        world.step();
    EXPECT_EQ(current(a), "Closed");
    // Closed has a transition that uses "Open", so the trigger that has waited since before the
    // fade fires without being set again.
    world.step();
    EXPECT_EQ(current(a), "Open");
    EXPECT_FALSE(a.getBool("Open"));
}

struct ExitCase {
    const char* name;
    int setAtStep;   // the bool is set after this many steps
    // Closed loops every 1 s, so its normalized time equals seconds and keeps counting past 1. An
    // exit time of 0.5 is therefore passed at 0.5, 1.5, 2.5 and so on.
    float cycleMark; // the normalized time the transition waits for
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorExitTime : public AnimatorTest, public ::testing::WithParamInterface<ExitCase> {};

// The transition needs both the bool and a pass over the exit time. A bool set after a pass has to
// wait for the pass in the next cycle.
TEST_P(AnimatorExitTime, BoolTransitionWaitsForTheNextPassOverItsExitTime) {
    Animator& a = animated(kDoor);
    float t = 0;
    for (int i = 0; i < GetParam().setAtStep; ++i) {
        world.step();
        t += kStep;
    }
    a.setBool("Wave", true);
    int expected = 0;
    // Counts the steps still needed to reach the mark, continuing the same float sum. Set after 10
    // steps, at about 0.2 s, the bool waits some 15 steps for 0.5.
    while (t < GetParam().cycleMark) {
        t += kStep;
        ++expected;
    }
    // Stops one step short of the expected one, so that both an early and a late transition fail
    // the test.
    for (int i = 1; i < expected; ++i) {
        world.step();
        ASSERT_EQ(current(a), "Closed") << "step " << i;
    }
    world.step();
    EXPECT_EQ(current(a), "Waving");
}

// Setting the bool at step 30 means about 0.6 s, past the mark at 0.5, so 1.5 is next. Step 80 is
// about 1.6 s, past 1.5, so 2.5 is next.
INSTANTIATE_TEST_SUITE_P(Table, AnimatorExitTime,
                         ::testing::Values(ExitCase{"BeforeTheMark", 10, 0.5f},
                                           ExitCase{"AfterTheMark", 30, 1.5f},
                                           ExitCase{"InTheSecondCycle", 80, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ExitTimeOfOneLeavesANonLoopingStateAtItsEnd) {
    Animator& a = animated(R"({"layers": [{"name": "L", "states": [
        {"name": "Once", "clip": {"length": 0.3, "curves": [{"property": "localScale",
            "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.3, "v": [2, 2, 2]}]}]}},
        {"name": "After"}],
        "transitions": [{"from": "Once", "to": "After", "hasExitTime": true, "exitTime": 1}]}]})");
    float t = 0;
    int expected = 0;
    // Divides by the clip length before comparing, as a normalized time would be, because t / 0.3f
    // and t < 0.3f can round differently near the end.
    while (t / 0.3f < 1.0f) {
        t += kStep;
        ++expected;
    }
    world.steps(expected - 1);
    EXPECT_EQ(current(a), "Once");
    world.step();
    EXPECT_EQ(current(a), "After");
    // The next state has no clip to write the scale, so the last pose stays visible.
    EXPECT_NEAR(a.transform().localScale().x, 2.0f, 1e-6f); // the clip ended at its last pose
}

struct FadeCase {
    const char* name;
    // Pasted into the transition's JSON as it stands, so it has to be one or more complete keys
    // without a trailing comma.
    const char* duration; // JSON of the transition's duration keys
};
void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorCrossFade : public AnimatorTest, public ::testing::WithParamInterface<FadeCase> {};

// Both clips hold a constant x, 0 in A and 10 in B, so the position shows the blend weight
// directly as x = 10 * weight.
TEST_P(AnimatorCrossFade, BlendsFromSourceToDestinationOverTheDuration) {
    std::string text =
        R"({"parameters": [{"name": "Go", "type": "trigger"}], "layers": [{"name": "L", "states": [
        {"name": "A", "clip": {"length": 0.2, "loop": true, "curves": [{"property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}]}]}},
        {"name": "B", "clip": {"length": 1, "curves": [{"property": "localPosition", "keys": [{"t": 0, "v": [10, 0, 0]}]}]}}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "Go", "mode": "If"}], )" +
        std::string(GetParam().duration) + "}]}]}";
    Animator& a = animated(text);
    world.step();
    a.setTrigger("Go");
    float elapsed = 0;
    int frames = 0;
    while (elapsed < 0.1f) {
        world.step();
        ++frames;
        // The first frame only starts the fade, with weight 0. The second gives 0.02 / 0.1 = 0.2,
        // so x is 2.
        elapsed = frames == 1 ? 0.0f : elapsed + kStep; // the fade starts in the frame the trigger is seen
        // Once the duration is reached the fade is already over, so the checks inside the loop no
        // longer apply and those after it take over.
        if (elapsed >= 0.1f) break;
        ASSERT_TRUE(a.isInTransition(0)) << "frame " << frames;
        EXPECT_EQ(current(a), "A");
        float w = elapsed / 0.1f;
        EXPECT_NEAR(a.transform().localPosition().x, 10.0f * w, 1e-4f) << "frame " << frames;
    }
    EXPECT_FALSE(a.isInTransition(0));
    EXPECT_EQ(current(a), "B");
    EXPECT_NEAR(a.transform().localPosition().x, 10.0f, 1e-5f);
}

// Half of A's 0.2 s clip is 0.1 s, the same as the fixed duration, so one loop can check both ways
// of writing it.
INSTANTIATE_TEST_SUITE_P(Table, AnimatorCrossFade,
                         ::testing::Values(FadeCase{"Seconds", R"("duration": 0.1, "fixedDuration": true)"},
                                           FadeCase{"NormalizedOfTheSource", R"("duration": 0.5)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, PlayShowsTheGivenNormalizedTimeThenAdvances) {
    Animator& a = animated(kDoor);
    world.steps(3);
    a.play("Open", 0, 0.5f);
    // The new state is already reported before any step, and isName accepts the name with its
    // layer in front.
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Base.Open"));
    world.step();
    auto info = a.getCurrentAnimatorStateInfo(0);
    // The first step after play() shows the requested time without advancing it. Half of the 0.5 s
    // clip lies midway between y 5 and 10, hence 7.5.
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_NEAR(a.transform().localPosition().y, 7.5f, 1e-5f);
    world.step();
    // Converts to seconds, adds a step and converts back: (0.25 + 0.02) / 0.5 = 0.54.
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, (0.5f * 0.5f + kStep) / 0.5f);

    // The current state played again without a time keeps its time; another state starts at 0.
    float before = a.getCurrentAnimatorStateInfo(0).normalizedTime;
    a.play("Open");
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, before);
    a.play("Base.Closed");
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    LogCapture cap(world.log());
    a.play("Nowhere");
    EXPECT_TRUE(cap.contains("no state 'Nowhere'"));
    // An unknown name is only logged; the state played before it stays current.
    EXPECT_EQ(current(a), "Closed");
}

TEST_F(AnimatorTest, NegativeSpeedPlaysBackwardsAndStopsAtTheStart) {
    Animator& a = animated(kDoor);
    float t = 0;
    for (int i = 0; i < 10; ++i) {
        world.step();
        t += kStep;
    }
    // The clip moves x by 1 per second, so x equals the time played. The default state, unlike one
    // started by play(), already advances in its first step.
    EXPECT_NEAR(a.transform().localPosition().x, t, 1e-6f);
    a.speed = -0.5f;
    world.step();
    // Half speed backwards takes 0.01 off each step, so the time falls from about 0.2 to 0.19.
    t += kStep * -0.5f;
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, t);
    // Forty steps of -0.01 would take off 0.4, more than the 0.19 left, so the time has to run
    // into the lower limit.
    world.steps(40);
    // Stopped at 0 rather than wrapping to the end of the loop.
    EXPECT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_EQ(a.transform().localPosition().x, 0.0f);
}

// Builds one long journal out of instant transitions, calls to play() and a fade. Each change of
// state has to add exactly one exit and one enter, and the full list is compared at the end.
TEST_F(AnimatorTest, StateBehavioursExitExactlyOncePerExit) {
    Animator& a = animated(kDoor);
    world.step();
    a.setTrigger("Open");
    world.step(); // an instant transition
    a.play("Closed");
    a.play("Closed"); // already there: no hooks
    a.play("Open");
    a.setTrigger("Close");
    world.step(); // a cross-fade starts: Open exits, Closed enters
    ASSERT_TRUE(a.isInTransition(0));
    // Open was already exited when the fade began, so only the destination, Closed, is exited here
    // before Open is entered anew.
    a.play("Open"); // leaves the fade's destination
    world.step();
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"enter:c:Closed", "exit:c:Closed", "enter:o:Open", "exit:o:Open",
                                        "enter:c:Closed", "exit:c:Closed", "enter:o:Open", "exit:o:Open",
                                        "enter:c:Closed", "exit:c:Closed", "enter:o:Open"}));
}

TEST_F(AnimatorTest, EachAnimatorHasItsOwnBehaviourInstances) {
    Animator& a = animated(kDoor, "A");
    Animator& b = animated(kDoor, "B");
    // animated() parsed a separate controller for B. Replacing it makes both animators run from
    // the same object, which is the case under test.
    b.controller = a.controller; // one shared asset
    world.steps(3);
    const auto* proto =
        dynamic_cast<animtest::Counter*>(a.controller->layers[0].states[0].behaviours[0].instance.get());
    ASSERT_NE(proto, nullptr);
    // Updates are counted on the instances that the animators run, so a count on this one would
    // mean that state leaks between animators through the asset.
    EXPECT_EQ(proto->updates, 0); // the asset's prototype is never run
    // Both copies carry the label "c", so two equal lines mean that each animator entered the
    // state through its own instance.
    EXPECT_EQ(world.store<Journal>().count("enter:c:Closed"), 2);
}

TEST_F(AnimatorTest, SpeedParameterMultipliesTheStateSpeed) {
    Animator& a = animated(kDoor);
    a.play("Waving", 0, 0.0f);
    a.setFloat("Rate", 2.5f);
    world.steps(2); // the first evaluation shows time 0
    auto info = a.getCurrentAnimatorStateInfo(0);
    // Two steps advance only once: 0.02 * 1 * 2.5 = 0.05. Waving has no clip, and the expected
    // value counts its length as 1 s.
    EXPECT_FLOAT_EQ(info.normalizedTime, kStep * 1.0f * 2.5f);
    EXPECT_FLOAT_EQ(info.speedMultiplier, 2.5f);
    LogCapture cap(world.log());
    a.setInteger("Rate", 3);
    EXPECT_TRUE(cap.contains("parameter 'Rate' has another type"));
    a.setBool("Missing", true);
    EXPECT_TRUE(cap.contains("parameter 'Missing' does not exist"));
}

TEST_F(AnimatorTest, DisabledAnimatorNeitherAdvancesNorApplies) {
    Animator& a = animated(kDoor);
    world.steps(5);
    float time = a.getCurrentAnimatorStateInfo(0).normalizedTime;
    a.setEnabled(false);
    // No clip here produces this position, so any write by the disabled animator would show.
    a.transform().setLocalPosition({7, 7, 7});
    world.steps(5);
    EXPECT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, time);
    EXPECT_EQ(a.transform().localPosition(), glm::vec3(7, 7, 7));
    a.setEnabled(true);
    world.step();
    // Playback resumes where it stopped and adds a single step; the five steps spent disabled are
    // not caught up.
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, time + kStep);
}

TEST_F(AnimatorTest, UnscaledModeRunsWhileTimeIsStopped) {
    Animator& normal = animated(kDoor, "Normal");
    Animator& unscaled = animated(kDoor, "Unscaled");
    unscaled.updateMode = AnimatorUpdateMode::UnscaledTime;
    // At scale 0 the world still steps but scaled time stands still, so only the animator in
    // unscaled mode moves on.
    world.time().setTimeScale(0);
    world.steps(3);
    EXPECT_EQ(normal.getCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.getCurrentAnimatorStateInfo(0).normalizedTime, kStep + kStep + kStep);
}

TEST_F(AnimatorTest, UpperLayerOverridesByItsWeight) {
    Animator& a = animated(R"({"layers": [
        {"name": "Base", "states": [{"name": "Low", "clip": {"curves": [
            {"property": "localPosition", "keys": [{"t": 0, "v": [2, 0, 0]}]}]}}]},
        {"name": "Top", "weight": 0.25, "states": [{"name": "High", "clip": {"curves": [
            {"property": "localPosition", "keys": [{"t": 0, "v": [6, 0, 0]}]}]}}]}]})");
    world.step();
    // The upper layer pulls the result towards its own value by its weight: 2 + (6 - 2) * 0.25 =
    // 3.
    EXPECT_NEAR(a.transform().localPosition().x, 2.0f + (6.0f - 2.0f) * 0.25f, 1e-6f);
    EXPECT_EQ(a.getCurrentAnimatorStateInfo(1).fullPath, "Top.High");
    // At full weight the lower layer's value no longer counts, and x becomes 6.
    a.setLayerWeight(a.getLayerIndex("Top"), 1.0f);
    world.step();
    EXPECT_NEAR(a.transform().localPosition().x, 6.0f, 1e-6f);
}

} // namespace
