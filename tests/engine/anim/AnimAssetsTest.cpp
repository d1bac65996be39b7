/*
 * Loads controllers, clips and timelines from files through a scene, and checks that good assets
 * run and that a bad one rejects the whole scene. Each test works on a temporary copy of the
 * fixtures, served by a FolderSource, so it can add files without touching the originals. The
 * tests of good assets step the world and look in its Journal for lines stamped with the frame
 * they came in. The table-driven test writes one bad asset and a scene naming it, then expects an
 * error that leads from the scene file to the entry at fault.
 */
#include "AnimTestTypes.h"

#include "engine/EngineTypes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/SceneLoader.h"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;
using animtest::Journal;

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(VRS_TEST_DIR) / "engine/anim/fixtures";
// Has to equal the world's step length, because the loops below add it up to predict the frame of
// an event.
constexpr float kStep = 0.02f;

class AnimAssets : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerEngineTypes();
        animtest::registerAnimTestTypes();
        // The process id and the test's name keep the folders apart when several test processes
        // run at once.
        tmp = fs::temp_directory_path() / ("vrs-anim-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would make the copies below fail,
        // since fs::copy refuses to overwrite a file by default.
        fs::remove_all(tmp);
        // The name of a parameterised test contains a slash, as in "Test/Row", so the path can
        // have a parent that does not exist yet. create_directories makes both levels.
        fs::create_directories(tmp);
        for (auto& f : fs::directory_iterator(kFixtures))
            fs::copy(f.path(), tmp / f.path().filename());
        source = std::make_shared<FolderSource>(tmp);
    }
    void TearDown() override { fs::remove_all(tmp); }
    // A failed ASSERT leaves only this helper, not the calling test, though the test is still
    // marked as failed. The macro also needs the return type to be void.
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(atomicWrite(tmp / name, text));
    }

    fs::path tmp;
    std::shared_ptr<FolderSource> source;
    World world;
};

TEST_F(AnimAssets, SceneFileLoadsControllerClipAndTimelineAssetsAndDrivesThemFromSceneEvents) {
    std::string err;
    Scene* s = loadSceneFile(world, source, "anim.scene.json", "Main", err);
    ASSERT_NE(s, nullptr) << err;
    auto* door = s->find("Door")->getComponent<Animator>();
    ASSERT_TRUE(door && door->controller);
    // States are indexed in file order, so this depends on "Open" being the second state in the
    // fixture's controller.
    const AnimatorState& open = door->controller->layers[0].states[1];
    ASSERT_TRUE(open.clip);
    EXPECT_EQ(open.clip->name, "door_open");
    EXPECT_FLOAT_EQ(open.clip->length, 0.5f);
    auto* show = s->find("Show")->getComponent<Timeline>();
    ASSERT_TRUE(show && show->playableAsset);
    EXPECT_TRUE(show->isPlaying()); // playOnAwake
    auto* fan = s->find("Fan")->getComponent<Animation>();
    ASSERT_TRUE(fan && fan->clip);
    EXPECT_EQ(fan->clip.get(), fan->clips[0].get()); // one asset, loaded once

    world.steps(3);
    EXPECT_TRUE(fan->isPlaying("spin"));
    EXPECT_EQ(door->getCurrentAnimatorStateInfo(0).name, "Closed");
    // Set to true first, so that reading false after the press shows that the bound event really
    // wrote it.
    door->setBool("Locked", true);
    s->find("Button")->getComponent<animtest::Presser>()->onPress.invoke();
    EXPECT_FALSE(door->getBool("Locked")); // "Locked:false"
    EXPECT_TRUE(door->getBool("Open"));
    // The same press also pauses the timeline, so one event reaches two components.
    EXPECT_EQ(show->state(), PlayState::Paused);
    world.step();
    EXPECT_EQ(door->getCurrentAnimatorStateInfo(0).name, "Open");
    EXPECT_TRUE(door->getCurrentAnimatorStateInfo(0).isTag("Moving"));

    // Open rotates the leaf to 90 degrees over 0.5 s and says so at its end.
    float t = 0;
    int frames = 0;
    // Repeats the addition of steps in float, with the speed factors written out, instead of
    // assuming 25 steps for 0.5 s. Rounding can shift the end by a frame, and the check below
    // needs the exact one.
    while (t < 0.5f) {
        world.step();
        t += kStep * 1.0f * (1.0f * 1.0f);
        ++frames;
    }
    EXPECT_NEAR(s->find("Door/Leaf")->transform().localEulerAngles().y, 90.0f, 1e-3f);
    // The event is stamped with the frame it was raised in, so this holds only if the loop stopped
    // on the very step that reached the clip's end.
    EXPECT_EQ(world.store<Journal>().count(fmt::format("Say(opened)@{}", world.time().frameCount())), 1);
}

TEST_F(AnimAssets, TimelineFromFileActivatesAnimatesAndSignals) {
    std::string err;
    Scene* s = loadSceneFile(world, source, "anim.scene.json", "Main", err);
    ASSERT_NE(s, nullptr) << err;
    SceneObject* lamp = s->find("Show/Lamp");
    // Between the activation and the end at 0.6, the lamp is on and already moved by its curve.
    world.steps(16); // 0.32 s
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_GT(lamp->transform().localPosition().y, 0.0f);
    world.steps(10); // past 0.4 and its signal
    double t = 0;    // the timeline's time, as it advances it
    int frame = 0;
    // Sums in double as the timeline does, while the step and the limit are floats. Twenty steps
    // give about 0.39999999, still below 0.4f, so the signal is due at frame 21 and not 20.
    while (t < 0.4f) {
        t += static_cast<double>(kStep) * 1.0f;
        ++frame;
    }
    // The world has not stepped before the timeline starts, so the number of steps counted above
    // is also the frame number.
    EXPECT_EQ(world.store<Journal>().count(fmt::format("Step(2)@{}", frame)), 1);
    EXPECT_EQ(world.store<Journal>().count("enter:closed:Closed"), 1); // the door's behaviour, from the asset
    world.steps(20);                                                   // past 0.6
    EXPECT_FALSE(lamp->activeSelf());
}

// One row of the table: a broken asset file and the text that its error has to contain.
struct BadAsset {
    const char* name;
    const char* file;
    // A format template in which {} stands for the asset's file name.
    const char* component; // the scene's component and field naming the asset
    const char* text;
    const char* mustMention;
};
// GoogleTest finds this by argument lookup and prints the row's name in place of a dump of its
// bytes.
void PrintTo(const BadAsset& c, std::ostream* os) {
    *os << c.name;
}

class AnimAssetRejects : public AnimAssets, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(AnimAssetRejects, BadAssetRejectsTheSceneWithAMessageNamingTheEntry) {
    const BadAsset& p = GetParam();
    write(p.file, p.text);
    // Doubled braces are literal ones in a format string. The inner call puts the file name into
    // the component, the outer puts the component into the object. fmt::runtime is needed because
    // the template comes from the table and is not a compile-time constant.
    write("bad.scene.json", fmt::format(R"({{"objects": [{{"name": "A", "components": [{}]}}]}})",
                                        fmt::format(fmt::runtime(p.component), p.file)));
    std::string err;
    LogCapture cap(world.log());
    Scene* s = loadSceneFile(world, source, "bad.scene.json", "Bad", err);
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(err.find("bad.scene.json"), std::string::npos) << err;
    EXPECT_NE(err.find(p.file), std::string::npos) << err;
    EXPECT_NE(err.find(p.mustMention), std::string::npos) << err;
    // A rejected scene must leave nothing behind in the world, not even the object that was read
    // before its asset failed.
    EXPECT_EQ(world.objectCount(), 0u);
}

constexpr const char* kAnimatorField = R"({{"type": "Animator", "controller": {{"asset": "{}"}}}})";
constexpr const char* kTimelineField = R"({{"type": "Timeline", "playableAsset": {{"asset": "{}"}}}})";
constexpr const char* kAnimationField = R"({{"type": "Animation", "clip": {{"asset": "{}"}}}})";

// Entries in the expected messages are counted from 0, so "layers/0/transitions/0" is the first
// transition of the first layer. A row's name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimAssetRejects,
    ::testing::Values(
        BadAsset{"TransitionToUnknownState", "bad.controller.json", kAnimatorField,
                 R"({"layers": [{"name": "L", "states": [{"name": "A"}],
                     "transitions": [{"from": "A", "to": "Nope", "hasExitTime": true}]}]})",
                 "layers/0/transitions/0: to: unknown state 'Nope'"},
        BadAsset{"ConditionOnUnknownParameter", "bad.controller.json", kAnimatorField,
                 R"({"layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B"}],
                     "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "Ghost", "mode": "If"}]}]}]})",
                 "conditions/0: unknown parameter 'Ghost'"},
        BadAsset{
            "ConditionModeForAnotherType", "bad.controller.json", kAnimatorField,
            R"({"parameters": [{"name": "N", "type": "float"}], "layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B"}],
                     "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "N", "mode": "Equals", "threshold": 1}]}]}]})",
            "mode 'Equals' does not apply to parameter 'N'"},
        BadAsset{
            "UnknownBehaviour", "bad.controller.json", kAnimatorField,
            R"({"layers": [{"name": "L", "states": [{"name": "A", "behaviours": [{"type": "NoSuch"}]}]}]})",
            "states/0/behaviours/0: unknown state behaviour 'NoSuch'"},
        BadAsset{
            "BehaviourFieldUnknown", "bad.controller.json", kAnimatorField,
            R"({"layers": [{"name": "L", "states": [{"name": "A", "behaviours": [{"type": "AnimTest.Counter", "labl": "x"}]}]}]})",
            "unknown field 'labl'"},
        BadAsset{"MissingClipFile", "bad.controller.json", kAnimatorField,
                 R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "gone.clip.json"}]}]})",
                 "states/0/clip: missing clip 'gone.clip.json'"},
        BadAsset{"UnknownCurveProperty", "bad.clip.json", kAnimationField,
                 R"({"curves": [{"property": "wobble", "keys": [{"t": 0, "v": 1}]}]})",
                 "curves/0: unknown property 'wobble'"},
        BadAsset{
            "FieldOfTheWrongKind", "bad.clip.json", kAnimationField,
            R"({"curves": [{"type": "Animator", "property": "controller", "keys": [{"t": 0, "v": 1}]}]})",
            "field 'controller' of Animator is not a float"},
        BadAsset{
            "KeysOutOfOrder", "bad.clip.json", kAnimationField,
            R"({"curves": [{"property": "localScale", "keys": [{"t": 1, "v": [1, 1, 1]}, {"t": 0, "v": [2, 2, 2]}]}]})",
            "curves/0/keys/1: key times must be >= 0 and in order"},
        BadAsset{"WrongKeySize", "bad.clip.json", kAnimationField,
                 R"({"curves": [{"property": "localPosition", "keys": [{"t": 0, "v": [1, 1]}]}]})",
                 "expected 3 numbers"},
        BadAsset{"SignalToUnknownOperation", "bad.timeline.json", kTimelineField,
                 R"({"tracks": [{"type": "signal", "signals": [{"time": 1, "op": "Explode"}]}]})",
                 "tracks/0/signals/0: op: no registered operation 'Explode'"},
        BadAsset{"UnknownTrackType", "bad.timeline.json", kTimelineField,
                 R"({"tracks": [{"type": "audio"}]})", "tracks/0: type: unknown track type 'audio'"},
        BadAsset{"NotJson", "bad.timeline.json", kTimelineField, R"({"tracks": [)", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
