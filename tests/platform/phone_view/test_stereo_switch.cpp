// The phone's switch between stereo and the single view: its timelines in a module scene and in the
// stereo-choice scene, a failed XR start, the rig it sets up for each scene, the re-centring and the
// drag and motion of the single view, the launch button and the phone state.
#include "PhoneViewFixture.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/XRDevices.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "interaction/fades/Fader.h"
#include "platform/phone_view/CardboardMagicWindowController.h"
#include "platform/phone_view/CardboardMagicWindowToggle.h"
#include "platform/phone_view/CardboardVRLaunch.h"
#include "platform/phone_view/CardboardVRStateController.h"

#include <gtest/gtest.h>

#include <cmath>

using vrs::test::PhoneViewWorld;

namespace {

constexpr const char* kPhoneUI = "Players/PhonePlayer/Rotator/Head/PhoneUI";
constexpr const char* kVRCamUI = "Players/PhonePlayer/Rotator/Head/VRCamUI";

// The first frame at or after that many seconds of 0.02 s steps.
double frameAt(double seconds) {
    // A wait ends on a whole frame: 1.25 s is 62.5 steps, rounded up to 63, which gives 1.26 s.
    // The small subtraction keeps a quotient that lands a hair above a whole number, such as 25
    // steps for 0.5 s, from being rounded up to one frame more.
    return std::ceil(seconds / 0.02 - 1e-9) * 0.02;
}

// A world whose toggle came from the stereo-choice scene, now in the module scene "Module".
struct Switch : PhoneViewWorld {
    CardboardMagicWindowToggle* toggle = nullptr;
    // The toggle is created by the stereo-choice scene and outlives it, so that scene has to load
    // and step first. The module scene alone does not supply one, and the pointer kept here stays
    // usable after the second load.
    explicit Switch(bool stereo, const std::string& platform = "Cardboard") : PhoneViewWorld(platform) {
        load("ToggleStereo");
        world.step();
        toggle = CardboardMagicWindowToggle::Instance(world);
        // XR is started on the loader directly, not through SwitchStereo, so no switch is running
        // and no fade is pending when a test begins. It happens before "Module" loads because the
        // toggle sets up each rig for the mode in force at that moment.
        if (stereo) {
            auto& loader = engine::xrDevices(world).loader();
            loader.initializeLoader();
            loader.startSubsystems();
        }
        load("Module");
        stepFor(2.0); // past the controller's own re-centring and the scene's fade-in
    }
    // The three accessors look their object up afresh and dereference it unchecked, so they may be
    // used only while a scene with the phone rig is loaded.
    engine::Camera* camera() {
        return find("Players/PhonePlayer/Rotator/Head")->getComponent<engine::Camera>();
    }
    engine::Transform& rotator() { return find("Players/PhonePlayer/Rotator")->transform(); }
    engine::Transform& phoneCamera() { return find("Players/PhonePlayer/Rotator/Head")->transform(); }
};

} // namespace

TEST(StereoSwitch, LeavingStereoInAModuleFollowsItsTimeline) {
    Switch w(true);
    ASSERT_TRUE(w.toggle);
    EXPECT_FALSE(w.active(kPhoneUI));
    // Any value other than 60 would do: the reset to 60 can only be observed if the camera starts
    // from something else.
    w.camera()->fieldOfView = 90.0f;
    double t0 = w.now();
    w.toggle->SwitchStereo(false);
    std::optional<double> phoneUI, fov;
    // The active state and the field of view leave no message in the log, so the predicate notes
    // the first frame in which each has changed. It ends the stepping at the "rotator = " message,
    // the last event of the timeline.
    w.stepUntil([&] {
        if (!phoneUI && w.active(kPhoneUI)) phoneUI = w.now();
        if (!fov && w.camera()->fieldOfView == 60.0f) fov = w.now();
        return w.timeOf("rotator = ", t0).has_value();
    });
    EXPECT_NEAR(*w.timeOf("FadingOut", t0) - t0, 0.0, 1e-6);
    EXPECT_NEAR(*w.timeOf("XR stopped.", t0) - t0, frameAt(1.25), 1e-6);
    EXPECT_NEAR(*w.timeOf("XR deinitialized.", t0) - t0, frameAt(1.25), 1e-6);
    ASSERT_TRUE(phoneUI && fov);
    EXPECT_NEAR(*phoneUI - t0, frameAt(1.25), 1e-6);
    // The wait of 0.5 s starts in the frame in which XR stopped, so the two rounded times add up:
    // 1.26 + 0.50 = 1.76 s. The re-centring follows at 2.26 s and the fade-in at 3.26 s, both
    // counted from that same frame.
    EXPECT_NEAR(*fov - t0, frameAt(1.25) + frameAt(0.5), 1e-6);
    EXPECT_NEAR(*w.timeOf("reseting rotation by", t0) - t0, frameAt(1.25) + 1.0, 1e-6);
    EXPECT_NEAR(*w.timeOf("FadingIn", t0) - t0, frameAt(1.25) + 2.0, 1e-6);
    EXPECT_NEAR(*w.timeOf("rotator = ", t0) - t0, frameAt(1.25) + 2.0, 1e-6);
    EXPECT_FALSE(engine::xrDevices(w.world).enabled());
    EXPECT_FALSE(w.toggle->_isVrModeEnabled());
}

TEST(StereoSwitch, EnteringStereoInAModuleStartsXRAndHidesThePhoneControlsOnceItRuns) {
    Switch w(false);
    EXPECT_TRUE(w.active(kPhoneUI));
    double t0 = w.now();
    w.toggle->SwitchStereo(true);
    // XR reports that it has started at 1.28 s, so after 1.25 s the phone controls must still be
    // there. They go away when XR runs, not when the switch is asked for.
    w.stepFor(1.25);
    EXPECT_TRUE(w.active(kPhoneUI)) << "XR has not started yet";
    w.stepFor(3.0);
    double start = frameAt(1.25);
    EXPECT_NEAR(*w.timeOf("Initializing XR...", t0) - t0, start, 1e-6);
    // Starting takes one frame more than initializing, hence 1.26 + 0.02 = 1.28 s. The re-centring
    // and the fade-in are still counted from 1.26 s.
    EXPECT_NEAR(*w.timeOf("XR started.", t0) - t0, start + 0.02, 1e-6);
    EXPECT_FALSE(w.active(kPhoneUI));
    EXPECT_TRUE(engine::xrDevices(w.world).enabled());
    EXPECT_TRUE(w.toggle->_isVrModeEnabled());
    EXPECT_NEAR(*w.timeOf("reseting rotation by", t0) - t0, start + 1.0, 1e-6);
    EXPECT_NEAR(*w.timeOf("FadingIn", t0) - t0, start + 2.0, 1e-6);
}

TEST(StereoSwitch, AFailedXRStartStaysInTheSingleViewWithItsControlsAndFadesBackIn) {
    Switch w(false);
    // The outcome is set after the world is built and before the switch, so the failure falls in
    // the middle of a switch whose fade-out has already begun.
    engine::xrDevices(w.world).loader().setInitializeOutcome(false);
    double t0 = w.now();
    w.toggle->SwitchStereo(true);
    w.stepFor(4.0);
    EXPECT_TRUE(w.errorLogged("Initializing XR Failed."));
    EXPECT_FALSE(w.timeOf("XR started.", t0));
    EXPECT_TRUE(w.active(kPhoneUI));
    EXPECT_FALSE(w.toggle->_isVrModeEnabled());
    EXPECT_FALSE(engine::xrDevices(w.world).enabled());
    // The fade-in comes at 3.26 s, exactly as after a successful start. Without it a failed start
    // would leave the user looking at a faded-out screen.
    EXPECT_NEAR(*w.timeOf("FadingIn", t0) - t0, frameAt(1.25) + 2.0, 1e-6);
}

TEST(StereoSwitch, InTheStereoChoiceSceneItSwitchesWithoutFadesOrReCentring) {
    // The plain world is used here because Switch would move on to the module scene, where the
    // fades and the re-centring do take place.
    PhoneViewWorld w;
    w.load("ToggleStereo");
    w.stepFor(2.0);
    auto* toggle = CardboardMagicWindowToggle::Instance(w.world);
    ASSERT_TRUE(toggle);
    double t0 = w.now();
    toggle->SwitchStereo(true);
    // In a module the last event comes at 3.26 s, so after five seconds a missing message means
    // that the step was left out and is not merely late.
    w.stepFor(5.0);
    EXPECT_NEAR(*w.timeOf("Initializing XR...", t0) - t0, frameAt(1.25), 1e-6);
    EXPECT_TRUE(w.timeOf("XR started.", t0));
    // Searching from t0 leaves out the scene's own fade-in, which was over before the switch was
    // asked for.
    for (const char* absent : {"FadingOut", "FadingIn", "reseting rotation by", "rotator = "})
        EXPECT_FALSE(w.timeOf(absent, t0)) << absent;
    // The scene's own phone controls stay as the scene set them.
    EXPECT_FALSE(w.active(kPhoneUI));
    EXPECT_FALSE(w.active(kVRCamUI));
}

TEST(StereoSwitch, ASwitchAskedWhileOneRunsIsLeftOut) {
    Switch w(false);
    double t0 = w.now();
    w.toggle->SwitchStereo(true);
    // The first switch is still in its 1.25 s wait, with XR not yet initialized. One request
    // repeats it and the other contradicts it, and both have to be dropped.
    w.stepFor(0.5);
    w.toggle->SwitchStereo(true);
    w.toggle->SwitchStereo(false);
    // The first switch fades back in at 3.26 s. A request that had merely been put off until then
    // would show up as a second "FadingOut" within the 4.5 s covered here.
    w.stepFor(4.0);
    EXPECT_EQ(w.count("Initializing XR...", t0), 1);
    EXPECT_EQ(w.count("Stopping XR...", t0), 0);
    EXPECT_EQ(w.count("FadingOut", t0), 1);
    EXPECT_TRUE(w.toggle->_isVrModeEnabled());
}

TEST(StereoSwitch, EachLoadedSceneGetsItsPhoneControlsForTheModeItIsIn) {
    for (bool stereo : {false, true}) {
        Switch w(stereo);
        // Only the phone controls depend on the mode: they show in the single view and are hidden
        // in stereo. VRCamUI stays active in both.
        EXPECT_EQ(w.active(kPhoneUI), !stereo);
        EXPECT_TRUE(w.active(kVRCamUI));
        // The toggle came from an earlier scene, so these references cannot have been set there;
        // they are filled in for the rig of the scene just loaded. The camera, the fader and the
        // window controller must all belong to this rig, since a switch works on them.
        EXPECT_TRUE(w.toggle->rotator);
        EXPECT_EQ(w.toggle->cam.get(), w.camera());
        EXPECT_EQ(w.toggle->fader.get(),
                  w.find("Players/PhonePlayer/Rotator/Fade/Screen")->getComponent<Fader>());
        auto* controller =
            w.find("Players/PhonePlayer/WindowController")->getComponent<CardboardMagicWindowController>();
        EXPECT_EQ(w.toggle->cardboardWindowController.get(), controller);
        EXPECT_EQ(controller->cardboardCameraObject.get(), w.find("Players/PhonePlayer/Rotator/Head"));
        EXPECT_TRUE(
            w.timeOf("Cardboard Window Controller: WindowController (CardboardMagicWindowController)"));
    }
}

TEST(StereoSwitch, ARigWithoutItsRotatorOrItsControllerSlotIsLeftAloneAndSaysSo) {
    struct Case {
        const char* name;
        const char* players;
        const char* said;
        bool error;
    };
    // Each rig breaks one condition. In the first, child 1 exists but the first child is "Body",
    // which is logged as an ordinary message. In the second, "Rotator" comes first but is the only
    // child; its own children A and B do not count as the player's child 1, and this is logged as
    // an error.
    const Case cases[] = {
        {"no Rotator", R"({"name": "PhonePlayer", "children": [{"name": "Body"}, {"name": "Controller"}]})",
         "has no \"Rotator\" as its first child", false},
        {"one child",
         R"({"name": "PhonePlayer", "children": [{"name": "Rotator", "children": [{"name": "A"}, {"name": "B"}]}]})",
         "has no child 1 for its window controller", true},
    };
    for (const Case& c : cases) {
        PhoneViewWorld w;
        w.load("ToggleStereo");
        w.world.step();
        auto* toggle = CardboardMagicWindowToggle::Instance(w.world);
        // The text opens the object list with the platform set-up and a trailing comma, so the
        // case's player becomes the second object and the closing brackets end the scene. The
        // set-up refers to "PhonePlayer" at the root, and each case has to use that name.
        w.memory->files["odd.scene.json"] = std::string(R"({"objects": [
          {"name": "Setup", "components": [{"type": "MultiplatformSetup", "m_DesiredPlatform": {"asset": "platform/Platform.json"},
            "m_CardboardPlatform": {"m_PlatformObjects": [{"ref": "PhonePlayer"}]}}]},)") +
                                            c.players + "]}";
        engine::SceneManager::of(w.world).registerScene("Odd", w.memory, "odd.scene.json");
        w.load("Odd");
        // Nothing has stepped since the load, so the toggle examines the rig during the load
        // itself.
        EXPECT_FALSE(toggle->rotator) << c.name;
        EXPECT_TRUE(w.timeOf(c.said)) << c.name;
        EXPECT_EQ(w.errorLogged(c.said), c.error) << c.name;
        // The world has to go on stepping with the rotator reference left empty.
        w.stepFor(1.0);
    }
}

TEST(StereoSwitch, ReCentringTurnsTheRotatorAgainstTheCamerasYaw) {
    Switch w(false);
    // The rotator's 75 degrees are replaced, not adjusted: the camera's local yaw of 30 gives -30,
    // read back as 330. Subtracting from the old angle would have given 45. Rotator and camera
    // together then come to -30 + 30 = 0, straight ahead.
    w.phoneCamera().setLocalEulerAngles({0, 30, 0});
    w.rotator().setLocalEulerAngles({0, 75, 0});
    CardboardMagicWindowController::RecenterView(w.rotator(), w.phoneCamera());
    EXPECT_TRUE(w.timeOf("reseting rotation by -30 degrees"));
    EXPECT_NEAR(w.rotator().localEulerAngles().y, 330.0f, 1e-3f);
    // The camera now faces the rig's forward direction.
    glm::vec3 forward = w.phoneCamera().forward();
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
}

TEST(StereoSwitch, InTheSingleViewOneFingerTurnsTheRotatorAndTwoDoNothing) {
    struct Case {
        const char* name;
        int fingers;
        bool stereo;
        float turn; // degrees about the rotator's vertical axis
    };
    for (const Case& c : {Case{"one finger", 1, false, -10.0f}, Case{"two fingers", 2, false, 0.0f},
                          Case{"in stereo", 1, true, 0.0f}}) {
        Switch w(c.stereo);
        engine::ScriptedInput in(w.world);
        glm::quat before = w.rotator().localRotation();
        // The first frame puts the fingers down and the second moves them, because a drag needs an
        // earlier position to be measured against. Every finger moves 50 units to the right, and
        // one finger turns the rotator by -10 degrees, a fifth of a degree per unit in the
        // opposite direction.
        for (int f = 0; f < c.fingers; ++f)
            in.touch(f, {100.0f + 40.0f * f, 300.0f});
        w.world.step();
        for (int f = 0; f < c.fingers; ++f)
            in.touch(f, {150.0f + 40.0f * f, 300.0f});
        w.world.step();
        glm::quat expected = before * glm::angleAxis(glm::radians(c.turn), glm::vec3(0, 1, 0));
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(w.rotator().localRotation(), expected)), 1.0f, 1e-6f) << c.name;
    }
}

TEST(StereoSwitch, InTheSingleViewThePhonesMotionTurnsThePhoneCamera) {
    Switch w(false);
    engine::ScriptedInput in(w.world);
    // The turn is about a slanted axis so that x, y and z all take part; with a turn about a
    // single axis, a wrong order or a swapped axis could go unnoticed.
    glm::quat attitude = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    in.setGyro(attitude);
    w.world.step();
    ASSERT_TRUE(engine::input(w.world).gyro().enabled) << "the phone state turns the gyroscope on";
    // Quaternion products depend on their order: the attitude sits between a fixed rotation on its
    // left and a half turn about z on its right.
    glm::quat expected = engine::quatFromEuler({90, 180, 0}) * attitude * engine::quatFromEuler({0, 0, 180});
    EXPECT_NEAR(std::abs(glm::dot(w.phoneCamera().localRotation(), expected)), 1.0f, 1e-6f);
}

TEST(StereoSwitch, TheToggleIsOnePerWorldAndItsHandlerGoesWithIt) {
    PhoneViewWorld w;
    w.load("ToggleStereo");
    w.world.step();
    auto* first = CardboardMagicWindowToggle::Instance(w.world);
    // The second load brings the scene's own toggle and phone state again. After a step the first
    // toggle must still be the instance, and one object of each type must remain.
    w.load("ToggleStereo");
    w.world.step();
    EXPECT_EQ(CardboardMagicWindowToggle::Instance(w.world), first);
    EXPECT_EQ(w.world.findAll<CardboardMagicWindowToggle>(true).size(), 1u);
    EXPECT_EQ(w.world.findAll<CardboardVRStateController>(true).size(), 1u);
    // This count is the baseline. With the toggle destroyed, loading a scene with a full phone rig
    // must not add another message; a handler left behind would still react to the load.
    int configured = w.count("Cardboard Window Controller:");
    w.world.destroy(first->sceneObject());
    w.world.step();
    w.load("Module");
    w.world.step();
    EXPECT_EQ(w.count("Cardboard Window Controller:"), configured);
}

TEST(CardboardVRLaunch, LaunchesTheWaitingContentAndHidesItsButton) {
    struct Case {
        const char* name;
        bool launchCode;
        const char* scene;
        double after;
    };
    // The delays are the reverse of those in the stereo-choice scene: here the launch code takes
    // four seconds and the library module two.
    for (const Case& c :
         {Case{"launch code", true, "Vid360LaunchCode", 4.0}, Case{"library", false, "Vid2D", 2.0}}) {
        PhoneViewWorld w;
        if (c.launchCode) {
            w.store().cameFromLaunchCode = true;
            w.store().isVid360 = true;
            w.store().launchCodeVideoName = "walkaround360.webm";
        } else {
            w.selectLibraryModule();
        }
        w.load("CardboardAcceptScreen");
        w.world.step();
        auto* launch = w.find("Launch")->getComponent<CardboardVRLaunch>();
        double pressed = w.now();
        launch->LaunchWrapper();
        // The second press comes in the same frame as the first. The single "True" or "False"
        // message counted at the end shows that only one launch began.
        launch->LaunchWrapper();
        // No step has run yet, so the indicator and the button change within the press, long
        // before the scene loads.
        EXPECT_TRUE(w.active("WorldCanvas/Loading")) << c.name;
        EXPECT_FALSE(w.active("WorldCanvas/LaunchButton")) << c.name;
        EXPECT_TRUE(w.timeOf(c.launchCode ? "True" : "False", pressed)) << c.name;
        auto loaded = w.stepUntil([&] { return w.activeScene() == c.scene; });
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_NEAR(*loaded - pressed, c.after, 1e-6) << c.name;
        EXPECT_EQ(w.count("hit came from launch code"), c.launchCode ? 1 : 0) << c.name;
        EXPECT_EQ(w.count(c.launchCode ? "True" : "False", pressed), 1) << c.name << ": one launch";
    }
}

TEST(CardboardVRLaunch, WithNothingToLaunchThePressChangesNothing) {
    PhoneViewWorld w;
    w.load("CardboardAcceptScreen");
    w.world.step();
    w.find("Launch")->getComponent<CardboardVRLaunch>()->LaunchWrapper();
    // The slowest launch takes four seconds, so five are enough to see that none has begun.
    w.stepFor(5.0);
    EXPECT_TRUE(w.errorLogged("there is nothing to launch"));
    EXPECT_EQ(w.activeScene(), "CardboardAcceptScreen");
    EXPECT_TRUE(w.active("WorldCanvas/LaunchButton"));
}

TEST(PhoneState, SetsTheScreenOnceAndSurvivesSceneLoads) {
    PhoneViewWorld w;
    w.load("ToggleStereo");
    w.world.step();
    auto& screen = engine::Screen::of(w.world);
    EXPECT_EQ(screen.sleepTimeout, engine::Screen::kNeverSleep);
    EXPECT_FLOAT_EQ(screen.brightness, 1.0f);
    EXPECT_EQ(screen.vSyncCount, 0);
    EXPECT_EQ(screen.targetFrameRate, 90);
    EXPECT_TRUE(engine::input(w.world).gyro().enabled);
    auto* state = w.world.findFirst<CardboardVRStateController>();
    ASSERT_TRUE(state);
    // A single-mode load replaces the scenes that are not persistent, so the phone state has to
    // live in a persistent one to outlast "ToggleStereo".
    EXPECT_TRUE(state->sceneObject().scene()->isPersistent());
}

TEST(PhoneState, TheInitializerUnloadsTheDeviceAndTurnsXROff) {
    PhoneViewWorld w;
    auto& settings = engine::xrDevices(w.world).settings();
    settings.loadDeviceByName("cardboard");
    w.world.step();
    // XR is switched on first and checked, so that the result at the end is a change made by the
    // initializer and not the starting state.
    settings.setEnabled(true);
    ASSERT_TRUE(engine::xrDevices(w.world).enabled());
    auto& scene = w.world.createScene("Start");
    scene.createObject("Init").addComponent<CardboardInitializer>();
    w.world.steps(2);
    EXPECT_EQ(settings.loadedDeviceName(), "");
    EXPECT_FALSE(engine::xrDevices(w.world).enabled());
}
