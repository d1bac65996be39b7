/*
 * Runs laser pointers and the switch between hands inside a simulated world and checks what a user
 * would notice: beam, reticle, events, selection and clicks. A test builds a rig, adds its
 * targets, calls finish(), then aims, presses triggers and steps the world before it looks at the
 * results. Wiring such as inputAllowed or the switch's references is set before finish(), so the
 * components start with it. Clicks are counted by a handler on a UI button, which lets the tests
 * tell one press held over many frames from several presses.
 */
#include "LaserFixture.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/keyboard/VRKeyboardButton.h"
#include "interaction/pointers/AnalogRotate.h"
#include "interaction/pointers/InputLaserSwitch.h"
#include "interaction/pointers/newLaserPointer.h"
#include "library/ui/ButtonBehavior.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::LaserRig;
using Platform = PlatformSettings::Platform;

namespace {

constexpr float kEps = 1e-4f;

// Without a material this gives -1 in place of a colour. The expected tints lie between 0 and 1,
// so a missing material fails the comparison rather than dereferencing null.
Color beamTint(const LaserRig& r) {
    auto m = r.beam->sharedMaterial();
    return m ? m->getColor("_TintColor") : Color(-1);
}

// The tolerance is absolute and applies to each axis on its own, so a failure names the axis that
// is off.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

// Lengths are in metres along the pointer's forward direction, starting from the origin. The
// reticle values are read only when hit is true, so the miss case leaves them at 0.
struct GeometryCase {
    const char* name;
    bool hit;
    float beamLength, reticleDistance, reticleScale;
};

class LaserGeometry : public ::testing::TestWithParam<GeometryCase> {};

// The box's near face is 9 m ahead: the beam stops at a third of the way, the reticle sits just
// short of the hit and grows with the distance; with nothing ahead the grey beam runs 20 m.
TEST_P(LaserGeometry, BeamAndReticleFollowTheHit) {
    const GeometryCase& c = GetParam();
    LaserRig r;
    r.target("Wall", 0, 9.5f);
    r.finish();
    if (!c.hit) r.aimAway();
    r.world.steps(2);
    // Taken from the pointer after aiming, so the same expectations serve both the hit and the
    // turned-away case.
    const glm::vec3 dir = r.pointerObject->transform().forward();
    // An assertion that stops the test, because the next lines read both points by index.
    ASSERT_EQ(r.beam->positionCount(), 2);
    expectNear(r.beam->getPosition(0), glm::vec3(0));
    expectNear(r.beam->getPosition(1), dir * c.beamLength);
    EXPECT_EQ(r.reticle->activeSelf(), c.hit);
    EXPECT_EQ(r.laser->pointedObject() != nullptr, c.hit);
    if (c.hit) {
        expectNear(r.reticle->transform().position(), dir * c.reticleDistance);
        expectNear(r.reticle->transform().localScale(), glm::vec3(c.reticleScale));
        expectNear(r.reticle->transform().forward(), dir);
    }
    // Nothing interactive was hit either way: grey.
    EXPECT_EQ(beamTint(r), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(r.reticleImage->color, Color(0.5f, 0.5f, 0.5f, 0.5f));
}

// With the near face at 9 m, the beam ends at 9 / 3 = 3 m, the reticle sits at 95 % of the way, 9
// * 0.95 = 8.55 m, and its scale is 9 * 0.01 = 0.09. The lambda turns each name into a test
// suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Laser, LaserGeometry,
                         ::testing::Values(GeometryCase{"hit_at_9m", true, 3.0f, 8.55f, 0.09f},
                                           GeometryCase{"miss", false, 20.0f, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LaserPointerTest, ReticleCanvasSortsAbovePanelsAndColoursGoOnForInteractiveTargets) {
    struct Case {
        const char* tag;
        bool interactive;
        int sorting;
        Color colour;
    };
    const Color on{0, 1, 0, 0.5f}, off{0.5f, 0.5f, 0.5f, 0.5f};
    // Colour depends on the interactive item alone, while sorting depends on both inputs: only an
    // untagged interactive target gives 0, and the other three combinations give 5. Each case gets
    // a fresh rig, so no colour or order carries over.
    for (const Case& c : {Case{"Panel", true, 5, on}, Case{"Untagged", true, 0, on},
                          Case{"Untagged", false, 5, off}, Case{"Panel", false, 5, off}}) {
        LaserRig r;
        auto& o = r.target("Target", 0, 3, c.tag);
        if (c.interactive) o.addComponent<VRInteractiveItem>();
        r.finish();
        r.world.steps(2);
        SCOPED_TRACE(std::string(c.tag) + (c.interactive ? " interactive" : " plain"));
        EXPECT_EQ(r.reticleCanvas->sortingOrder, c.sorting);
        EXPECT_EQ(beamTint(r), c.colour);
        EXPECT_EQ(r.reticleImage->color, c.colour);
    }
}

// A and B stand side by side at x = 0 and x = 3, and the shared event list records the order of
// their callbacks. Thirty frames on A leave a single "over", yet A stays selected, which needs a
// select repeated as the frames go by.
TEST(LaserPointerTest, PointableHearsOverOnceAndSelectEveryFrameAndTheMoveOrderIsOverBeforeOut) {
    LaserRig r;
    auto& a = r.pointable(r.target("A", 0, 4));
    auto& b = r.pointable(r.target("B", 3, 4));
    r.finish();
    r.world.steps(30);
    EXPECT_EQ(r.events, (std::vector<std::string>{"A:over"}));
    EXPECT_TRUE(a.isSelected);
    EXPECT_TRUE(a.IsOver());
    EXPECT_EQ(r.laser->CurrentInteractibleLaser(), &a);
    // One step moves the pointer straight from A to B. B's "over" must come before A's "out", so a
    // handler for "out" already runs with the new target entered.
    r.aimAt({3, 0, 4});
    r.world.step();
    EXPECT_EQ(r.events, (std::vector<std::string>{"A:over", "B:over", "A:out"}));
    EXPECT_EQ(r.laser->pointedObject(), &b.sceneObject());
    r.aimAway();
    r.world.step();
    EXPECT_EQ(r.events.back(), "B:out");
    EXPECT_EQ(r.laser->CurrentInteractibleLaser(), nullptr);
}

// The ray meets the child, but the pointable component is on the parent, so the parent must be
// reported as the pointed object. With a keyboard button on that parent the pointer keeps it in
// keyButton and the pointable is not selected.
TEST(LaserPointerTest, ChildHitPointsAtThePointableParentAndKeysGetNoSelect) {
    struct Case {
        bool key;
        bool selected;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        LaserRig r;
        auto& parent = r.scene->createObject("Parent");
        auto& p = r.pointable(parent);
        if (c.key) parent.addComponent<Ostrel::VRKeyboard::VRKeyboardButton>();
        auto& child = r.target("Child", 0, 4);
        child.setParent(&parent);
        r.finish();
        r.world.steps(3);
        SCOPED_TRACE(c.key ? "key" : "no key");
        EXPECT_EQ(r.laser->pointedObject(), &parent);
        EXPECT_EQ(p.isSelected, c.selected);
        EXPECT_EQ(r.laser->keyButton.get() != nullptr, c.key);
    }
}

TEST(LaserPointerInteractionTest, SelectedDropsOnTheSecondPhysicsStepWithoutASelect) {
    LaserRig r;
    auto& p = r.pointable(r.target("P", 0, 4));
    r.finish();
    r.aimAway();
    // A step with the laser turned away comes first, so the only select that follows is the one
    // made by hand.
    r.world.step();
    p.Select();
    EXPECT_TRUE(p.isSelected);
    r.world.step(); // one step without a select: still selected
    EXPECT_TRUE(p.isSelected);
    r.world.step();
    EXPECT_FALSE(p.isSelected);
    // Several steps in one frame: the flag drops within that frame.
    p.Select();
    r.world.frame(secondsToTicks(0.06));
    EXPECT_FALSE(p.isSelected);
    // While the laser keeps pointing it stays selected whatever the steps.
    r.aimAt({0, 0, 4});
    // Frames alternate between 0.04 s and 0.02 s, so the number of physics steps between two
    // selects varies. The flag is checked after each frame to catch even a short drop.
    for (int i = 0; i < 10; ++i) {
        r.world.frame(secondsToTicks(i % 2 ? 0.02 : 0.04));
        EXPECT_TRUE(p.isSelected);
    }
}

// The scene needs its own EventSystem, since that is where the selected element is held. Pointing
// alone selects the button; no trigger is pulled.
TEST(LaserPointerInteractionTest, SelectMakesItsButtonTheSelectedElement) {
    LaserRig r;
    auto& es = r.scene->createObject("EventSystem").addComponent<EventSystem>();
    auto& o = r.target("Button", 0, 4);
    auto& button = o.addComponent<Button>();
    auto& p = r.pointable(o);
    r.finish();
    r.world.steps(2);
    EXPECT_EQ(p.button.get(), &button);
    EXPECT_EQ(es.currentSelectedGameObject(), &o);
}

// A UI button with the adapter, as the scenario wires it, and a click counter.
struct CountedButton {
    SceneObject* object = nullptr;
    int clicks = 0;
};

// The click handler keeps a reference to b, so b must stay where it is for as long as the world
// runs. The same b is returned, not a copy.
CountedButton& addButton(LaserRig& r, CountedButton& b, float x, float z) {
    b.object = &r.target("Button", x, z, "Panel");
    auto& button = b.object->addComponent<Button>();
    button.onClick.add([&b] { ++b.clicks; });
    b.object->addComponent<ButtonBehavior>();
    r.pointable(*b.object);
    return b;
}

TEST(LaserPointerTest, HoldingTheTriggerWhileSweepingOntoAButtonClicksItOnceOnArrival) {
    LaserRig r;
    CountedButton b;
    addButton(r, b, 0, 4);
    r.finish();
    r.aimAway();
    r.world.step();
    r.input().pressTrigger(XRNode::RightHand);
    r.world.steps(10); // held over empty space: nothing to click
    EXPECT_EQ(b.clicks, 0);
    // Thirteen aims from x = -3 to x = 3, one frame each, carry the held trigger across the button
    // at x = 0.
    for (float x = -3; x <= 3.01f; x += 0.5f) {
        r.aimAt({x, 0, 4});
        r.world.step();
    }
    // Coming back to the button with the trigger still held must not click again: the count stays
    // at 1 until a release and a new press raise it to 2.
    r.aimAt({0, 0, 4});
    r.world.steps(20);
    EXPECT_EQ(b.clicks, 1);
    r.input().releaseTrigger(XRNode::RightHand);
    r.world.steps(2);
    r.input().pressTrigger(XRNode::RightHand);
    r.world.steps(5);
    EXPECT_EQ(b.clicks, 2);
}

struct PressCase {
    const char* name;
    Platform platform;
};

class LaserOneClickPerPress : public ::testing::TestWithParam<PressCase> {};

// The held check (headsets) and the went-down check (the standalone headset's vendor buttons) give
// one click for one press held over many frames.
TEST_P(LaserOneClickPerPress, HeldOrEdgeSubmitClicksOncePerPress) {
    LaserRig r(GetParam().platform);
    CountedButton b;
    addButton(r, b, 0, 4);
    r.finish();
    r.world.steps(2);
    auto in = r.input();
    // The count is compared with the running press number, so a lost or doubled click shows at the
    // press where it happened. The released frames between presses let the pointer see the trigger
    // go up.
    for (int press = 1; press <= 3; ++press) {
        in.pressTrigger(XRNode::RightHand);
        r.world.steps(15);
        in.releaseTrigger(XRNode::RightHand);
        r.world.steps(3);
        EXPECT_EQ(b.clicks, press);
    }
}

INSTANTIATE_TEST_SUITE_P(Laser, LaserOneClickPerPress,
                         ::testing::Values(PressCase{"Quest", Platform::Oculus_Quest},
                                           PressCase{"Rift", Platform::Oculus_Rift},
                                           PressCase{"Go", Platform::Oculus_Go}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second laser reads the same trigger in the same frames as the rig's own. The button must
// still get one click, not one per laser.
TEST(LaserPointerTest, TwoLasersSeeingOnePressRelayOneClick) {
    LaserRig r;
    CountedButton b;
    addButton(r, b, 0, 4);
    auto& second = r.scene->createObject("Second").addComponent<Veyrig::LaserPointer>();
    (void)second;
    r.finish();
    r.world.steps(2);
    r.input().pressTrigger(XRNode::RightHand);
    r.world.steps(5);
    EXPECT_EQ(b.clicks, 1);
}

TEST(LaserPointerTest, PhoneViewerLaserLeavesTheDwellLatchToTheGaze) {
    LaserRig r(Platform::Cardboard);
    CountedButton b;
    addButton(r, b, 0, 4);
    r.finish();
    r.world.steps(2);
    // Sets the latch that a finished gaze dwell would set. Five frames of the laser must neither
    // use it up nor click; the latch is then still there for the relay call below.
    r.setup->m_CardboardPlatform.RadialOnSelection();
    r.world.steps(5);
    EXPECT_EQ(b.clicks, 0);
    EXPECT_TRUE(r.setup->m_CardboardPlatform.m_IsRadialSelectionPressed);
    // The gaze's relay still reaches the pointed object through this pointer.
    r.setup->ManagePlatformInput();
    EXPECT_EQ(b.clicks, 1);
}

TEST(LaserPointerTest, NoInputAllowedNoCastAndNoPressKept) {
    LaserRig r;
    CountedButton b;
    addButton(r, b, 0, 4);
    r.laser->inputAllowed = false;
    r.laser->simpleTestMessage = "pressed";
    r.finish();
    // Opened after finish(), so messages from loading are not counted.
    LogCapture log(r.world.log());
    r.input().pressTrigger(XRNode::RightHand);
    r.world.steps(5);
    EXPECT_EQ(b.clicks, 0);
    EXPECT_FALSE(r.laser->triggerPressed);
    EXPECT_EQ(r.laser->pointedObject(), nullptr);
    // The trigger has been down since before input was allowed and is not released here. Allowing
    // input must therefore turn the ongoing hold into exactly one click and one message.
    r.laser->inputAllowed = true;
    r.world.steps(2);
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(log.count("pressed"), 1u);
    EXPECT_EQ(log.count("Click!"), 1u);
}

// Adds a left hand to the rig's own pointer, which serves as the right hand, and wires both to the
// switch. The constructor does not call finish(), so a test can still clear references or
// disconnect a controller first.
struct SwitchRig : LaserRig {
    Veyrig::LaserPointer* left = nullptr;
    SceneObject* leftReticle = nullptr;
    LineRenderer* leftBeam = nullptr;
    AnalogRotate* leftTurn = nullptr;
    AnalogRotate* rightTurn = nullptr;
    InputLaserSwitch* sw = nullptr;

    SwitchRig() {
        auto& l = scene->createObject("Left");
        leftBeam = &l.addComponent<LineRenderer>();
        left = &l.addComponent<Veyrig::LaserPointer>();
        left->inputAllowed = false;
        leftReticle = &scene->createObject("LeftReticle");
        leftTurn = &l.addComponent<AnalogRotate>();
        rightTurn = &pointerObject->addComponent<AnalogRotate>();
        sw = &scene->createObject("Switch").addComponent<InputLaserSwitch>();
        sw->leftLaserPointerScript = left;
        sw->rightLaserPointerScript = laser;
        sw->leftLaser = leftBeam;
        sw->rightLaser = beam;
        sw->leftReticle = leftReticle;
        sw->rightReticle = reticle;
        sw->leftRotateScript = leftTurn;
        sw->rightRotateScript = rightTurn;
        sw->multiplatformSetup = setup;
        sw->miom = relay;
        // Both controllers are connected before the world starts, because the switch does not pick
        // up one that connects later.
        auto in = input();
        in.connect(XRNode::LeftHand, true);
        in.connect(XRNode::RightHand, true);
    }
    // Checks the whole hand-over at once: the platform's input node, the relay's pointers, and for
    // both sides the pointer, beam and turning. A switch that moves only some of these would leave
    // two hands active or none.
    void expectHand(bool leftActive) {
        Veyrig::LaserPointer* on = leftActive ? left : laser;
        Veyrig::LaserPointer* off = leftActive ? laser : left;
        EXPECT_EQ(setup->m_OculusQuestPlatform.xRNode, leftActive ? XRNode::LeftHand : XRNode::RightHand);
        EXPECT_EQ(relay->m_QuestPointer.get(), on);
        EXPECT_EQ(relay->m_RiftPointer.get(), on);
        EXPECT_TRUE(on->enabled());
        EXPECT_TRUE(on->inputAllowed);
        EXPECT_FALSE(off->enabled());
        EXPECT_FALSE(off->inputAllowed);
        EXPECT_EQ(leftBeam->enabled(), leftActive);
        EXPECT_EQ(beam->enabled(), !leftActive);
        EXPECT_EQ(leftReticle->activeSelf(), leftActive);
        EXPECT_EQ(leftTurn->allowTurn, leftActive);
        EXPECT_EQ(rightTurn->allowTurn, !leftActive);
    }
};

TEST(InputLaserSwitchTest, TheHandWhoseTriggerWasPulledTakesTheLaser) {
    SwitchRig r;
    r.finish();
    r.world.step();
    auto in = r.input();
    in.pressTrigger(XRNode::LeftHand);
    r.world.step();
    r.expectHand(true);
    // The left trigger goes up before the right goes down. With both held, the order of the device
    // list would decide instead.
    in.releaseTrigger(XRNode::LeftHand);
    in.pressTrigger(XRNode::RightHand);
    r.world.step();
    r.expectHand(false);
}

TEST(InputLaserSwitchTest, WithBothTriggersPulledTheLaterDeviceInTheListWins) {
    struct Case {
        std::vector<XRNode> order;
        bool leftWins;
    };
    for (const Case& c : {Case{{}, false}, Case{{XRNode::RightHand, XRNode::LeftHand}, true}}) {
        SwitchRig r;
        r.finish();
        r.world.step();
        // Replaced only after the first step, when the switch has filled its own list. An empty
        // order keeps that list, in which the right hand comes last and wins.
        if (!c.order.empty()) r.sw->inputDevices = c.order;
        auto in = r.input();
        in.pressTrigger(XRNode::LeftHand);
        in.pressTrigger(XRNode::RightHand);
        r.world.step();
        SCOPED_TRACE(c.leftWins ? "right listed first" : "listed by the devices");
        r.expectHand(c.leftWins);
    }
}

TEST(InputLaserSwitchTest, ADeviceOfNeitherHandChangesNothingAndLateControllersAreNotSeen) {
    SwitchRig r;
    auto in = r.input();
    in.connect(XRNode::LeftHand, false);
    r.finish();
    r.world.step();
    // The rest of the test relies on the left hand being absent from the list, so it stops here
    // otherwise.
    ASSERT_EQ(r.sw->inputDevices, (std::vector<XRNode>{XRNode::RightHand}));
    in.connect(XRNode::LeftHand, true);
    in.pressTrigger(XRNode::LeftHand);
    r.world.step();
    EXPECT_EQ(r.relay->m_QuestPointer.get(), r.laser); // unchanged from the rig's own
    EXPECT_FALSE(r.left->inputAllowed);
    // A hand-held device without a side is listed but switches nothing.
    r.sw->inputDevices = {XRNode::Head};
    in.pressTrigger(XRNode::Head);
    r.world.step();
    EXPECT_FALSE(r.left->inputAllowed);
    EXPECT_TRUE(r.laser->inputAllowed);
}

TEST(InputLaserSwitchTest, ARigTemplateFindsTheScenesSetUpAndRelayByType) {
    SwitchRig r;
    // Setup and relay are cleared on the switch, and the relay loses its Quest pointer. That
    // expectHand(true) then finds the left pointer in the relay shows that the switch found the
    // relay as well as the setup.
    r.sw->multiplatformSetup = nullptr;
    r.sw->miom = nullptr;
    r.relay->m_QuestPointer = nullptr;
    r.finish();
    r.world.step();
    r.input().pressTrigger(XRNode::LeftHand);
    r.world.step();
    EXPECT_EQ(r.sw->multiplatformSetup.get(), r.setup);
    r.expectHand(true);
}

// Uses a bare world, as the rig would fill in the pointers. The types are therefore registered by
// hand. Beams, reticles, setup and relay are unset too, but only the two pointers are reported,
// left first.
TEST(InputLaserSwitchTest, MissingPointersFailValidation) {
    vrs::registerAllTypes();
    World w;
    Scene& s = w.createScene("S");
    w.beginLoad();
    s.createObject("Switch").addComponent<InputLaserSwitch>();
    auto faults = w.endLoad(s.rootObjects());
    std::vector<std::string> fields;
    for (auto& f : faults)
        fields.push_back(f.field);
    EXPECT_EQ(fields, (std::vector<std::string>{"leftLaserPointerScript", "rightLaserPointerScript"}));
}

TEST(NewLaserPointerTest, PointsAndSelectsOnlyWhileTheSubmitIsHeld) {
    LaserRig r;
    auto& p = r.pointable(r.target("P", 0, 4));
    auto& simple = r.scene->createObject("Simple").addComponent<Veyrig::newLaserPointer>();
    auto& simpleBeam = simple.sceneObject().addComponent<LineRenderer>();
    simple.m_MultiplatformSetup = r.setup;
    // Silences the rig's own laser, so the events and the selection can come only from the simpler
    // pointer.
    r.laser->inputAllowed = false;
    r.finish();
    r.world.steps(3);
    EXPECT_EQ(r.events.size(), 0u);
    EXPECT_FALSE(p.isSelected);
    expectNear(simpleBeam.getPosition(1), {0, 0, 3.5f}); // the beam runs to the hit
    r.input().pressTrigger(XRNode::RightHand);
    r.world.steps(3);
    EXPECT_EQ(r.events, (std::vector<std::string>{"P:over"}));
    EXPECT_TRUE(p.isSelected);
    EXPECT_EQ(simple.pointedObject(), &p.sceneObject());
    LogCapture log(r.world.log());
    // The flag is set at once and lasts until the next step, which clears it and logs the message
    // a single time.
    simple.SetObjectPointerClicked();
    EXPECT_TRUE(simple.objectPointerIsClicked);
    r.world.step();
    EXPECT_FALSE(simple.objectPointerIsClicked);
    EXPECT_EQ(log.count("Go VRSI"), 1u);
}

} // namespace
