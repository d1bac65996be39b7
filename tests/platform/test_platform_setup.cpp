/*
 * Loads a complete scene from JSON for each platform and checks what MultiplatformSetup makes of
 * it. The platform comes from the world's id or, without one, from the asset file; it decides
 * which container's objects stay active, which fader is used and whether the XR checker is
 * created. The later tests feed scripted input or fire the radial's event and ask
 * platformInputCheck, whose answer may be held, last one frame or be latched, depending on the
 * platform. All tests share the fixture's load, which writes the asset, sets the world's platform
 * and then loads the scene.
 */
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "interaction/fades/Fader.h"
#include "interaction/gaze/SelectionRadial.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The rig object of each container, in the set-up's field order.
const std::vector<std::string> kRigs = {"GoRig",        "QuestRig", "RiftRig", "SteamRig",
                                        "CardboardRig", "iOSRig",   "WebGLRig"};

// Each container lists two objects, so a set-up that handled just the first would be noticed. The
// first entry is the one expected from playerRig.
nlohmann::json container(const std::string& rig) {
    return {{"m_PlatformObjects", nlohmann::json::array({{{"ref", rig}}, {{"ref", rig + "Extra"}}})}};
}

nlohmann::json sceneJson() {
    using nlohmann::json;
    json objects = json::array();
    json cardboard = container("CardboardRig");
    // Cardboard and iOS refer to the same radial, so one completed selection could reach both
    // containers; the tests check that a platform not in use latches nothing.
    cardboard["m_SelectionRadial"] = {{"ref", "Radial"}};
    cardboard["m_MagicWindowController"] = {{"ref", "MagicWindow"}};
    json ios = container("iOSRig");
    ios["m_SelectionRadial"] = {{"ref", "Radial"}};
    json go = container("GoRig");
    // Two different buttons are named so that a test can press each of them alone.
    go["m_SubmitButton"] = "Trigger";
    go["m_AlternateSubmitButton"] = "Primary";
    // The faderInUse field starts on "SceneFader", so a platform that picks no fader of its own,
    // such as Go, shows by keeping it.
    objects.push_back(
        {{"name", "Setup"},
         {"components", json::array({{{"type", "MultiplatformSetup"},
                                      {"m_DesiredPlatform", {{"asset", "platform/Platform.json"}}},
                                      {"m_OculusGoPlatform", go},
                                      {"m_OculusQuestPlatform", container("QuestRig")},
                                      {"m_OculusRiftPlatform", container("RiftRig")},
                                      {"m_SteamVRPlatform", container("SteamRig")},
                                      {"m_CardboardPlatform", cardboard},
                                      {"m_iOSCardboardPlatform", ios},
                                      {"m_WebGLPlatform", container("WebGLRig")},
                                      {"XRPrefab", {{"prefab", "XRChecker"}}},
                                      {"xrFader", {{"ref", "XrFader"}}},
                                      {"cardboardFader", {{"ref", "CardboardFader"}}},
                                      {"webGLFader", {{"ref", "WebGLFader"}}},
                                      {"faderInUse", {{"ref", "SceneFader"}}}}})}});
    // All rigs start active, and each extra object starts with the "Player" tag, so both switching
    // off and retagging can be seen.
    for (auto& r : kRigs) {
        objects.push_back({{"name", r}});
        objects.push_back({{"name", r + "Extra"}, {"tag", "Player"}});
    }
    for (const char* f : {"XrFader", "CardboardFader", "WebGLFader", "SceneFader"})
        objects.push_back(
            {{"name", f}, {"components", json::array({{{"type", "Image"}}, {{"type", "Fader"}}})}});
    objects.push_back({{"name", "Radial"}, {"components", json::array({{{"type", "SelectionRadial"}}})}});
    // It starts inactive, so finding it active later proves that the set-up switched it on.
    objects.push_back({{"name", "MagicWindow"}, {"active", false}});
    objects.push_back({{"name", "Relay"},
                       {"components", json::array({{{"type", "MultiplatformInputObjectManager"},
                                                    {"m_MuliplatformSetup", {{"ref", "Setup"}}}}})}});
    // The checker exists only as a prefab and is not among the scene's objects; one found in the
    // world must have been created by the set-up.
    json checker = {{"name", "XRChecker"},
                    {"components", json::array({{{"type", "MultiplatformXRManager"}}})}};
    json prefabs = json::object();
    prefabs["XRChecker"] = checker;
    json out = json::object();
    out["objects"] = objects;
    out["prefabs"] = prefabs;
    return out;
}

class PlatformSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        vrs::registerAllTypes();
        // The test name makes the folder its own. Parameterised names contain a slash, as in
        // "OneTruePerCompletedSelection/0", which would otherwise become a nested folder.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        tmp = fs::temp_directory_path() / ("vrs-platform-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(tmp);
        fs::create_directories(tmp / "platform");
        ASSERT_TRUE(atomicWrite(tmp / "main.scene.json", sceneJson().dump(2)));
    }
    void TearDown() override { fs::remove_all(tmp); }

    // assetPlatform: the asset file's m_Platform; worldPlatform: the --platform id (empty for none).
    MultiplatformSetup* load(const nlohmann::json& assetPlatform, const std::string& worldPlatform) {
        // Files hold only values of the enumeration; others are put into the loaded asset.
        const bool outside = assetPlatform.is_number() && assetPlatform.get<int>() > 6;
        EXPECT_TRUE(
            atomicWrite(tmp / "platform/Platform.json",
                        nlohmann::json{{"m_Platform", outside ? nlohmann::json(0) : assetPlatform}}.dump()));
        // The platform has to be set before the scene is loaded, because the set-up chooses its
        // container during the load.
        world.setPlatform(worldPlatform);
        std::string err;
        auto source = std::make_shared<FolderSource>(tmp);
        if (outside) {
            // The asset is put into the cache first and altered there. The scene then loads the
            // same path from the same source and gets this object, so it sees 42 where the file
            // says 0.
            auto asset = world.store<AssetCache>().load<MultiplatformObject>(world, source,
                                                                             "platform/Platform.json", err);
            EXPECT_NE(asset, nullptr) << err;
            if (asset) asset->m_Platform = static_cast<PlatformSettings::Platform>(assetPlatform.get<int>());
        }
        Scene* s = loadSceneFile(world, source, "main.scene.json", "Main", err);
        EXPECT_NE(s, nullptr) << err;
        // Callers get null on a failed load and must check it before using the set-up.
        if (!s) return nullptr;
        scene = s;
        return world.findFirst<MultiplatformSetup>();
    }
    SceneObject* obj(const std::string& n) { return scene->find(n); }
    // The named object must exist, since the result of the look-up is used without a check.
    Fader* fader(const std::string& n) { return obj(n)->getComponent<Fader>(); }

    fs::path tmp;
    World world;
    Scene* scene = nullptr;
};

struct PlatformCase {
    const char* worldPlatform; // --platform
    // Where a world platform is given, this is a different one: world "SteamVR" against 5, which
    // is WebGL. If the asset won by mistake, the case would fail.
    int assetPlatform;         // m_Platform in the file
    const char* id;
    const char* activeRig; // nullptr: no container
    const char* fader;
    bool xrChecker;
};

// Quest, Rift and SteamVR share the XR fader and get the checker; Cardboard and iOS share one
// fader. Go and the unknown 42 keep the scene's fader and get no checker.
const PlatformCase kPlatformCases[] = {
    {"SteamVR", 5, "SteamVR", "SteamRig", "XrFader", true},
    {"Rift", 5, "Rift", "RiftRig", "XrFader", true},
    {"Go", 0, "Go", "GoRig", "SceneFader", false},
    {"Quest", 0, "Quest", "QuestRig", "XrFader", true},
    {"Cardboard", 0, "Cardboard", "CardboardRig", "CardboardFader", false},
    {"WebGL", 0, "WebGL", "WebGLRig", "WebGLFader", false},
    {"iOS", 0, "iOS", "iOSRig", "CardboardFader", false},
    {"", 3, "Quest", "QuestRig", "XrFader", true}, // no --platform: the asset decides
    {"", 42, "NOPLATFORM", nullptr, "SceneFader", false},
};

class PlatformTable : public PlatformSetupTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(PlatformTable, ActivatesOnlyTheCurrentContainerAndPicksIdFaderAndChecker) {
    const PlatformCase& c = GetParam();
    // The capture starts before the load, since the messages checked below are written while the
    // scene loads.
    LogCapture logs(world.log());
    MultiplatformSetup* setup = load(c.assetPlatform, c.worldPlatform);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->platformStringID, c.id);
    EXPECT_EQ(setup->faderInUse.get(), fader(c.fader));
    EXPECT_EQ(bool(setup->MPXRM), c.xrChecker);
    // The field and the world are both checked, so a checker that was created but not stored, or
    // stored for the wrong platform, fails the test.
    EXPECT_EQ(world.findFirst<MultiplatformXRManager>() != nullptr, c.xrChecker);
    EXPECT_EQ(Screen::of(world).sleepTimeout, 0);
    for (auto& rig : kRigs)
        for (const std::string& name : {rig, rig + "Extra"}) {
            SceneObject* o = obj(name);
            if (!c.activeRig) {
                // Nothing is enabled or disabled: the scene's own state stays.
                EXPECT_TRUE(o->activeSelf()) << name;
                EXPECT_NE(o->tag(), "EditorOnly") << name;
            } else if (rig == c.activeRig) {
                EXPECT_TRUE(o->activeSelf()) << name;
                EXPECT_NE(o->tag(), "EditorOnly") << name;
            } else {
                // Objects of other platforms are switched off and also retagged as "EditorOnly",
                // which replaces the "Player" tag of the extras.
                EXPECT_FALSE(o->activeSelf()) << name;
                EXPECT_EQ(o->tag(), "EditorOnly") << name;
            }
        }
    if (c.activeRig) {
        EXPECT_EQ(setup->m_AppPlatform->playerRig(), obj(c.activeRig));
        EXPECT_EQ(logs.count("Excluded Platform (m_AppPlatform) is null!"), 0u);
    } else {
        // With no container the pointer is null, and both input checks below must answer false
        // without going through it.
        EXPECT_EQ(setup->m_AppPlatform, nullptr);
        EXPECT_EQ(logs.count("Excluded Platform (m_AppPlatform) is null!"), 1u);
        EXPECT_TRUE(logs.contains("Getting Platform Settings failed. m_Platform = 42"));
        EXPECT_FALSE(setup->platformInputCheck());
        EXPECT_FALSE(setup->PlatformReleaseCheck());
    }
    // The magic window belongs to the Cardboard container only.
    EXPECT_EQ(obj("MagicWindow")->activeSelf(), std::string(c.id) == "Cardboard");
}

// gtest needs a unique name for each case. Quest appears twice, so the one taken from the asset
// becomes "QuestFromAsset".
INSTANTIATE_TEST_SUITE_P(Platforms, PlatformTable, ::testing::ValuesIn(kPlatformCases), [](const auto& info) {
    std::string n = info.param.id;
    return n + (info.param.worldPlatform[0] ? "" : "FromAsset");
});

TEST_F(PlatformSetupTest, LogsTheRecordsPlatformTypeName) {
    LogCapture logs(world.log());
    // Here the file names the platform by its text form and no world platform is given, so the
    // asset decides.
    ASSERT_NE(load("Oculus_Quest", ""), nullptr);
    EXPECT_TRUE(logs.contains("Oculus_Quest"));
}

TEST_F(PlatformSetupTest, QuestSubmitIsHeldOnEitherHandAndReleaseAlwaysTrue) {
    MultiplatformSetup* setup = load(0, "Quest");
    ASSERT_NE(setup, nullptr);
    ScriptedInput in(world);
    world.step();
    EXPECT_FALSE(setup->platformInputCheck());
    // A hand must be connected before its trigger can be read as pressed.
    in.connect(XRNode::LeftHand, true);
    in.pressTrigger(XRNode::LeftHand);
    world.step();
    EXPECT_TRUE(setup->platformInputCheck());
    // Asking twice in one frame gives the same answer: on Quest the check reads the button and
    // uses nothing up.
    EXPECT_TRUE(setup->platformInputCheck());
    world.step();
    EXPECT_TRUE(setup->platformInputCheck()) << "held: true on every frame while down";
    // The left trigger is released in the same frame as the right one goes down, so the next true
    // can only come from the right hand.
    in.releaseTrigger(XRNode::LeftHand);
    in.connect(XRNode::RightHand, true);
    in.pressTrigger(XRNode::RightHand);
    world.step();
    EXPECT_TRUE(setup->platformInputCheck());
    EXPECT_TRUE(setup->NewXRInputCheck());
    in.releaseTrigger(XRNode::RightHand);
    world.step();
    EXPECT_FALSE(setup->platformInputCheck());
    // The release check does not follow the trigger here, so callers on Quest can't use it to
    // detect the moment of release.
    EXPECT_TRUE(setup->PlatformReleaseCheck());
}

TEST_F(PlatformSetupTest, RiftContainerReadsItsNodeAndLogsPressed) {
    MultiplatformSetup* setup = load(0, "Rift");
    ASSERT_NE(setup, nullptr);
    // The capture starts after the load, so just the lines from the button checks are counted.
    LogCapture logs(world.log());
    ScriptedInput in(world);
    in.connect(XRNode::LeftHand, true);
    in.pressTrigger(XRNode::LeftHand);
    world.step();
    // The container reads only its node; the set-up's check asks every device.
    EXPECT_FALSE(setup->m_OculusRiftPlatform.IsSubmitButtonPressed());
    EXPECT_TRUE(setup->platformInputCheck());
    // Pointing the container at the pressed hand is enough; the node is read at each check and not
    // stored at load.
    setup->m_OculusRiftPlatform.xRNode = XRNode::LeftHand;
    EXPECT_TRUE(setup->m_OculusRiftPlatform.IsSubmitButtonPressed());
    // One line in all: the container logs when its own check succeeds, while its failed check and
    // the set-up's general check write none.
    EXPECT_EQ(logs.count("Pressed!"), 1u);
    // This is true although the left trigger is still down, so it says nothing about a release.
    EXPECT_TRUE(setup->PlatformReleaseCheck());
}

TEST_F(PlatformSetupTest, GoSubmitIsAnEdgeOfEitherButton) {
    MultiplatformSetup* setup = load(0, "Go");
    ASSERT_NE(setup, nullptr);
    ScriptedInput in(world);
    in.connect(XRNode::RightHand, true);
    // One frame with the button up gives the next press something to change from.
    world.step();
    EXPECT_FALSE(setup->platformInputCheck());
    in.setButton(XRNode::RightHand, XRButton::Trigger, true);
    world.step();
    EXPECT_TRUE(setup->platformInputCheck());
    world.step();
    EXPECT_FALSE(setup->platformInputCheck()) << "held: only the frame it went down";
    // The trigger goes up and the alternate button down within one frame; the new press must count
    // although the other button was held until then.
    in.setButton(XRNode::RightHand, XRButton::Trigger, false);
    in.setButton(XRNode::RightHand, XRButton::Primary, true);
    world.step();
    EXPECT_TRUE(setup->platformInputCheck()) << "the alternate button";
    world.step();
    EXPECT_FALSE(setup->platformInputCheck());
    // The primary button is still held, yet the XR check stays false: on Go, input goes through
    // the container's own buttons.
    EXPECT_FALSE(setup->NewXRInputCheck());
    EXPECT_FALSE(setup->PlatformReleaseCheck());
}

// Runs the same test for both phone viewers, where a selection comes from the radial's event and
// not from a button.
class LatchTable : public PlatformSetupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LatchTable, OneTruePerCompletedSelection) {
    MultiplatformSetup* setup = load(0, GetParam());
    ASSERT_NE(setup, nullptr);
    auto* radial = obj("Radial")->getComponent<SelectionRadial>();
    world.step();
    EXPECT_FALSE(setup->platformInputCheck());
    radial->OnSelectionComplete.invoke();
    // The event sets a flag and the check clears it as it answers, so the second call is false
    // even without a step between. Code that asks twice for one selection will lose it.
    EXPECT_TRUE(setup->platformInputCheck());
    EXPECT_FALSE(setup->platformInputCheck());
    // The flag is not a counter: two events with no check between them give one true, then false.
    radial->OnSelectionComplete.invoke();
    radial->OnSelectionComplete.invoke();
    EXPECT_TRUE(setup->platformInputCheck()) << "two completions before a check latch once";
    EXPECT_FALSE(setup->platformInputCheck());
    EXPECT_FALSE(setup->NewXRInputCheck());
    EXPECT_FALSE(setup->PlatformReleaseCheck());
}

INSTANTIATE_TEST_SUITE_P(PhoneViewers, LatchTable, ::testing::Values("Cardboard", "iOS"));

TEST_F(PlatformSetupTest, OtherPlatformsLatchNothingFromTheRadial) {
    MultiplatformSetup* setup = load(0, "WebGL");
    ASSERT_NE(setup, nullptr);
    ScriptedInput in(world);
    in.connect(XRNode::RightHand, true);
    // The trigger is held and the radial completes as well, so both ways to submit on the other
    // platforms are tried, and WebGL must answer to neither.
    in.pressTrigger(XRNode::RightHand);
    world.step();
    obj("Radial")->getComponent<SelectionRadial>()->OnSelectionComplete.invoke();
    EXPECT_FALSE(setup->platformInputCheck());
    EXPECT_FALSE(setup->PlatformReleaseCheck());
    // The Cardboard container refers to this radial too, but it is not the current one, so it must
    // not have stored the event for later.
    EXPECT_FALSE(setup->m_CardboardPlatform.IsSubmitButtonPressed());
}

TEST_F(PlatformSetupTest, RadialSubscriptionDropsWithTheSetUp) {
    MultiplatformSetup* setup = load(0, "Cardboard");
    ASSERT_NE(setup, nullptr);
    auto* radial = obj("Radial")->getComponent<SelectionRadial>();
    // The radial lives on another object and outlives the set-up. Its event would still call into
    // the destroyed container if the subscription were not dropped with it.
    world.destroy(*obj("Setup"));
    world.step();
    radial->OnSelectionComplete.invoke(); // must not touch the destroyed container
    SUCCEED();
}

TEST_F(PlatformSetupTest, WorldPlatformOverridesTheAssetsCachedRecord) {
    // The file says Quest and the world says WebGL, and the world must win.
    MultiplatformSetup* setup = load("Oculus_Quest", "WebGL");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->m_DesiredPlatform->m_Platform, PlatformSettings::Platform::WebGL);
    // The record is checked as well as the field, because a look-up cached for Quest would go on
    // answering with the Quest record.
    EXPECT_EQ(setup->m_DesiredPlatform->GetPlatformSettings()->m_PlatformType,
              PlatformSettings::Platform::WebGL);
}

TEST_F(PlatformSetupTest, FindsTheScenesClickRelayAtStart) {
    MultiplatformSetup* setup = load(0, "Quest");
    ASSERT_NE(setup, nullptr);
    // The relay is looked up when the set-up starts, which happens in the first step and not
    // during the load.
    world.step();
    EXPECT_EQ(setup->m_InputObjectManager.get(),
              obj("Relay")->getComponent<MultiplatformInputObjectManager>());
}

TEST_F(PlatformSetupTest, FadesRunOnThePlatformsFaderAsSequencesOfTheSetUp) {
    MultiplatformSetup* setup = load(0, "WebGL");
    ASSERT_NE(setup, nullptr);
    world.step();
    LogCapture logs(world.log());
    setup->FadeOut();
    // The line is there without a world step, so the routine runs its first part at once.
    EXPECT_EQ(logs.count("FadingOut"), 1u);
    EXPECT_EQ(setup->runningRoutineCount(), 1u);
    // The first fade is stopped, so the count of 1 further down belongs to FadeOutIn alone.
    setup->stopAllRoutines();
    setup->FadeOutIn();
    EXPECT_EQ(logs.count("FadingOut"), 2u);
    EXPECT_EQ(setup->runningRoutineCount(), 1u);
    // Without a fader, neither FadeOut nor FadeOutAndLoadScene may log or fail, so the count stays
    // at the 2 reached before.
    setup->faderInUse = nullptr;
    setup->stopAllRoutines();
    setup->FadeOut();
    setup->FadeOutAndLoadScene("Library");
    EXPECT_EQ(logs.count("FadingOut"), 2u) << "no fader: nothing happens";
}

} // namespace
