/*
 * Exercises InputManager's static queries, events, single-instance rule and gaze switch-off, then
 * the editor controller input, the control scheme record, and the polling and map handling of
 * InputManagerV2. The static calls take the world, so a test that needs one builds its own
 * ControllerScene and finds only its own manager. Components are added and wired first, finish()
 * ends the load, and the test then drives them by direct calls or by world steps. Scripted device
 * changes take effect in the input pass of the next step.
 */
#include "ControllerFixture.h"

#include "engine/data/JsonRecord.h"
#include "engine/io/Log.h"
#include "engine/render/Screen.h"
#include "interaction/gaze/Reticle.h"
#include "interaction/gaze/VREyeRaycaster.h"
#include "interaction/gaze/VRInput.h"
#include "interaction/pointers/ControlScheme.h"
#include "interaction/pointers/EditorControllerInput.h"
#include "interaction/pointers/InputManagerV2.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace engine;
using Veyrig::InputManager;
using vrs::test::ControllerScene;

namespace {

// The head camera with the gaze parts the check switches off.
struct GazeHead {
    SceneObject* cam = nullptr;
    VRInput* input = nullptr;
    VREyeRaycaster* caster = nullptr;
    SceneObject* reticle = nullptr;
    explicit GazeHead(ControllerScene& s) {
        cam = &s.object("Head");
        input = &cam->addComponent<VRInput>();
        // The reticle is a child object of its own, because it is switched off as a whole object,
        // while the input and the raycaster are switched off as components of the head.
        reticle = &s.object("Reticle", cam);
        auto& r = reticle->addComponent<Reticle>();
        r.m_ReticleTransform = reticle;
        r.m_Camera = cam;
        caster = &cam->addComponent<VREyeRaycaster>();
        caster->m_Camera = cam;
        caster->m_VrInput = input;
        caster->m_Reticle = &r;
    }
    // True only while all three parts are on. Its negation therefore needs just one part off,
    // which is why the cadence test also checks the parts one by one.
    bool gazeOn() const { return input->enabled() && caster->enabled() && reticle->activeSelf(); }
    void switchOn() {
        input->setEnabled(true);
        caster->setEnabled(true);
        reticle->setActive(true);
    }
};

// The call number counts from 1 and names the call whose effect is tested.
struct CadenceCase {
    int call;
    bool checks;
};

class ControllerCheckCadence : public ::testing::TestWithParam<CadenceCase> {};

// The counter starts at the rate: the first call checks, then every 750th.
TEST_P(ControllerCheckCadence, OnlyTheFirstAndEvery750thCallSwitchTheGazeOff) {
    ControllerScene s;
    GazeHead head(s);
    auto& m = s.object("Input").addComponent<InputManager>();
    m.MainCam = head.cam;
    m.currentController = Veyrig::Controller::TouchController;
    s.finish();
    // Makes the earlier calls and turns the gaze on again after each, so a gaze found off at the
    // end was switched off by the last call alone. For call 1 the loop does not run.
    for (int i = 1; i < GetParam().call; ++i) {
        m.ControllerCheck();
        head.switchOn();
    }
    m.ControllerCheck();
    EXPECT_EQ(!head.gazeOn(), GetParam().checks);
    if (GetParam().checks) {
        EXPECT_FALSE(head.input->enabled());
        EXPECT_FALSE(head.caster->enabled());
        EXPECT_FALSE(head.reticle->activeSelf());
    }
}

// Checks fall on 1, 751 and 1501, that is 1 + 750 k. Calls 2 and 750 lie just inside the gap on
// either side.
INSTANTIATE_TEST_SUITE_P(InputManager, ControllerCheckCadence,
                         ::testing::Values(CadenceCase{1, true}, CadenceCase{2, false},
                                           CadenceCase{750, false}, CadenceCase{751, true},
                                           CadenceCase{1501, true}),
                         [](const auto& info) { return "call" + std::to_string(info.param.call); });

TEST(InputManagerTest, TheCheckLeavesTheGazeOnWithoutAHandController) {
    // A touchpad counts like no controller at all here: the user still aims by gaze.
    for (auto c : {Veyrig::Controller::None, Veyrig::Controller::Touchpad}) {
        ControllerScene s;
        GazeHead head(s);
        auto& m = s.object("Input").addComponent<InputManager>();
        m.MainCam = head.cam;
        m.currentController = c;
        s.finish();
        m.ControllerCheck();
        EXPECT_TRUE(head.gazeOn());
        // The counter starts at the rate, so 0 shows that the check did run and reset it. The gaze
        // stayed on because of the controller kind, not because the call was skipped.
        EXPECT_EQ(m.checkCounter, 0);
    }
}

TEST(InputManagerTest, WithoutAManagerTheQueriesAnswerNeutralValuesAndNothingIsRaised) {
    ControllerScene s;
    auto controller = s.controller(); // a backend alone answers nothing without a manager
    // A turn away from identity makes the difference visible: the identity expected below cannot
    // have come from this backend.
    controller->orientation = glm::angleAxis(1.0f, glm::vec3(1, 0, 0));
    int raised = 0;
    InputManager::OnControllerInputUpdated(s.world).add([&] { ++raised; });
    InputManager::OnPostControllerInputUpdated(s.world).add([&] { ++raised; });
    s.finish();
    // With a manager these three steps would raise both events, so the zero count at the end is
    // meaningful.
    s.world.steps(3);
    EXPECT_EQ(InputManager::Instance(s.world), nullptr);
    EXPECT_EQ(InputManager::CurrentController(s.world), Veyrig::Controller::None);
    EXPECT_EQ(InputManager::CurrentHand(s.world), Veyrig::Handedness::None);
    EXPECT_EQ(InputManager::ControllerBatteryLevel(s.world), Veyrig::ControllerBatteryLevel::Unknown);
    EXPECT_EQ(InputManager::ControlScheme(s.world), nullptr);
    EXPECT_FALSE(InputManager::isUsingController(s.world));
    EXPECT_EQ(InputManager::Orientation(s.world), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(InputManager::Gyro(s.world), glm::vec3(0));
    EXPECT_EQ(InputManager::Acceleration(s.world), glm::vec3(0));
    EXPECT_EQ(InputManager::TouchPos(s.world), glm::vec2(0));
    EXPECT_FALSE(InputManager::GetInput(s.world, Veyrig::InputMethod::Button1));
    auto data = InputManager::GetDaydreamControllerVisualData(s.world);
    EXPECT_EQ(data.batteryLevel, Veyrig::ControllerBatteryLevel::Unknown);
    EXPECT_FALSE(data.clickButton || data.appButton || data.homeButton || data.touching);
    EXPECT_EQ(raised, 0);
}

TEST(InputManagerTest, TheManagerAnswersItsSceneValuesAndNeutralMotion) {
    ControllerScene s;
    auto& m = s.object("Input").addComponent<InputManager>();
    m.currentController = Veyrig::Controller::TouchController;
    m.currentHand = Veyrig::Handedness::Left;
    m.controllerBatteryLevel = Veyrig::ControllerBatteryLevel::Medium;
    m.controlScheme = std::make_shared<Veyrig::ControlScheme>();
    s.finish();
    EXPECT_EQ(InputManager::Instance(s.world), &m);
    EXPECT_EQ(InputManager::CurrentController(s.world), Veyrig::Controller::TouchController);
    EXPECT_TRUE(InputManager::isUsingController(s.world));
    EXPECT_EQ(InputManager::CurrentHand(s.world), Veyrig::Handedness::Left);
    EXPECT_EQ(InputManager::ControllerBatteryLevel(s.world), Veyrig::ControllerBatteryLevel::Medium);
    // Compares shared pointers, so the query must return the very asset set on the manager and not
    // an equal one.
    EXPECT_EQ(InputManager::ControlScheme(s.world), m.controlScheme);
    // No backend is attached in this test, so the motion queries fall back to identity and zero
    // although a manager exists.
    EXPECT_EQ(InputManager::Orientation(s.world), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(InputManager::Gyro(s.world), glm::vec3(0));
}

TEST(InputManagerTest, CreationHidesBothTouchpadControllerModels) {
    ControllerScene s;
    auto& gear = s.object("GearVR");
    auto& daydream = s.object("Daydream");
    auto& m = s.object("Input").addComponent<InputManager>();
    m.gearVRController = &gear;
    m.daydreamController = &daydream;
    // Ending the load is enough to hide the models; no frame runs before the checks.
    s.finish();
    EXPECT_FALSE(gear.activeSelf());
    EXPECT_FALSE(daydream.activeSelf());
}

// Records whether the late updates of the frame had run when the after-frame event came.
class LateProbe : public Component {
public:
    int lateUpdates = 0;

protected:
    void lateUpdate() override { ++lateUpdates; }
};

TEST(InputManagerTest, OneEventPerPhysicsStepAndOneAfterTheLateUpdatesOfEachFrame) {
    ControllerScene s;
    s.object("Input").addComponent<InputManager>();
    auto& probe = s.object("Probe").addComponent<LateProbe>();
    s.finish();
    int steps = 0;
    std::vector<int> lateSeen;
    InputManager::OnControllerInputUpdated(s.world).add([&] { ++steps; });
    // Stores the probe's count at the moment of the event. Were the event raised before the late
    // updates, the stored number would be one behind the count read after the frame.
    InputManager::OnPostControllerInputUpdated(s.world).add([&] { lateSeen.push_back(probe.lateUpdates); });
    s.world.step();
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(lateSeen.size(), 1u);
    EXPECT_EQ(lateSeen[0], probe.lateUpdates);
    // A frame of three physics steps.
    s.world.frame(secondsToTicks(0.06));
    // 0.06 s holds three steps of 0.02 s, so the step event goes from 1 to 4, while the
    // after-frame event comes only once more.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(lateSeen.size(), 2u);
    EXPECT_EQ(lateSeen.back(), probe.lateUpdates);
}

TEST(InputManagerTest, ASecondManagerRemovesItselfAndTheNextOneTakesOverOnceTheFirstIsGone) {
    ControllerScene s;
    auto& first = s.object("First").addComponent<InputManager>();
    auto& secondObject = s.object("Second");
    secondObject.addComponent<InputManager>();
    s.finish();
    int steps = 0;
    InputManager::OnControllerInputUpdated(s.world).add([&] { ++steps; });
    s.world.step();
    EXPECT_EQ(InputManager::Instance(s.world), &first);
    EXPECT_EQ(steps, 1) << "the copy raised the event as well";
    // Only the surplus component goes; the object that carried it remains and can still be asked.
    EXPECT_EQ(secondObject.getComponent<InputManager>(), nullptr);

    // Unloading the scene destroys the first manager, so the instance must be null before another
    // scene supplies a new one. A stale instance would make the third manager remove itself as a
    // copy.
    s.world.unloadSceneNow(*s.scene);
    EXPECT_EQ(InputManager::Instance(s.world), nullptr);
    auto& next = s.world.createScene("Next");
    s.world.beginLoad();
    auto& third = next.createObject("Third").addComponent<InputManager>();
    s.world.endLoad(next.rootObjects());
    EXPECT_EQ(InputManager::Instance(s.world), &third);
}

TEST(InputManagerTest, ABackendAnswersThroughTheManager) {
    ControllerScene s;
    s.object("Input").addComponent<InputManager>();
    auto c = s.controller();
    c->orientation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    c->gyro = {1, 2, 3};
    c->touch = {0.5f, -0.5f};
    s.finish();
    EXPECT_EQ(InputManager::Orientation(s.world), c->orientation);
    EXPECT_EQ(InputManager::Gyro(s.world), c->gyro);
    EXPECT_EQ(InputManager::TouchPos(s.world), c->touch);
}

// Pairs the value written to the field with the one expected from TouchPos().
struct TouchCase {
    glm::vec2 set, read;
};

TEST(EditorControllerInputTest, TouchPositionIsClampedPerAxisAndTheRotationComesFromEulerAngles) {
    ControllerScene s;
    auto& e = s.object("Editor").addComponent<Veyrig::EditorControllerInput>();
    s.finish();
    for (const TouchCase& c : {TouchCase{{3, -0.5f}, {1, -0.5f}}, TouchCase{{-2, 7}, {-1, 1}},
                               TouchCase{{0.25f, -1}, {0.25f, -1}}, TouchCase{{-1.0001f, 0}, {-1, 0}}}) {
        // Each axis is limited to -1..1 by itself, without regard to the vector's length: (-2, 7)
        // reads as (-1, 1), whose length is above 1.
        e.touchPos = c.set;
        EXPECT_EQ(e.TouchPos(), c.read) << c.set.x << ", " << c.set.y;
    }
    e.controllerRotation = {0, 90, 0};
    // A yaw of 90 degrees turns forward, +Z, into +X, which fixes both the unit and the direction
    // of the rotation.
    const glm::vec3 f = e.Orientation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    EXPECT_EQ(e.button1, KeyCode::Mouse0);
    EXPECT_EQ(e.swipeLeft, KeyCode::LeftArrow);
}

TEST(ControlSchemeTest, TheAssetNamesAnInputMethodPerSlotAndWritesThemBackInTheirOrder) {
    // This test builds no scene, so it registers the types itself before the record is read by
    // field name.
    vrs::registerAllTypes();
    Veyrig::ControlScheme scheme;
    std::string error;
    ASSERT_TRUE(readRecord(scheme,
                           R"({"daydreamController": {"appbutton": "Button2", "interactButton": "SwipeUp"},
                                   "gearVRTouchController": {"trigger": "Button3Down", "swipeLeft": 11}})",
                           &error))
        << error;
    EXPECT_EQ(scheme.daydreamController.appbutton, Veyrig::InputMethod::Button2);
    EXPECT_EQ(scheme.daydreamController.interactButton, Veyrig::InputMethod::SwipeUp);
    EXPECT_EQ(scheme.gearVRTouchController.trigger, Veyrig::InputMethod::Button3Down);
    // The asset gave this slot as the number 11 instead of a name, so both forms must be accepted
    // for an input method.
    EXPECT_EQ(scheme.gearVRTouchController.swipeLeft, Veyrig::InputMethod::SwipeLeft);
    Json out;
    recordToJson(scheme, out);
    std::vector<std::string> keys;
    for (auto& [k, v] : out["daydreamController"].items())
        keys.push_back(k);
    // All fourteen slots are written, although the asset named only two of them for this
    // controller. The indices below pin their order.
    ASSERT_EQ(keys.size(), 14u);
    EXPECT_EQ(keys[0], "appbutton");
    EXPECT_EQ(keys[3], "touchpadClick");
    EXPECT_EQ(keys[13], "interactButton");
    // The value is written back as a name, not as a number.
    EXPECT_EQ(out["daydreamController"]["appbutton"], "Button2");
}

// A poller with scripted hand devices that logs the events it raises. The handlers capture this,
// so the rig must not be moved once built.
struct V2 {
    ControllerScene s;
    InputManagerV2* m = nullptr;
    std::vector<std::string> events;
    explicit V2(XRCharacteristics wanted = XRCharacteristics::HeldInHand, bool connectBoth = true) {
        s.in.connect(XRNode::LeftHand, true);
        if (connectBoth) s.in.connect(XRNode::RightHand, true);
        m = &s.object("Poller").addComponent<InputManagerV2>();
        // The characteristics select the devices to poll: HeldInHand alone takes both hands, and
        // adding Left or Right narrows the list to one.
        m->deviceCharacteristic = wanted;
        m->OnPressTrigger.add([this] { events.push_back("trigger"); });
        m->OnPressGrip.add([this] { events.push_back("grip"); });
        m->OnPressPrimaryReceiverPlacement.add([this] { events.push_back("primary"); });
        m->OnPressSecondaryReceiverPlacement.add([this] { events.push_back("secondary"); });
        m->OnReleaseGrip.add([this] { events.push_back("release grip"); });
        s.world.step(); // the devices connect in the next input pass
        // The load ends only after the devices are connected, so the poller can find them when it
        // starts.
        s.finish();
    }
    // Trigger and grip are analogue and go to 1 or 0, while the others are plain buttons. The step
    // at the end matters: the poller sees state per frame, so a press and release without a frame
    // between them would go unnoticed.
    void press(XRNode n, XRButton b, bool down) {
        if (b == XRButton::Trigger)
            s.in.setTrigger(n, down ? 1.0f : 0.0f);
        else if (b == XRButton::Grip)
            s.in.setGrip(n, down ? 1.0f : 0.0f);
        else
            s.in.setButton(n, b, down);
        s.world.step();
    }
};

TEST(InputManagerV2Test, APressHeldAcrossSetStartRaisesNothingUntilItIsPressedAgain) {
    V2 v(XRCharacteristics::HeldInHand | XRCharacteristics::Right);
    v.press(XRNode::RightHand, XRButton::Trigger, true);
    // Before SetStart the press is recorded in the flag but raises no event.
    EXPECT_TRUE(v.m->triggerPressed);
    // The flag stays true across SetStart, so the held trigger does not look like a new press
    // during the ten steps. Clearing it here would raise an event for a press made before the
    // start.
    v.m->SetStart();
    v.s.world.steps(10);
    EXPECT_TRUE(v.events.empty());
    v.press(XRNode::RightHand, XRButton::Trigger, false);
    EXPECT_FALSE(v.m->triggerPressed);
    v.press(XRNode::RightHand, XRButton::Trigger, true);
    // Holding the button for five more frames must not repeat the event.
    v.s.world.steps(5);
    EXPECT_EQ(v.events, (std::vector<std::string>{"trigger"}));
}

TEST(InputManagerV2Test, EachButtonRaisesItsOwnEventAndTheGripReleaseIsRaisedEvenBeforeSetStart) {
    V2 v(XRCharacteristics::HeldInHand | XRCharacteristics::Left);
    v.press(XRNode::LeftHand, XRButton::Grip, true);
    v.press(XRNode::LeftHand, XRButton::Grip, false);
    // The grip press before SetStart is silent, and only its release is reported.
    EXPECT_EQ(v.events, (std::vector<std::string>{"release grip"}));
    v.m->SetStart();
    for (XRButton b : {XRButton::Primary, XRButton::Secondary, XRButton::Grip, XRButton::Trigger}) {
        v.press(XRNode::LeftHand, b, true);
        v.press(XRNode::LeftHand, b, false);
    }
    // Of the four buttons only the grip has a release event, so it adds two entries and the others
    // one each.
    EXPECT_EQ(v.events, (std::vector<std::string>{"release grip", "primary", "secondary", "grip",
                                                  "release grip", "trigger"}));
}

TEST(InputManagerV2Test, TheFlagsAreSharedSoWithTwoDevicesTheLaterOneDecidesWithinAFrame) {
    V2 v; // both hands: left listed first, right after it
    ASSERT_EQ(v.m->inputDevices.size(), 2u);
    v.m->SetStart();
    // Held on the left only: the right clears the flag each frame, so the left presses anew.
    v.press(XRNode::LeftHand, XRButton::Trigger, true);
    // press() has already run one frame, so these two make three frames and three events.
    v.s.world.steps(2);
    EXPECT_EQ(v.events, (std::vector<std::string>{"trigger", "trigger", "trigger"}));
    // The right hand is polled last and is not pressed, so the shared flag ends the frame cleared.
    EXPECT_FALSE(v.m->triggerPressed);
    v.events.clear();
    // Held on both: one press.
    v.press(XRNode::RightHand, XRButton::Trigger, true);
    // The left hand finds the flag cleared, raises the event and sets it. The right hand then
    // finds it set and stays silent, and since nobody clears it, later frames raise nothing.
    v.s.world.steps(3);
    EXPECT_EQ(v.events, (std::vector<std::string>{"trigger"}));
}

TEST(InputManagerV2Test, AControllerThatReconnectsIsPolledAgain) {
    V2 v(XRCharacteristics::HeldInHand | XRCharacteristics::Left);
    v.m->SetStart();
    // The right hand is connected too, but the wanted characteristics leave it out.
    ASSERT_EQ(v.m->inputDevices, (std::vector<XRNode>{XRNode::LeftHand}));
    v.s.in.connect(XRNode::LeftHand, false);
    v.s.world.steps(2);
    EXPECT_TRUE(v.m->inputDevices.empty());
    v.s.in.connect(XRNode::LeftHand, true);
    // The reconnection and the press arrive in the same step, so the device must be listed again
    // and polled within that frame. SetStart is not called again and still holds.
    v.press(XRNode::LeftHand, XRButton::Primary, true);
    EXPECT_EQ(v.events, (std::vector<std::string>{"primary"}));
}

TEST(InputManagerV2Test, CreationRaisesTheEyeTextureScale) {
    V2 v;
    EXPECT_FLOAT_EQ(XRSettings::of(v.s.world).eyeTextureResolutionScale, 1.8f);
}

// The two distances used lie on either side of the limit below which the map is pushed away.
struct MapCase {
    float landsAt; // metres from the camera after the re-parenting
    bool pushed;
};

class OpenMap : public ::testing::TestWithParam<MapCase> {};

// The map lands at (0, 0, 2) of its closed parent; a parent placed so that this is landsAt from the
// camera decides the push.
TEST_P(OpenMap, ACloseMapIsPushedOneMetreFurtherAndFacesTheCameraYaw) {
    ControllerScene s;
    auto& cam = s.object("Camera");
    cam.transform().setPosition({0, 1.6f, 0});
    // Pitch and roll are set as well as yaw, so the test can show that the map takes over only the
    // 30 degrees of yaw.
    cam.transform().setEulerAngles({20, 30, 5});
    auto& scaler = s.object("UIScaler");
    // For 1.2 the parent stands at z = -0.8, so the map's local z of 2 lands at 1.2. The parent
    // has the camera's height and the camera is at z = 0, so that is also the distance.
    scaler.transform().setPosition({0, 1.6f, GetParam().landsAt - 2.0f});
    auto& world = s.object("WorldCanvas");
    auto& map = s.object("Map", &scaler);
    // The map starts tilted, so the zero angles expected later must come from OpenMap.
    map.transform().setLocalEulerAngles({30, 0, 10});
    map.setActive(false);
    auto& m = s.object("Poller").addComponent<InputManagerV2>();
    m.map = &map;
    m.worldCanvas = &world;
    m.mainCam = &cam;
    m.uiScaler = &scaler;
    s.finish();
    LogCapture log(s.world.log());
    m.OpenMap();
    EXPECT_TRUE(map.activeSelf());
    EXPECT_EQ(map.transform().parent(), &world.transform());
    EXPECT_TRUE(log.contains("DSB Reparenting"));
    EXPECT_TRUE(log.contains(fmt::format("distance: {:.7g}", GetParam().landsAt)));
    // The logged distance is the one before the push: 1.2 is logged and the map ends at 2.2,
    // whereas 2.0 is logged and stays 2.0.
    const float z = GetParam().landsAt + (GetParam().pushed ? 1.0f : 0.0f);
    EXPECT_NEAR(map.transform().position().z, z, 1e-4f);
    const glm::vec3 e = map.transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    // A roll reported as 360 degrees counts as 0.
    EXPECT_NEAR(std::fmod(e.z, 360.0f), 0.0f, 1e-3f);

    // Closing gives the map back to its old parent at local (0, 0, 2), which also undoes the push,
    // so the metre does not carry over to the next opening.
    m.CloseMap();
    EXPECT_FALSE(map.activeSelf());
    EXPECT_EQ(map.transform().parent(), &scaler.transform());
    EXPECT_EQ(map.transform().localPosition(), glm::vec3(0, 0, 2));
}

INSTANTIATE_TEST_SUITE_P(InputManagerV2, OpenMap,
                         ::testing::Values(MapCase{1.2f, true}, MapCase{2.0f, false}),
                         [](const auto& info) { return info.param.pushed ? "pushed" : "left"; });

} // namespace
