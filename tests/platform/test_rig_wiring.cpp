/*
 * Checks what each platform value hooks up, using scenes built by hand. Every test but the mouse
 * one starts from a Fixture, which holds a world, a scene and a set-up carrying the platform under
 * test. The test then adds the click relay or a wiring component, fills its fields and triggers it
 * by a direct call or by activating its object. Tables pair a platform number with the expected
 * pointer or rig name, and a map from name to object turns that into the comparison. The mouse
 * suite needs no platform and compares positions with the edges of the headless screen.
 */
#include "app/RegisterTypes.h"
#include "content/trench/TrenchCollapse.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "interaction/cameras/FirstPersonController.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/locomotion/WarpController.h"
#include "interaction/pointers/FPSRaycaster.h"
#include "interaction/pointers/LaserPointer.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/rig_wiring/MultiplatformMiscSetup.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/ui/TrackMenuToCamera.h"

#include <gtest/gtest.h>
#include <map>

using namespace engine;
using Platform = PlatformSettings::Platform;

namespace {

// Replaces the click handling with a counter, so a test can tell how often this pointer was picked
// without any UI target in the scene.
struct CountingPointer : Veyrig::LaserPointer {
    int clicks = 0;
    void SetObjectPointerClicked() override { ++clicks; }
};
struct CountingStreetView : Veyrig::StreetViewCamera {
    int clicks = 0;
    void SetObjectPointerClicked() override { ++clicks; }
};

// A set-up that never awakes: the wiring reads only its platform asset.
struct Fixture {
    // Must stay declared before scene: members are initialised in declaration order, and scene
    // binds to an object that world creates.
    World world;
    Scene& scene = world.createScene("Main");
    MultiplatformSetup* setup = nullptr;

    explicit Fixture(Platform p) {
        vrs::registerAllTypes();
        SceneObject& o = scene.createObject("Setup");
        // Comes before addComponent so that the set-up is never attached to an active object while
        // its platform asset is still null.
        o.setActive(false);
        setup = &o.addComponent<MultiplatformSetup>();
        setup->m_DesiredPlatform = std::make_shared<MultiplatformObject>();
        setup->m_DesiredPlatform->m_Platform = p;
    }
};

struct RelayCase {
    // An int rather than the enum, so that a row can also hold a value such as 9 and cover a
    // platform for which nothing may be clicked.
    int platform;
    const char* clicked; // pointer name, "Street" or "" for none
};

const RelayCase kRelayCases[] = {
    {0, "Steam"}, {1, "Rift"}, {2, "Go"}, {3, "Quest"}, {4, "Cardboard"}, {5, "Street"}, {6, ""}, {9, ""},
};

class ClickRelay : public ::testing::TestWithParam<RelayCase> {};

// Runs one row through the set-up. For {1, "Rift"} the first call must leave the Rift counter at 1
// and the other four pointers and the street view at 0.
TEST_P(ClickRelay, ClicksOnlyThePlatformsPointer) {
    Fixture f(static_cast<Platform>(GetParam().platform));
    SceneObject& r = f.scene.createObject("Relay");
    r.setActive(false);
    auto& relay = r.addComponent<MultiplatformInputObjectManager>();
    // The two components refer to each other: the relay gets the set-up here, and the set-up gets
    // the relay further down through m_InputObjectManager. The click enters through the set-up, so
    // both links have to be in place before ManagePlatformInput() runs.
    relay.m_MuliplatformSetup = f.setup;
    std::map<std::string, CountingPointer*> pointers;
    for (const char* n : {"Rift", "Steam", "Go", "Quest", "Cardboard"})
        pointers[n] = &f.scene.createObject(n).addComponent<CountingPointer>();
    relay.m_RiftPointer = pointers["Rift"];
    relay.m_SteamPointer = pointers["Steam"];
    relay.m_GoPointer = pointers["Go"];
    relay.m_QuestPointer = pointers["Quest"];
    relay.m_CardboardPointer = pointers["Cardboard"];
    auto& street = f.scene.createObject("Street").addComponent<CountingStreetView>();
    relay.streetViewCamera = &street;
    f.setup->m_InputObjectManager = &relay;

    f.setup->ManagePlatformInput();
    const std::string want = GetParam().clicked;
    // An empty want equals none of the map's names, so rows 6 and 9 expect 0 for every pointer
    // without a special case.
    for (auto& [n, p] : pointers)
        EXPECT_EQ(p->clicks, n == want ? 1 : 0) << n;
    EXPECT_EQ(street.clicks, want == "Street" ? 1 : 0);

    // While interaction is off nothing is clicked.
    f.setup->interactivityEnabled = false;
    f.setup->ManagePlatformInput();
    // The counters are not reset after the first call, so an unchanged total proves that the
    // second call clicked nothing. It stays 1 for a row that names a target and 0 for a row that
    // names none.
    int total = street.clicks;
    for (auto& [n, p] : pointers)
        total += p->clicks;
    EXPECT_EQ(total, want.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Platforms, ClickRelay, ::testing::ValuesIn(kRelayCases));

// Walks through three incomplete states in order, adding one piece at a time. There is nothing to
// compare afterwards; the test passes if each call returns without crashing.
TEST(ClickRelayEdge, NoRelayOrNoPointerIsQuiet) {
    Fixture f(Platform::Oculus_Quest);
    f.setup->ManagePlatformInput(); // no relay found
    SceneObject& r = f.scene.createObject("Relay");
    auto& relay = r.addComponent<MultiplatformInputObjectManager>();
    relay.SendClickEvent(); // no set-up
    relay.m_MuliplatformSetup = f.setup;
    relay.SendClickEvent(); // no pointer for Quest
    SUCCEED();
}

// A rig: root with a head camera below it.
struct Rig {
    SceneObject* root;
    SceneObject* head;
};

// The camera sits on the head and not on the root, which lets expectRig() tell the two apart: the
// menu and event camera follow the head, the warp player follows the root.
Rig makeRig(Scene& s, const std::string& name) {
    SceneObject& root = s.createObject(name);
    SceneObject& head = s.createObject(name + "Head", &root);
    head.addComponent<Camera>();
    return {&root, &head};
}

// One row serves both wiring classes because their answers differ. Platform 0 gives the Rift rig
// to the general wiring and none to the trench wiring, and platform 6 gives Cardboard and none.
struct WiringCase {
    int platform;
    const char* miscRig;   // rig the general wiring hands over ("" none)
    const char* trenchRig; // rig the trench wiring hands over
};

const WiringCase kWiringCases[] = {
    {0, "Rift", ""},
    {1, "Rift", "Rift"},
    {2, "Go", "Go"},
    {3, "Quest", "Quest"},
    {4, "Cardboard", "Cardboard"},
    {5, "WebGL", "WebGL"},
    {6, "Cardboard", ""},
    {9, "", ""},
};

class RigWiring : public ::testing::TestWithParam<WiringCase> {
protected:
    // A template because both wiring classes carry the same field names. The wiring object is left
    // inactive, so the caller can still set the field its class has on its own and then activate
    // it, which is the moment the hand-over is expected. The Pico rig is wired as well although no
    // row expects it, so a wrong choice of it would show up.
    template <class W> void build(Fixture& f, W*& wiring, std::map<std::string, Rig>& rigs) {
        for (const char* n : {"Rift", "Go", "Quest", "Pico", "Cardboard", "WebGL"})
            rigs[n] = makeRig(f.scene, n);
        context = &f.scene.createObject("Context").addComponent<ScenarioController>();
        warp = &f.scene.createObject("Warp").addComponent<WarpController>();
        tracker = &f.scene.createObject("Tracker").addComponent<TrackMenuToCamera>();
        SceneObject& w = f.scene.createObject("Wiring");
        w.setActive(false);
        wiring = &w.addComponent<W>();
        wiring->m_MultiplatformSetup = f.setup;
        wiring->m_ScenarioController = context;
        wiring->m_WarpController = warp;
        wiring->m_TrackMenuToCamera = tracker;
        wiring->m_RiftPlayer = rigs["Rift"].head, wiring->m_RiftContainer = rigs["Rift"].root;
        wiring->m_GoPlayer = rigs["Go"].head, wiring->m_GoContainer = rigs["Go"].root;
        wiring->m_QuestPlayer = rigs["Quest"].head, wiring->m_QuestContainer = rigs["Quest"].root;
        wiring->m_PicoPlayer = rigs["Pico"].head, wiring->m_PicoContainer = rigs["Pico"].root;
        wiring->m_CardboardPlayer = rigs["Cardboard"].head,
        wiring->m_CardboardContainer = rigs["Cardboard"].root;
        wiring->m_WebGLPlayer = rigs["WebGL"].head, wiring->m_WebGLContainer = rigs["WebGL"].root;
    }
    // An empty want means that all three targets must still be null. Any other name has to be one
    // that build() creates, because operator[] would quietly add an entry with null pointers for
    // an unknown one.
    void expectRig(std::map<std::string, Rig>& rigs, const std::string& want) {
        SceneObject* head = want.empty() ? nullptr : rigs[want].head;
        SceneObject* root = want.empty() ? nullptr : rigs[want].root;
        EXPECT_EQ(context->uIParent.get(), head);
        EXPECT_EQ(context->m_EventCamera.get(), head ? head->getComponent<Camera>() : nullptr);
        EXPECT_EQ(warp->m_Player.get(), root);
    }
    ScenarioController* context = nullptr;
    WarpController* warp = nullptr;
    TrackMenuToCamera* tracker = nullptr;
};

TEST_P(RigWiring, GeneralWiringHandsHeadAndRootOverAtCreation) {
    const WiringCase& c = GetParam();
    Fixture f(static_cast<Platform>(c.platform));
    // The capture starts before the wiring is activated, since the first expected message is
    // logged during activation.
    LogCapture logs(f.world.log());
    std::map<std::string, Rig> rigs;
    MultiplatformMiscSetup* wiring = nullptr;
    build(f, wiring, rigs);
    auto* driver = &f.scene.createObject("Driver").addComponent<DynamicScenarioBuilder>();
    wiring->m_DynamicScenarioBuilder = driver;
    // Activation is the trigger under test. The driver reference has to be set before this line to
    // take part in the hand-over.
    wiring->sceneObject().setActive(true);
    expectRig(rigs, c.miscRig);
    const std::string want = c.miscRig;
    EXPECT_EQ(driver->PlayerPosition.get(), want.empty() ? nullptr : rigs[want].head);
    const bool webgl = c.platform == 5;
    EXPECT_EQ(context->m_UseTrackToMenu, !webgl);
    EXPECT_EQ(logs.count("On OBservation Complete"), 1u);
    // The tracker is checked after this call, not after activation. It must end up enabled on
    // every row except platform 5, matching m_UseTrackToMenu.
    wiring->OnStartScenario();
    EXPECT_EQ(tracker->enabled(), !webgl);
    wiring->OnObservationStarted();
    EXPECT_EQ(logs.count("Starting Scenario"), 1u);
}

// Uses the same table through trenchRig. In contrast to the general wiring, activation must not
// log the completion message, hence the count of 0.
TEST_P(RigWiring, TrenchWiringHasNoRigForSteamVRAndIOS) {
    const WiringCase& c = GetParam();
    Fixture f(static_cast<Platform>(c.platform));
    LogCapture logs(f.world.log());
    std::map<std::string, Rig> rigs;
    TrenchingMultiplatformSetup* wiring = nullptr;
    build(f, wiring, rigs);
    auto* collapse = &f.scene.createObject("Collapse").addComponent<TrenchCollapse>();
    wiring->m_TrenchingCollapse = collapse;
    wiring->sceneObject().setActive(true);
    expectRig(rigs, c.trenchRig);
    const std::string want = c.trenchRig;
    EXPECT_EQ(collapse->m_Player.get(), want.empty() ? nullptr : rigs[want].root);
    EXPECT_EQ(context->m_UseTrackToMenu, c.platform != 5);
    EXPECT_EQ(logs.count("On OBservation Complete"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Platforms, RigWiring, ::testing::ValuesIn(kWiringCases));

// The wiring object is active from the start and gets its fields afterwards, so this test relies
// on the two handlers being called directly.
TEST(TrenchWiring, BrowserWalkingOnDuringObservationAndOffAfter) {
    Fixture f(Platform::WebGL);
    SceneObject& root = f.scene.createObject("WebGLRig");
    auto& walker = root.addComponent<FirstPersonController>();
    auto& cc = root.addComponent<CharacterController>();
    // Switched off first, so that the later check proves the start handler turned it on.
    walker.setEnabled(false);
    // The caster is not assigned to any field of the wiring, yet it must be disabled once the
    // observation is complete.
    auto& caster = f.scene.createObject("Caster").addComponent<FPSRaycaster>();
    SceneObject& points = f.scene.createObject("WarpPoints");
    auto& warp = f.scene.createObject("Warp").addComponent<WarpController>();
    warp.warpPointsParent = &points;
    auto& wiring = f.scene.createObject("Wiring").addComponent<TrenchingMultiplatformSetup>();
    wiring.m_MultiplatformSetup = f.setup;
    wiring.m_WarpController = &warp;
    wiring.m_WebGLContainer = &root;

    wiring.OnObservationStarted();
    EXPECT_TRUE(walker.enabled());
    EXPECT_FALSE(points.activeSelf());
    wiring.OnObservationComplete();
    EXPECT_FALSE(walker.enabled());
    EXPECT_FALSE(walker.cursorLocked);
    EXPECT_FALSE(cc.enabled());
    EXPECT_FALSE(caster.enabled());
}

// Repeats the browser sequence on the Quest. Warp points and caster must both keep their initial
// state, since the handlers may change them in the browser but not here.
TEST(TrenchWiring, HeadsetsIgnoreTheObservationHandlers) {
    Fixture f(Platform::Oculus_Quest);
    SceneObject& points = f.scene.createObject("WarpPoints");
    auto& warp = f.scene.createObject("Warp").addComponent<WarpController>();
    warp.warpPointsParent = &points;
    auto& caster = f.scene.createObject("Caster").addComponent<FPSRaycaster>();
    auto& wiring = f.scene.createObject("Wiring").addComponent<TrenchingMultiplatformSetup>();
    wiring.m_MultiplatformSetup = f.setup;
    wiring.m_WarpController = &warp;
    wiring.OnObservationStarted();
    wiring.OnObservationComplete();
    EXPECT_TRUE(points.activeSelf());
    EXPECT_TRUE(caster.enabled());
}

struct MouseCase {
    float x, y;
    bool inside;
};

class MouseInside : public ::testing::TestWithParam<MouseCase> {};

// The edge pixels belong to the outside. With a width of 1280 the columns run from 0 to 1279, so x
// = 1278 is still inside and x = 1279 is not; with a height of 720, y = 718 is inside and y = 719
// is not.
TEST_P(MouseInside, OutermostPixelsCountAsOutside) {
    World world;
    vrs::registerAllTypes();
    Scene& s = world.createScene("Main");
    auto& checker = s.createObject("Checker").addComponent<WebGLMouseChecker>();
    ScriptedInput in(world);
    in.moveMouseTo({GetParam().x, GetParam().y});
    world.step();
    EXPECT_EQ(checker.MouseScreenCheck(), GetParam().inside);
}

// The headless screen is 1280x720.
INSTANTIATE_TEST_SUITE_P(Positions, MouseInside,
                         ::testing::Values(MouseCase{0, 100, false}, MouseCase{1279, 100, false},
                                           MouseCase{1, 1, true}, MouseCase{1278, 718, true},
                                           MouseCase{100, 719, false}, MouseCase{100, 0, false},
                                           MouseCase{640, 360, true}));

} // namespace
