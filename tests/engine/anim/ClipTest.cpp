/*
 * Runs animation clips inside a live World and checks what they leave behind. Clips are written as
 * inline JSON and played through an Animator state or the older Animation component; the world is
 * then stepped, and fields, transforms, log lines and the world's Journal are compared with
 * expected values. Journal lines have the form "Step(3)@13", the call followed by its frame
 * number, counted from 1. Expected frames are rebuilt by adding the frame step in float, because
 * rounding decides on which frame a time is reached.
 */
#include "AnimTestTypes.h"

#include "engine/EngineTypes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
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

class ClipTest : public ::testing::Test {
protected:
    // Registration comes before any JSON is parsed, since curves name component types such as
    // AnimTest.Dial as text. It runs again for every test, while the World is new each time.
    void SetUp() override {
        engine::registerEngineTypes();
        animtest::registerAnimTestTypes();
        scene = &world.createScene("Clips");
    }
    // An object whose Animator plays one state with the given clip.
    Animator& playing(const std::string& clipJson, const std::string& name = "Obj") {
        // The clip text is pasted in unescaped, so it must be one complete JSON value. The state
        // is called "S", the name to pass to Animator::play.
        std::string text =
            R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": )" + clipJson + "}]}]}";
        ReadContext ctx;
        auto c = parseAnimatorController(Json::parse(text), source, "inline.controller.json", ctx);
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. The empty test keeps front() from being called on an empty list.
        EXPECT_TRUE(c) << (ctx.errors().empty() ? "" : ctx.errors().front());
        SceneObject& o = scene->createObject(name);
        o.addComponent<animtest::Sink>();
        auto& a = o.addComponent<Animator>();
        a.controller = c;
        return a;
    }
    std::vector<std::string>& journal() { return world.store<Journal>().lines; }

    World world;
    Scene* scene = nullptr;
    FolderSource source{kFixtures};
};

TEST_F(ClipTest, EventsFireOncePerPassWithTheirArguments) {
    playing(R"({"length": 1, "loop": true, "events": [
        {"time": 0, "function": "Ring"}, {"time": 0.25, "function": "Step", "arg": 3},
        {"time": 0.5, "function": "Scale", "arg": 1.5}, {"time": 0.75, "function": "Say", "arg": "hi"}]})");
    struct Ev {
        float at;
        const char* text;
    };
    const Ev events[] = {{0, "Ring"}, {0.25f, "Step(3)"}, {0.5f, "Scale(1.5)"}, {0.75f, "Say(hi)"}};
    // Expected frames from the same float arithmetic the state's time follows.
    std::vector<std::string> expected;
    float t = 0;
    for (int frame = 1; frame <= 80; ++frame) {
        // The frame covers the span from prev to t. An event at 0.25 lies between 0.24 and 0.26,
        // so it belongs to frame 13.
        float prev = t;
        t += kStep;
        // Two passes are enough: 80 frames of 0.02 s end at 1.6 s, inside the second loop of this
        // one-second clip.
        for (int loop = 0; loop < 2; ++loop)
            for (auto& e : events) {
                // The span leaves out its start and includes its end, so an event lying exactly on
                // a frame boundary is counted once. Frame 1 includes its start as well; otherwise
                // the event at time 0 would be lost on the first pass.
                float p = static_cast<float>(loop) * 1.0f + e.at;
                if ((frame == 1 ? p >= prev : p > prev) && p <= t)
                    expected.push_back(fmt::format("{}@{}", e.text, frame));
            }
    }
    world.steps(80);
    EXPECT_EQ(journal(), expected);
    // Pins the computed list itself, since two empty lists would also compare equal.
    EXPECT_EQ(expected.size(), 7u); // 1.6 s: every event once, then all but the last again
}

struct LongFrameCase {
    const char* name;
    const char* clip;
    std::vector<float> frames; // frame lengths in seconds
    std::vector<std::string> expected;
};
// gtest finds this overload by argument lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const LongFrameCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipLongFrames : public ClipTest, public ::testing::WithParamInterface<LongFrameCase> {};

TEST_P(ClipLongFrames, AnEventSteppedOverStillFiresOncePerPass) {
    playing(GetParam().clip);
    // Frames of a chosen length replace the fixed step, so that one frame can jump across an
    // event, the clip's end or several loops.
    for (float s : GetParam().frames)
        world.frame(secondsToTicks(s));
    EXPECT_EQ(journal(), GetParam().expected);
}

// Frame ends are running sums of the lengths. In the first case 0.5 lies between 0.3 and 0.6,
// hence frame 2; in the second the end at 1 is crossed between 0.9 and 1.2, hence frame 4, and
// frame 5 adds nothing. In the last, frame 2 runs from 0.05 to 0.35 over a 0.12 s loop and meets
// the event at 0.1, 0.22 and 0.34.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipLongFrames,
    ::testing::Values(
        LongFrameCase{"OverTheEventOnce",
                      R"({"length": 1, "events": [{"time": 0.5, "function": "Step", "arg": 7}]})",
                      {0.3f, 0.3f, 0.3f, 0.3f},
                      {"Step(7)@2"}},
        LongFrameCase{"PastTheEndOfANonLoopingClip",
                      R"({"length": 1, "events": [{"time": 1, "function": "Say", "arg": "end"}]})",
                      {0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
                      {"Say(end)@4"}},
        LongFrameCase{
            "SeveralLoopsInOneFrame",
            R"({"length": 0.12, "loop": true, "events": [{"time": 0.1, "function": "Step", "arg": 1}]})",
            {0.05f, 0.3f},
            {"Step(1)@2", "Step(1)@2", "Step(1)@2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipTest, CurvesDriveARegisteredFieldAChildsActiveFlagAndMaterialColours) {
    Animator& a = playing(R"({"length": 1, "curves": [
        {"type": "AnimTest.Dial", "property": "value", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 10}]},
        {"type": "AnimTest.Dial", "property": "lit", "keys": [{"t": 0, "v": false}, {"t": 0.3, "v": true}]},
        {"path": "Lamp", "property": "active", "keys": [{"t": 0, "v": false}, {"t": 0.5, "v": true}]},
        {"property": "materialAlpha", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]},
        {"path": "Shade", "property": "materialColor", "keys": [{"t": 0, "v": [1, 0, 0, 1]}, {"t": 1, "v": [0, 0, 1, 1]}]}
    ]})");
    auto& dial = a.sceneObject().addComponent<animtest::Dial>();
    dial.materialColor = {0.2f, 0.4f, 0.6f, 1.0f};
    SceneObject& lamp = scene->createObject("Lamp", &a.sceneObject());
    auto& shade = scene->createObject("Shade", &a.sceneObject()).addComponent<animtest::Tinted>();
    a.rebind(); // the targets were added after the controller was set

    float t = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        world.step();
        // Time advances before the checks, because the state already shows 0.02 s after the first
        // step.
        t += kStep;
        ASSERT_NEAR(dial.value, 10.0f * t, 1e-5f) << "frame " << frame;
        // Boolean keys switch at their time and are not blended. The float sum matches the
        // animator's own, so even the switching frame can be compared exactly.
        ASSERT_EQ(dial.lit, t >= 0.3f) << "frame " << frame;
        ASSERT_EQ(lamp.activeSelf(), t >= 0.5f) << "frame " << frame;
        ASSERT_NEAR(dial.materialColor.w, 1.0f - t, 1e-5f);
        ASSERT_NEAR(dial.materialColor.x, 0.2f, 1e-6f); // alpha curves leave the colour alone
        ASSERT_NEAR(shade.last.x, 1.0f - t, 1e-5f);
        ASSERT_NEAR(shade.last.z, t, 1e-5f);
    }
    // One call per stepped frame: the rebind before the loop adds none.
    EXPECT_EQ(shade.calls, 40);
}

TEST_F(ClipTest, CurvesWithoutTargetsWarnOnceAndOthersStillPlay) {
    // Capturing starts before the controller is set, so the warning is counted whether binding or
    // the first frame raises it. Three steps would show a warning repeated per frame.
    LogCapture cap(world.log());
    Animator& a = playing(R"({"name": "Mixed", "length": 1, "curves": [
        {"path": "Ghost", "property": "localPosition", "keys": [{"t": 0, "v": [1, 1, 1]}]},
        {"property": "localScale", "keys": [{"t": 0, "v": [3, 3, 3]}]}]})");
    world.steps(3);
    EXPECT_EQ(cap.count("Mixed: no object 'Ghost'"), 1u);
    EXPECT_EQ(a.transform().localScale(), glm::vec3(3, 3, 3));
}

TEST_F(ClipTest, InterpolationModesAndRotationForms) {
    struct Case {
        const char* curve;
        float at;
        glm::vec3 expect; // position x y z, or Euler degrees
        bool rotation;
    };
    // These clips give no length, so it comes from the last key, and the start time passed to play
    // is a fraction of it. In the second case 0.75 of 2 s is 1.5 s, halfway from 3 to 5, which
    // gives 4. The cubic curve at 0.25 gives 4 * 0.15625 = 0.625, where a straight line would give
    // 1. Quaternions are written x, y, z, w, so the last key is 90 degrees about Y.
    const Case cases[] = {
        {R"({"property": "localPosition", "interpolation": "constant", "keys": [{"t": 0, "v": [1, 0, 0]}, {"t": 1, "v": [3, 0, 0]}]})",
         0.5f,
         {1, 0, 0},
         false},
        {R"({"property": "localPosition", "keys": [{"t": 0, "v": [1, 0, 0], "interp": "constant"}, {"t": 1, "v": [3, 0, 0]},
             {"t": 2, "v": [5, 0, 0]}]})",
         0.75f,
         {4, 0, 0},
         false},
        // Flat end tangents: a cubic segment eases, passing the middle value at the middle.
        {R"({"property": "localPosition", "interpolation": "cubic", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [4, 0, 0]}]})",
         0.5f,
         {2, 0, 0},
         false},
        {R"({"property": "localPosition", "interpolation": "cubic", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [4, 0, 0]}]})",
         0.25f,
         {4 * (3 * 0.0625f - 2 * 0.015625f), 0, 0},
         false},
        {R"({"property": "localEulerAngles", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 90, 0]}]})",
         0.5f,
         {0, 45, 0},
         true},
        {R"({"property": "localRotation", "keys": [{"t": 0, "v": [0, 0, 0, 1]}, {"t": 1, "v": [0, 0.70710678, 0, 0.70710678]}]})",
         0.5f,
         {0, 45, 0},
         true},
    };
    for (auto& c : cases) {
        std::string clip = std::string(R"({"curves": [)") + c.curve + "]}";
        Animator& a = playing(clip, "Case");
        a.play("S", 0, c.at);
        // The step applies the pose at the requested time without moving on; a further 0.02 s
        // would exceed the tolerance on the sloped curves.
        world.step();
        glm::vec3 got = c.rotation ? a.transform().localEulerAngles() : a.transform().localPosition();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.expect[i], 1e-3f) << c.curve;
        // Ends the case's object before the next one with the same name is made. The reference a
        // is dangling from here on.
        world.destroyImmediate(a.sceneObject());
    }
}

TEST_F(ClipTest, LegacyAnimationPlaysClipsByNameWithItsWrapMode) {
    SceneObject& o = scene->createObject("Legacy");
    o.addComponent<animtest::Sink>();
    auto& anim = o.addComponent<Animation>();
    ReadContext ctx;
    auto rise = parseAnimationClip(Json::parse(R"({"length": 0.1, "curves": [{"property": "localPosition",
        "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.1, "v": [0, 1, 0]}]}], "events": [{"time": 0.1, "function": "Ring"}]})"),
                                   "rise", ctx);
    auto spin =
        parseAnimationClip(Json::parse(R"({"length": 1, "loop": true, "curves": [{"property": "localScale",
        "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 1, "v": [2, 2, 2]}]}]})"),
                           "spin", ctx);
    ASSERT_TRUE(rise && spin);
    anim.clips = {rise, spin};
    EXPECT_FALSE(anim.isPlaying());
    ASSERT_TRUE(anim.play("rise"));
    EXPECT_TRUE(anim.isPlaying("rise"));
    world.steps(10);
    // Once (the clip does not loop): the last pose stays, playing ends, the end event fired once.
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(o.transform().localPosition().y, 1.0f, 1e-6f);
    // The end frame is found by the same float additions instead of being written down, because
    // five steps of 0.02 may land just short of 0.1 and need a sixth.
    float t = 0; // the first frame shows time 0
    int endFrame = 1;
    while (t < 0.1f) {
        t += kStep;
        ++endFrame;
    }
    EXPECT_EQ(world.store<Journal>().count(fmt::format("Ring@{}", endFrame)), 1);
    EXPECT_EQ(world.store<Journal>().lines.size(), 1u);

    anim.wrapMode = WrapMode::ClampForever;
    anim.play("rise");
    world.steps(10);
    EXPECT_TRUE(anim.isPlaying("rise"));

    anim.play("spin");
    // 60 steps run past the one-second length. The component's wrapMode overrides the clip's own
    // loop flag: a wrapped clip would show a scale near 1.2, not 2.
    world.steps(60);
    EXPECT_TRUE(anim.isPlaying("spin")); // ClampForever holds at the end
    EXPECT_NEAR(o.transform().localScale().x, 2.0f, 1e-6f);
    anim.stop();
    EXPECT_FALSE(anim.isPlaying());
    LogCapture cap(world.log());
    EXPECT_FALSE(anim.play("nope"));
    EXPECT_TRUE(cap.contains("no clip 'nope'"));
}

} // namespace
