/*
 * Checks the scenario context from start-up through its services: choice of fader and label per
 * platform, sound, level loading, delayed phase changes and placing of UI. Most tests build the
 * scene in code with ContextRig and hold back the first step when the context must find extra
 * objects. Those that need a driver or a failed load read a scene from JSON text through the scene
 * manager. Time moves only when a test steps the world, so delays are counted in frames.
 */
#include "../driver/test_driver_fixture.h"
#include "ContextRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/locomotion/WarpController.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace engine;
using vrs::test::ContextRig;

namespace {

// The values index the arrays of faders and labels in the test below, so their order must match.
// The fader array has three entries, so a fader may be one of the first three values only.
enum Which { kOVR, kCardboard, kWebGL, kNone, kAuthored };

// What one platform name should lead to. A step text of kNone means that the context ends up
// without a label in stepText.
struct PlatformCase {
    const char* id;
    Which fader;
    Which stepText;
    bool raised; // the head's grandparent starts 0.1 higher
};

class ContextPlatforms : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(ContextPlatforms, PicksFaderStepLabelAndRigHeight) {
    const PlatformCase& c = GetParam();
    ContextRig r(c.id);
    Fader* faders[] = {r.ovrFader, r.cardboardFader, r.webGLFader};
    // The null entry sits at the place of kNone, so the lookup yields the expected null pointer
    // without a special case.
    Text* labels[] = {r.ovrText, r.cardboardText, r.webGLText, nullptr, r.authoredText};
    EXPECT_EQ(r.context->fader.get(), faders[c.fader]);
    EXPECT_EQ(r.context->stepText.get(), labels[c.stepText]);
    // The rig is the head's grandparent and was placed at height 0, so the height read here is
    // just the amount it was raised.
    EXPECT_FLOAT_EQ(r.rig->transform().position().y, c.raised ? 0.1f : 0.0f);
    EXPECT_EQ(r.count(std::string("String ID is ") + c.id), 1);
    EXPECT_EQ(Screen::of(r.world).sleepTimeout, Screen::kNeverSleep);
    // The browser build writes to its screen-space label, the others to the label in use.
    r.context->SetStepText("Step 2");
    // With kNone stepText is null, yet the text must still appear, on the browser label.
    Text* shown = c.stepText == kNone ? r.webGLText : labels[c.stepText];
    // Checks the other labels too, so text written to more than one of them is caught.
    for (Text* t : {r.ovrText, r.cardboardText, r.webGLText, r.authoredText})
        EXPECT_EQ(t->text, t == shown ? "Step 2" : "") << t->sceneObject().name();
}

// The last row is a name without a choice of its own: it gets the browser fader and keeps the
// authored label. The ids double as test names, so they must be made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ContextPlatforms,
                         ::testing::Values(PlatformCase{"Go", kOVR, kOVR, true},
                                           PlatformCase{"Rift", kOVR, kOVR, false},
                                           PlatformCase{"Quest", kOVR, kOVR, false},
                                           PlatformCase{"SteamVR", kOVR, kOVR, false},
                                           PlatformCase{"Cardboard", kCardboard, kCardboard, false},
                                           PlatformCase{"iOS", kCardboard, kCardboard, false},
                                           PlatformCase{"WebGL", kWebGL, kNone, false},
                                           PlatformCase{"Pico", kWebGL, kAuthored, false}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(ScenarioContext, StartFindsItsCollaboratorsAndRaisesStartScenarioOnce) {
    ContextRig r("Quest", false);
    // The source is a descendant of the player rig, placed under the head, and is created before
    // the first step so that the context can find it at start.
    AudioSource& source = r.scene->createObject("Speaker", r.head).addComponent<AudioSource>();
    source.playOnAwake = false;
    WarpController& warp = r.scene->createObject("Warp").addComponent<WarpController>();
    ScenarioTimer& timer = r.scene->createObject("Timer").addComponent<ScenarioTimer>();
    SelectionRadial& radial = r.scene->createObject("Radial").addComponent<SelectionRadial>();
    int started = 0;
    r.context->StartScenario.add([&] { ++started; });
    r.world.step();
    // Ten further frames would reveal an event raised once per frame instead of once at start.
    r.world.steps(10);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(r.context->warpController.get(), &warp);
    EXPECT_EQ(r.context->scenarioTimer.get(), &timer);
    EXPECT_EQ(r.context->sRadial.get(), &radial);
    EXPECT_EQ(r.context->audioSource.get(), &source);
    // The start position is that of the head and not of the rig: (1, 0, 2) plus 1.6 of height.
    const glm::vec3 p = r.context->startPosition;
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 1.6f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
}

TEST(ScenarioContext, PlaySoundWithoutASourceOnlyWarns) {
    ContextRig r("Quest");
    // The test means something only if start-up found no source, so that is confirmed first.
    ASSERT_FALSE(r.context->audioSource);
    r.context->PlaySound(AudioClip::create("tick", 4410, 1, 44100));
    // Stops here on a miss, because the search below would then return the end iterator, which
    // must not be dereferenced.
    ASSERT_EQ(r.count("No Audio can play on the scenariocontroller"), 1);
    auto it = std::find_if(r.log.entries().begin(), r.log.entries().end(), [](const LogEntry& e) {
        return e.message == "No Audio can play on the scenariocontroller";
    });
    EXPECT_EQ(it->kind, LogKind::Warning);
}

TEST(ScenarioContext, PlaySoundReplacesWhatThePlayerRigPlays) {
    ContextRig r("Quest", false);
    AudioSource& source = r.scene->createObject("Speaker", r.head).addComponent<AudioSource>();
    // Keeps the source silent at start, so playback seen later comes from PlaySound.
    source.playOnAwake = false;
    r.world.step();
    auto first = AudioClip::create("first", 44100, 1, 44100);
    auto second = AudioClip::create("second", 44100, 1, 44100);
    r.context->PlaySound(first);
    r.world.step();
    // Called one frame into the first clip, so the new sound has to take over and not wait its
    // turn.
    r.context->PlaySound(second);
    EXPECT_EQ(source.clip, second);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(r.count("No Audio can play on the scenariocontroller"), 0);
}

TEST(ScenarioContext, FadeAndLoadLevelClicksAndLoadsOnlyWhenTheFadeOutCompletes) {
    ContextRig r("Quest", false);
    AudioSource& source = r.scene->createObject("Speaker", r.head).addComponent<AudioSource>();
    source.playOnAwake = false;
    r.context->tickSound = AudioClip::create("tick", 44100, 1, 44100);
    auto store = std::make_shared<vrs::test::MemorySource>();
    // A minimal target level held in memory; its registered name is what FadeAndLoadLevel
    // receives.
    store->files["library.scene.json"] = R"({"objects": [{"name": "Shelf"}]})";
    SceneManager::of(r.world).registerScene("Library", store, "library.scene.json");
    r.world.step();
    // Let the faders' own start-up fade-in finish first.
    r.world.steps(100);
    // -1 means that the fade has not ended. The frame counter lives outside the loop because the
    // handler reads it by reference.
    int fadeEndedAt = -1;
    int frame = 0;
    // Added after the start-up fade has run, so that the end of that fade is not taken for this
    // one.
    r.ovrFader->fadeComplete.add([&] { fadeEndedAt = frame; });
    r.context->FadeAndLoadLevel("Library");
    EXPECT_EQ(source.clip, r.context->tickSound);
    EXPECT_TRUE(source.isPlaying());
    // The scene is checked before each step, so loading may happen in the very step that ends the
    // fade, but not in an earlier one. The limit of 200 frames keeps a fade that never ends from
    // hanging the test.
    for (frame = 1; frame <= 200 && fadeEndedAt < 0; ++frame) {
        ASSERT_EQ(r.world.activeScene()->name(), "Module") << "loaded before the fade ended, frame " << frame;
        r.world.step();
    }
    // A frame lasts 0.02 seconds, so more than 40 frames means that at least 0.8 seconds went by
    // before the load.
    ASSERT_GT(fadeEndedAt, 40); // the fade-out takes about a second
    ASSERT_NE(r.world.activeScene(), nullptr);
    // No step is taken after the fade ends, so the new level must already be active at this point.
    EXPECT_EQ(r.world.activeScene()->name(), "Library");
}

// A browser-build module scene: the context, its fader and a driver with two title phases.
std::string moduleScene(bool withFader, bool withDriver) {
    std::string s = R"({
        "prefabs": {
            "Panel": {"name": "Panel", "rect": true, "children": [
                {"name": "Panel_Title", "components": [{"type": "Text"}]}, {"name": "Buttons", "rect": true}]},
            "Button": {"name": "Button", "rect": true, "components": [{"type": "Image"}, {"type": "Button"}],
                       "children": [{"name": "Text", "components": [{"type": "Text"}]}]}
        },
        "objects": [
            {"name": "Setup", "components": [
                {"type": "MultiplatformSetup", "m_DesiredPlatform": {"asset": "Platform.json"}}]},
            {"name": "Head"},
            {"name": "Fade", "components": [{"type": "Image"}, {"type": "Fader"}]},
            {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}]},
            {"name": "Context", "components": [{"type": "ScenarioController",
                "multiplatformSetup": {"ref": "Setup"}, "uIParent": {"ref": "Head"})";
    // Only the reference is optional. The Fade object is in the scene either way, so leaving this
    // out tests an unassigned field and not a missing object.
    if (withFader) s += R"(, "webGLFader": {"ref": "Fade"})";
    s += "}]}";
    // Two phases are the least that lets the index move from 0 to 1.
    if (withDriver)
        s += R"(, {"name": "DynamicScenerioBuilder", "components": [{"type": "DynamicScenarioBuilder",
                "ssPanel": {"prefab": "Panel"}, "ssButton": {"prefab": "Button"},
                "screenSpaceCanvas": {"ref": "Canvas"}, "faderLocation": {"ref": "Context"},
                "PlayerPosition": {"ref": "Head"},
                "phaseList": [{"phaseType": "Title", "panelTitle": "One"},
                              {"phaseType": "Title", "panelTitle": "Two"}]}]})";
    return s + "]}";
}

// Loads a module from text the way a level is loaded, so checks made during loading apply. If
// loading fails, scene is null and error holds the reason.
struct LoadedModule {
    World world;
    LogCapture log{world.log()};
    Scene* scene = nullptr;
    std::string error;

    LoadedModule(const std::string& platform, const std::string& sceneText) {
        vrs::registerAllTypes();
        world.setPlatform(platform);
        auto store = std::make_shared<vrs::test::MemorySource>();
        // The platform asset always names WebGL, whatever the constructor receives, so the scene
        // text and the platform argument should agree with it.
        store->files["Platform.json"] = R"({"m_Platform": "WebGL"})";
        store->files["module.scene.json"] = sceneText;
        SceneManager::of(world).registerScene("Module", store, "module.scene.json");
        scene = SceneManager::of(world).loadNow("Module", LoadSceneMode::Single, &error);
    }
    int count(const std::string& message) const {
        return static_cast<int>(std::count_if(log.entries().begin(), log.entries().end(),
                                              [&](const LogEntry& e) { return e.message == message; }));
    }
};

TEST(ScenarioContext, ChangePhaseAfterDelayStartsTheNextPhaseOnceTheWaitIsOver) {
    LoadedModule m("WebGL", moduleScene(true, true));
    ASSERT_NE(m.scene, nullptr) << m.error;
    // The first step starts the driver, which brings it to phase 0 before the wait begins.
    m.world.step();
    auto* context = m.world.findFirst<ScenarioController>();
    auto* driver = m.world.findFirst<DynamicScenarioBuilder>();
    // Both pointers are used without further checks below, so the test stops here if either is
    // missing.
    ASSERT_TRUE(context && driver);
    ASSERT_EQ(driver->currentPhaseIndex, 0);
    context->ChangePhaseAfterDelay(1.0f);
    // 49 frames of 0.02 seconds make 0.98, just short of the 1 second wait; the next frame
    // completes it.
    m.world.steps(49);
    EXPECT_EQ(driver->currentPhaseIndex, 0);
    EXPECT_EQ(m.count("Start next Phase 0"), 0);
    m.world.step();
    EXPECT_EQ(driver->currentPhaseIndex, 1);
    // This message carries the phase being left, and the next one the phase being entered, hence 0
    // and then 1.
    EXPECT_EQ(m.count("Start next Phase 0"), 1);
    EXPECT_EQ(m.count("Changing phase to 1"), 1);
    // Two more seconds pass, so a wait that repeated itself would show up as another phase change
    // message or index.
    m.world.steps(100);
    EXPECT_EQ(driver->currentPhaseIndex, 1);
}

TEST(ScenarioContext, ChangePhaseAfterDelayWithoutADriverEndsQuietly) {
    ContextRig r("Quest");
    // Takes the count beforehand, so errors logged during start-up do not count against the call.
    const std::size_t errors = r.log.count(LogKind::Error);
    r.context->ChangePhaseAfterDelay(0.5f);
    EXPECT_EQ(r.context->runningRoutineCount(), 1u);
    // The wait of 0.5 seconds takes 25 frames; 30 leaves some room for it to end.
    r.world.steps(30);
    EXPECT_EQ(r.context->runningRoutineCount(), 0u);
    EXPECT_EQ(r.log.count(LogKind::Error), errors);
}

TEST(ScenarioContext, ASceneWithoutThePlatformsFaderDoesNotStart) {
    LoadedModule m("WebGL", moduleScene(false, false));
    EXPECT_EQ(m.scene, nullptr);
    // The error must name the field, so that whoever wrote the scene can tell what to assign.
    EXPECT_NE(m.error.find("webGLFader"), std::string::npos) << m.error;
    // The counterpart differs in the fader reference alone, which pins the failure above on that
    // reference.
    LoadedModule ok("WebGL", moduleScene(true, false));
    EXPECT_NE(ok.scene, nullptr) << ok.error;
}

TEST(ScenarioContext, SetUIParentKeepsTheWorldPlaceAndLevelsOnlyOnCardboard) {
    for (const char* id : {"Cardboard", "Quest"}) {
        ContextRig r(id);
        SceneObject& panel = r.scene->createObject("Panel");
        panel.transform().setPosition({3.0f, 1.0f, 4.0f});
        panel.transform().setEulerAngles({10.0f, 20.0f, 0.0f});
        // The head is turned before the panel is attached. A panel that keeps its world rotation
        // therefore has a local rotation other than identity, and only a reset can produce
        // identity.
        r.head->transform().setEulerAngles({0.0f, 45.0f, 0.0f});
        r.context->SetUIParent(&panel);
        EXPECT_EQ(panel.transform().parent(), &r.head->transform()) << id;
        const glm::vec3 p = panel.transform().position();
        EXPECT_NEAR(p.x, 3.0f, 1e-4f) << id;
        EXPECT_NEAR(p.y, 1.0f, 1e-4f) << id;
        EXPECT_NEAR(p.z, 4.0f, 1e-4f) << id;
        const glm::quat local = panel.transform().localRotation();
        // For a unit quaternion, w of 1 or -1 means no rotation, as q and -q describe the same
        // one; the inner abs accepts both signs.
        const bool identity = std::abs(std::abs(local.w) - 1.0f) < 1e-5f;
        EXPECT_EQ(identity, std::string(id) == "Cardboard") << id;
    }
}

TEST(ScenarioContext, SetFlippedUIDropsTheRollOfTheRadialsChildren) {
    // The world is never stepped here, so the radial has to be assigned by hand and not found at
    // start.
    ContextRig r("Cardboard", false);
    SceneObject& radialObject = r.scene->createObject("Radial");
    r.context->sRadial = &radialObject.addComponent<SelectionRadial>();
    SceneObject& a = r.scene->createObject("A", &radialObject);
    a.transform().setEulerAngles({20.0f, 30.0f, 40.0f});
    r.context->SetFlippedUI();
    const glm::vec3 e = a.transform().eulerAngles();
    // Pitch and yaw must survive: 20 and 30 stay, and just the roll of 40 goes to 0.
    EXPECT_NEAR(e.x, 20.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    // Folds a full turn to zero, so a roll reported as 360 or -360 passes like 0.
    EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), 0.0f, 1e-3f);
}

TEST(ScenarioContext, SetSelectionRadialGivesTheAdapterTheContextsRadial) {
    ContextRig r("Cardboard");
    // Created after the context has started, so start-up cannot have found this radial.
    SelectionRadial& mine = r.scene->createObject("Mine").addComponent<SelectionRadial>();
    r.context->sRadial = &mine;
    ButtonBehavior& adapter = r.scene->createObject("Button").addComponent<ButtonBehavior>();
    // Cleared first, so a match below can come only from the call.
    adapter.sRadial = nullptr;
    r.context->SetSelectionRadial(&adapter);
    EXPECT_EQ(adapter.sRadial.get(), &mine);
}

} // namespace
