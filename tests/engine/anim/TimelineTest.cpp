/*
 * Plays Timeline assets, written as inline JSON, on a Director object with a Bell child that
 * journals signal calls and a Lamp child that activation tracks switch. Tests set the asset,
 * usually step the world once so the component has started, then call play() and compare state
 * after further steps. That first step counts as frame 1, which shifts the expected journal frames
 * by one. Timeline time is a double summed from a float step, and the expectations repeat that
 * sum.
 */
#include "AnimTestTypes.h"

#include "engine/EngineTypes.h"
#include "engine/anim/Timeline.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/DataSource.h"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using animtest::Journal;

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(VRS_TEST_DIR) / "engine/anim/fixtures";
constexpr float kStep = 0.02f;

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerEngineTypes();
        animtest::registerAnimTestTypes();
        scene = &world.createScene("Timelines");
        SceneObject& root = scene->createObject("Director");
        bell = &scene->createObject("Bell", &root);
        bell->addComponent<animtest::Sink>();
        lamp = &scene->createObject("Lamp", &root);
        // Starts inactive so that activation by a track is visible, and so that reverting means
        // turning it off again.
        lamp->setActive(false);
        timeline = &root.addComponent<Timeline>();
        // Leaves starting to the tests, which call play() once their asset is in place.
        timeline->playOnAwake = false;
    }
    // Parses one inline asset and reports the first parse error through gtest. The result is
    // shared, so several timelines can hold the same asset.
    std::shared_ptr<TimelineAsset> asset(const std::string& text) {
        ReadContext ctx;
        auto a = parseTimelineAsset(Json::parse(text), source, "inline.timeline.json", ctx);
        EXPECT_TRUE(a) << (ctx.errors().empty() ? "" : ctx.errors().front());
        return a;
    }
    // The frame at which the timeline's time (advanced as it does, in double) first reaches at.
    static int frameReaching(double at, double from = 0, int framesBefore = 0) {
        // 0.02f widened to double is slightly less than 0.02, so 25 steps stop just short of 0.5
        // and the result for 0.5 is 26. Dividing 0.5 by 0.02 would give a frame too early.
        double t = from;
        int frame = framesBefore;
        while (t < at) {
            t += static_cast<double>(kStep) * 1.0f;
            ++frame;
        }
        return frame;
    }
    std::vector<std::string>& journal() { return world.store<Journal>().lines; }

    World world;
    Scene* scene = nullptr;
    SceneObject* bell = nullptr;
    SceneObject* lamp = nullptr;
    Timeline* timeline = nullptr;
    FolderSource source{kFixtures};
};

struct SignalCase {
    const char* name;
    const char* wrap;
    int frames;
    std::vector<double> passes; // timeline times at which the signal is passed
};
void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class TimelineSignals : public TimelineTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(TimelineSignals, SignalCallsTheOperationOncePerPassOverItsTime) {
    // Doubled braces are fmt's escape for literal ones; the single {} receives the wrap mode.
    timeline->playableAsset = asset(fmt::format(
        R"({{"duration": 1, "wrapMode": "{}", "tracks": [{{"type": "signal", "signals": [
            {{"time": 0.5, "path": "Bell", "op": "Step", "arg": 4}}]}}]}})",
        GetParam().wrap));
    world.step(); // started, not yet playing
    timeline->play();
    world.steps(GetParam().frames);
    std::vector<std::string> expected;
    // The 1 stands for the step taken before play(). A pass at 0.5 is therefore expected at frame
    // 1 + 26 = 27.
    for (double at : GetParam().passes)
        expected.push_back(fmt::format("Step(4)@{}", 1 + frameReaching(at)));
    EXPECT_EQ(journal(), expected);
}

// 120 frames last 2.4 s, long enough for a wrongly repeated signal to appear under hold and none.
// 110 frames last 2.2 s, which holds the loop passes at 0.5 and 1.5 but not one at 2.5.
INSTANTIATE_TEST_SUITE_P(Table, TimelineSignals,
                         ::testing::Values(SignalCase{"Hold", "hold", 120, {0.5}},
                                           SignalCase{"Loop", "loop", 110, {0.5, 1.5}},
                                           SignalCase{"None", "none", 120, {0.5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimelineTest, ActivationTrackActivatesInsideItsIntervalAndSettingTimeAppliesAtOnce) {
    timeline->playableAsset = asset(R"({"duration": 1, "tracks": [
        {"type": "activation", "path": "Lamp", "intervals": [[0.2, 0.6]], "postPlayback": "revert"}]})");
    world.step();
    timeline->play();
    double t = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        world.step();
        t += static_cast<double>(kStep) * 1.0f;
        // The interval includes its start and excludes its end. 40 frames reach 0.8 s, so both
        // edges are crossed.
        ASSERT_EQ(lamp->activeSelf(), t >= 0.2f && t < 0.6f) << "frame " << frame;
    }
    timeline->pause();
    timeline->setTime(0.3);
    EXPECT_TRUE(lamp->activeSelf()); // no frame needed
    timeline->setTime(0.9);
    EXPECT_FALSE(lamp->activeSelf());
    // Moves back inside the interval so the lamp is on again; otherwise the check after stop()
    // would pass without any revert.
    timeline->setTime(0.3);
    timeline->stop();
    EXPECT_FALSE(lamp->activeSelf()); // reverted to how it was before playing
    EXPECT_EQ(timeline->time(), 0.0);
}

TEST_F(TimelineTest, SpeedZeroFreezesTimeTracksAndSignals) {
    timeline->playableAsset = asset(R"({"tracks": [
        {"type": "activation", "path": "Lamp", "intervals": [[0.1, 1]]},
        {"type": "signal", "signals": [{"time": 0.3, "path": "Bell", "op": "Ring"}]}]})");
    // The asset gives no duration, so it is taken from its content: the interval ending at 1
    // outlasts the signal at 0.3.
    EXPECT_DOUBLE_EQ(timeline->duration(), 1.0f);
    world.step();
    timeline->play();
    // Stops at about 0.2 s, inside the lamp's interval but before the signal.
    world.steps(10);
    double frozenAt = timeline->time();
    timeline->setSpeed(0);
    lamp->setActive(false);
    // At normal speed these 30 frames would add 0.6 s and pass the signal, so the empty journal
    // shows that time stood still. The state remains Playing, since zero speed is not a pause.
    world.steps(30);
    EXPECT_EQ(timeline->time(), frozenAt);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(timeline->state(), PlayState::Playing);
    timeline->setSpeed(1);
    // Runs from about 0.2 to 0.6 s, passing the signal once. The track also turns the lamp back on
    // after it was switched off by hand.
    world.steps(20);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(TimelineTest, SwappingTheAssetRebindsAndStartsOver) {
    auto first = asset(R"({"duration": 1, "tracks": [
        {"type": "signal", "signals": [{"time": 0.2, "path": "Bell", "op": "Step", "arg": 1}]}]})");
    auto second = asset(R"({"duration": 1, "tracks": [
        {"type": "activation", "path": "Lamp", "intervals": [[0, 0.5]]},
        {"type": "signal", "signals": [{"time": 0.2, "path": "Bell", "op": "Step", "arg": 2}]}]})");
    timeline->playableAsset = first;
    world.step();
    timeline->play();
    // About 0.1 s, short of the signal at 0.2, so nothing from the first asset reaches the
    // journal.
    world.steps(5);
    timeline->setPlayableAsset(second);
    EXPECT_EQ(timeline->time(), 0.0);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(lamp->activeSelf()); // the new activation track applies at once
    world.steps(20);
    // Six frames ran before the swap, so frame 7 is the first at the new time. Reaching 0.2 takes
    // 11 steps, again because of the float step, which gives frame 7 + 11 - 1 = 17.
    EXPECT_EQ(journal(), std::vector<std::string>{fmt::format("Step(2)@{}", 7 + frameReaching(0.2) - 1)});
}

TEST_F(TimelineTest, PlayPauseResumeStopRaiseTheirEventsAndNoneStopsAtTheEnd) {
    timeline->playableAsset = asset(R"({"duration": 0.1, "wrapMode": "none", "tracks": []})");
    int played = 0, pausedCount = 0, stopped = 0;
    timeline->played.add([&](Timeline&) { ++played; });
    timeline->paused.add([&](Timeline&) { ++pausedCount; });
    timeline->stopped.add([&](Timeline&) { ++stopped; });
    world.step();
    timeline->play();
    world.steps(2);
    timeline->pause();
    double at = timeline->time();
    world.steps(3);
    EXPECT_EQ(timeline->time(), at);
    EXPECT_EQ(timeline->state(), PlayState::Paused);
    timeline->resume();
    EXPECT_EQ(timeline->state(), PlayState::Playing);
    // 0.04 s had passed before the pause, so ten more steps are well beyond the 0.1 s duration.
    // With wrap mode none the end acts like stop(): time returns to 0 and the event is raised
    // once.
    world.steps(10);
    EXPECT_EQ(stopped, 1); // reached the end
    EXPECT_EQ(timeline->time(), 0.0);
    EXPECT_FALSE(timeline->isPlaying());
    timeline->stop(); // already stopped: no second event
    // resume() raises played as well, hence two.
    EXPECT_EQ(played, 2);
    EXPECT_EQ(pausedCount, 1);
    EXPECT_EQ(stopped, 1);
}

TEST_F(TimelineTest, PlayOnAwakeAndAnimationTracks) {
    SceneObject& root = scene->createObject("Auto");
    SceneObject& mover = scene->createObject("Mover", &root);
    auto& tl = root.addComponent<Timeline>();
    EXPECT_FALSE(tl.isPlaying()); // awake ran without an asset
    root.setActive(false);
    tl.playableAsset = asset(R"({"duration": 2, "tracks": [{"type": "animation", "path": "Mover", "clips": [
        {"start": 0.5, "clip": {"length": 1, "curves": [{"property": "localPosition",
            "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0, 4]}]}]}}]}]})");
    SceneObject& other = scene->createObject("Other");
    // Being inactive delays awake until the asset is set. With the component added to an active
    // object, awake would run at once and find none, as it did for "Auto".
    other.setActive(false);
    auto& awakeOne = other.addComponent<Timeline>();
    awakeOne.playableAsset = tl.playableAsset;
    other.setActive(true); // first activation: awake plays it
    EXPECT_TRUE(awakeOne.isPlaying());

    root.setActive(true);
    // Awake has already run on this object, so playing is started by hand.
    tl.play();
    double t = 0;
    for (int frame = 1; frame <= 90; ++frame) {
        world.step();
        t += static_cast<double>(kStep) * 1.0f;
        // The clip starts at 0.5 s on the timeline and its local time stops at 1. At 1.0 s the
        // expected z is 4 * 0.5 = 2, and after 1.5 s it stays at 4, which the last 15 or so frames
        // check.
        float local = std::min(static_cast<float>(t - 0.5f), 1.0f);
        float z = t < 0.5 ? 0.0f : 4.0f * local;
        ASSERT_NEAR(mover.transform().localPosition().z, z, 1e-4f) << "frame " << frame;
    }
}

} // namespace
