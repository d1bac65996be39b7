/*
 * Exercises the street-view camera through scripted input: clicks made of a press and a release,
 * drag rotation with its clamp, keyboard tilt and turn, the ring cursor and the blocking by UI.
 * The StreetView fixture joins camera, platform setup and click relay, and the targets write the
 * messages they receive into the shared events list in order. A test builds its objects, calls
 * finish(), then moves the mouse or taps keys and steps the world. Yaw is read from the body and
 * pitch from the head, as the camera splits a drag between the two.
 */
#include "interaction/cameras/CameraFixture.h"

#include "engine/io/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "interaction/cameras/RingAnimationController.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/keyboard/VRKeyboardButton.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <gtest/gtest.h>
#include <map>

using namespace engine;
using vrs::test::DesktopView;
using vrs::test::pitchOf;
using vrs::test::yawOf;

namespace {

// A screen point that none of the targets covers; the cases for a press or release on nothing rely
// on it.
const glm::vec2 kEmptySky{20.0f, 20.0f};

// The desktop view with its street-view camera clicking through the real WebGL click relay.
struct StreetView : DesktopView {
    Veyrig::StreetViewCamera* cam = nullptr;
    // Filled by buildTargets() or the fixture; at() looks names up here.
    std::map<std::string, SceneObject*> objects;

    StreetView() {
        // The references form a ring: the camera knows the setup, the setup knows the relay, and
        // the relay knows both. A click leaves the camera and comes back to the picked object by
        // this route, so a missing link would lose the Click events.
        cam = &body->addComponent<Veyrig::StreetViewCamera>();
        cam->cameraTransform = head;
        SceneObject& s = scene->createObject("Setup");
        s.setActive(false); // the relay reads only its platform asset
        auto* setup = &s.addComponent<MultiplatformSetup>();
        setup->m_DesiredPlatform = std::make_shared<MultiplatformObject>();
        setup->m_DesiredPlatform->m_Platform = PlatformSettings::Platform::WebGL;
        SceneObject& r = scene->createObject("Relay");
        // Inactive as well, yet clicks are expected to pass through it: they arrive by reference
        // and not through a per-frame update.
        r.setActive(false);
        auto* relay = &r.addComponent<MultiplatformInputObjectManager>();
        relay->m_MuliplatformSetup = setup;
        relay->streetViewCamera = cam;
        setup->m_InputObjectManager = relay;
        cam->m_MultiplatformSetup = setup;
    }
    SceneObject& marked(const std::string& name, const glm::vec3& p) {
        SceneObject& o = target(name, p);
        marker(o);
        return o;
    }
    // Separate from marked() so that an object without a collider, such as P, can carry a marker
    // too.
    void marker(SceneObject& o) {
        auto& m = o.addComponent<Veyrig::LaserPointerInteraction>();
        const std::string n = o.name();
        // Copies the name but captures the fixture by pointer, so the listener is valid as long as
        // the fixture lives.
        m.OnOver.add([this, n] { events.push_back(n + ":over"); });
    }
    // An unknown name throws from map::at, so a misspelt case fails at once instead of adding a
    // null entry.
    glm::vec2 at(const std::string& name) { return name.empty() ? kEmptySky : screenOf(*objects.at(name)); }

    // Moves there, presses, holds for some frames, moves to the release point and lets go.
    void pressRelease(const glm::vec2& press, const glm::vec2& release, int holdFrames = 1) {
        // The step after the first move lets the camera see the pointer before the button goes
        // down. The move to the release point happens with the button still held, so the hold
        // lasts holdFrames + 1 frames and counts as a drag if the points differ. Two steps after
        // the release let its messages arrive.
        auto in = input();
        in.moveMouseTo(press);
        world.step();
        in.setMouseButton(0, true);
        world.steps(holdFrames);
        in.moveMouseTo(release);
        world.step();
        in.setMouseButton(0, false);
        world.steps(2);
    }
    // Down and up take a frame each, so tapping the same key again is a new key press; sequences
    // such as WW need that.
    void tap(KeyCode k) {
        auto in = input();
        in.pressKey(k);
        world.step();
        in.releaseKey(k);
        world.step();
    }
};

// Markers A and B, plain scenery C and D, a keyboard key K, and P whose marker sits on the parent
// of the collider that is hit.
void buildTargets(StreetView& v) {
    // The targets share one depth but are spread over the view, so a ray through one does not meet
    // another.
    v.objects["A"] = &v.marked("A", {-2, 0, 5});
    v.objects["B"] = &v.marked("B", {2, 0, 5});
    v.objects["C"] = &v.target("C", {-2, -2, 5});
    v.objects["D"] = &v.target("D", {2, -2, 5});
    SceneObject& k = v.target("K", {0, 2, 5});
    // A key gets no laser marker, and the KeyboardKey case expects a Click from it without a
    // Select.
    k.addComponent<Ostrel::VRKeyboard::VRKeyboardButton>();
    v.objects["K"] = &k;
    SceneObject& p = v.scene->createObject("P");
    // P has no collider, so it gets its probe by hand. The expected events name P and not PChild,
    // which shows that the messages go to the object with the marker.
    p.addComponent<vrs::test::MessageProbe>().journal = &v.events;
    v.marker(p);
    SceneObject& child = v.target("PChild", {0, -2, 5});
    child.transform().setParent(&p.transform());
    v.objects["PChild"] = &child;
}

struct PressCase {
    const char* name;
    const char* press;   // "" for empty space
    const char* release; // "" for empty space
    int holdFrames;
    // The full list in order, so an extra or doubled message fails as well.
    std::vector<std::string> events;
};

// Three rules decide the lists. Select goes to the object under the release, wherever the press
// was, except for the key. Click needs press and release on the same object. A marker's over needs
// the release marker to equal the kept press marker. So A to B gives just B:Select, while C to C
// gives Click and Select but no over, as C has no marker.
const PressCase kPressCases[] = {
    {"SameMarker", "A", "A", 1, {"A:over", "A:Click", "A:Select"}},
    {"SameMarkerHeldLong", "A", "A", 40, {"A:over", "A:Click", "A:Select"}},
    {"OtherMarker", "A", "B", 1, {"B:Select"}},
    {"SameScenery", "C", "C", 1, {"C:Click", "C:Select"}},
    {"OtherScenery", "C", "D", 1, {"D:Select"}},
    {"MarkerToScenery", "A", "C", 1, {"C:Select"}},
    {"MarkerToNothing", "A", "", 1, {}},
    {"NothingToScenery", "", "C", 1, {"C:Select"}},
    {"NothingToNothing", "", "", 1, {}},
    {"KeyboardKey", "K", "K", 1, {"K:Click"}},
    {"MarkerOnParent", "PChild", "PChild", 1, {"P:over", "P:Click", "P:Select"}},
};

class PressRelease : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressRelease, ClicksOnlyWhenPressAndReleaseHitTheSameObject) {
    const PressCase& c = GetParam();
    StreetView v;
    buildTargets(v);
    v.finish();
    v.cam->SetSpeed(0); // the picks must not move with the drag
    // The screen points are worked out after finish(), with the rig and the targets in place.
    v.pressRelease(v.at(c.press), v.at(c.release), c.holdFrames);
    EXPECT_EQ(v.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(Matrix, PressRelease, ::testing::ValuesIn(kPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreetViewCamera, ClickLogsAndTheReleaseMarkerIsKept) {
    StreetView v;
    buildTargets(v);
    v.finish();
    LogCapture log(v.world.log());
    // Both points are equal, so the speed can stay at its default: there is no movement to turn
    // the view and shift the pick.
    v.pressRelease(v.at("B"), v.at("B"));
    EXPECT_EQ(log.count("hitting object B"), 1u);
    EXPECT_EQ(log.count("Activating click"), 1u);
    EXPECT_EQ(v.cam->CurrentInteractibleLaser(),
              v.objects["B"]->getComponent<Veyrig::LaserPointerInteraction>());
    EXPECT_TRUE(v.cam->hitPointedObject);
    EXPECT_EQ(v.cam->pointedObject.get(), v.objects["B"]);
}

// A release on nothing leaves the press marker in place; the next drag from nothing onto that
// marker is still no click.
TEST(StreetViewCamera, AStalePressMarkerGivesNoClick) {
    StreetView v;
    buildTargets(v);
    v.finish();
    v.cam->SetSpeed(0);
    v.pressRelease(v.at("A"), kEmptySky);
    v.pressRelease(kEmptySky, v.at("A"));
    // The first drag sends nothing. The over comes from the second release, because A is still the
    // kept press marker; the missing A:Click shows that a click also needs this press to have hit
    // A.
    EXPECT_EQ(v.events, (std::vector<std::string>{"A:over", "A:Select"}));
}

TEST(StreetViewCamera, EachPressAndReleaseClicksTheItemOnce) {
    StreetView v;
    SceneObject& o = v.marked("Item", {0, 0, 5});
    auto& item = o.addComponent<VRInteractiveItem>();
    int clicks = 0;
    item.OnClick.add([&clicks] { ++clicks; });
    v.finish();
    v.cam->SetSpeed(0);
    const glm::vec2 p = v.screenOf(o);
    // Held for 25 frames and then for 1: the count follows the press and release pairs and not the
    // time held.
    v.pressRelease(p, p, 25);
    EXPECT_EQ(clicks, 1);
    v.pressRelease(p, p, 1);
    EXPECT_EQ(clicks, 2);
}

TEST(StreetViewCamera, NoClickWhileInteractionIsOff) {
    StreetView v;
    buildTargets(v);
    v.finish();
    // Blocks the click alone; the over and Select of the same release are still expected.
    v.cam->m_MultiplatformSetup->interactivityEnabled = false;
    v.pressRelease(v.at("A"), v.at("A"));
    EXPECT_EQ(v.events, (std::vector<std::string>{"A:over", "A:Select"}));
}

// Drags with the pointer fixed, as with a locked cursor: delta pixels per frame.
void drag(StreetView& v, const glm::vec2& delta, int frames) {
    // The first held frame already turns the view, and the closing step has no movement, so the
    // view turns for exactly the given number of frames.
    auto in = v.input();
    in.setMouseButton(0, true);
    for (int i = 0; i < frames; ++i) {
        in.moveMouseBy(delta);
        v.world.step();
    }
    in.setMouseButton(0, false);
    v.world.step();
}

TEST(StreetViewDrag, SetsRotationsDirectlyAndFollowsTheHand) {
    StreetView v;
    v.finish();
    v.world.step();
    // Mouse axes are 0.1 per pixel; 3.5 degrees per unit.
    drag(v, {10, 0}, 1);
    // 10 px x 0.1 x 3.5 is 3.5 degrees. The sign is negative because a drag to the right turns the
    // view left, as if the hand pulled the scene along.
    EXPECT_NEAR(yawOf(v.body->transform().localRotation()), -3.5f, 1e-3f);
    drag(v, {0, 10}, 1);
    EXPECT_NEAR(pitchOf(v.head->transform().localRotation()), 3.5f, 1e-3f);
    // Forward y is -sin(3.5 degrees), about -0.061, so it falls between the two bounds.
    EXPECT_GT(v.head->transform().forward().y, -0.1f);
    EXPECT_LT(v.head->transform().forward().y, 0.0f); // dragging up tilts the view down
}

struct ClampCase {
    const char* name;
    float deltaY; // pixels per frame
    // Signed: a positive pitch looks down, a negative one up.
    float limit;  // degrees
};

class PitchClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(PitchClamp, NeverPassesTheLimit) {
    StreetView v;
    v.finish();
    v.world.step();
    auto in = v.input();
    in.setMouseButton(0, true);
    float prev = 0.0f;
    // 40 px a frame is 14 degrees, so the limit of 90 is reached in the seventh frame and the
    // others push against it. The 3 px sideways turn the body at the same time, which would reveal
    // any mixing of the axes.
    for (int i = 0; i < 60; ++i) {
        in.moveMouseBy({3.0f, GetParam().deltaY});
        v.world.step();
        const float pitch = pitchOf(v.head->transform().localRotation());
        EXPECT_LE(std::fabs(pitch), std::fabs(GetParam().limit) + 1e-3f) << "frame " << i;
        // The pitch may not fall back once gained; a view that tipped over at the limit would fail
        // here.
        EXPECT_GE(std::fabs(pitch), std::fabs(prev) - 1e-3f) << "frame " << i;
        prev = pitch;
    }
    EXPECT_NEAR(prev, GetParam().limit, 1e-2f);
    // The camera only pitches; the body only yaws.
    const glm::quat q = v.head->transform().localRotation();
    // A pure pitch has zero y and z in its quaternion, and a pure yaw zero x and z.
    EXPECT_NEAR(q.y, 0.0f, 1e-5f);
    EXPECT_NEAR(q.z, 0.0f, 1e-5f);
    const glm::quat b = v.body->transform().localRotation();
    EXPECT_NEAR(b.x, 0.0f, 1e-5f);
    EXPECT_NEAR(b.z, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Limits, PitchClamp,
                         ::testing::Values(ClampCase{"Down", 40.0f, 90.0f}, ClampCase{"Up", -40.0f, -90.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreetViewDrag, HugeStepsStayInsideTheClamp) {
    // At 0.35 degrees per pixel these are about 89.99, 180.005, 1050 and -1750 degrees in one
    // frame. Near half a turn the w of the quaternion is almost zero, where a division by it would
    // give huge or non-finite angles.
    for (float step : {257.1f, 514.3f, 3000.0f, -5000.0f}) {
        // A new rig for each step size, so every run starts from a level view.
        StreetView v;
        v.finish();
        auto in = v.input();
        in.setMouseButton(0, true);
        for (int i = 0; i < 10; ++i) {
            in.moveMouseBy({0, step});
            v.world.step();
            const float pitch = pitchOf(v.head->transform().localRotation());
            ASSERT_TRUE(std::isfinite(pitch)) << step;
            EXPECT_LE(std::fabs(pitch), 90.0f + 1e-3f) << step << " frame " << i;
        }
    }
}

TEST(StreetViewDrag, CustomLimitsAndNoClamp) {
    StreetView v;
    v.finish();
    v.cam->minimumX = -30.0f;
    v.cam->maximumX = 45.0f;
    // 35 degrees a frame for ten frames goes far beyond both limits, so the result is the limit
    // itself. maximumX bounds the downward tilt and minimumX the upward one.
    drag(v, {0, 100}, 10);
    EXPECT_NEAR(pitchOf(v.head->transform().localRotation()), 45.0f, 1e-2f);
    drag(v, {0, -100}, 10);
    EXPECT_NEAR(pitchOf(v.head->transform().localRotation()), -30.0f, 1e-2f);
    v.cam->clampVerticalRotation = false;
    drag(v, {0, -100}, 2); // 2 x 35 more degrees up
    EXPECT_NEAR(pitchOf(v.head->transform().localRotation()), -100.0f, 1e-2f);
}

TEST(StreetViewDrag, SmoothEasesTowardsTheTarget) {
    StreetView v;
    v.finish();
    v.cam->smooth = true;
    // The target is -3.5 degrees. The closing step with the button up must not ease on, or the yaw
    // would move past the expected tenth.
    drag(v, {10, 0}, 1);
    const float yaw = yawOf(v.body->transform().localRotation());
    // 5 per second over one 0.02 s frame: a tenth of the way.
    EXPECT_NEAR(yaw, -0.35f, 1e-3f);
}

TEST(StreetViewDrag, SetSpeedZeroFreezesAndDefaultSpeedRestores) {
    StreetView v;
    // Set before finish(), so the camera takes 2 as its default when it starts and
    // SetDefaultSpeed() has something to return to.
    v.cam->speed = 2.0f;
    v.finish();
    v.world.step();
    EXPECT_FLOAT_EQ(v.cam->defaultSpeed, 2.0f);
    v.cam->SetSpeed(0);
    drag(v, {10, 10}, 5);
    EXPECT_FLOAT_EQ(yawOf(v.body->transform().localRotation()), 0.0f);
    EXPECT_FLOAT_EQ(pitchOf(v.head->transform().localRotation()), 0.0f);
    v.cam->SetDefaultSpeed();
    EXPECT_FLOAT_EQ(v.cam->speed, 2.0f);
    drag(v, {10, 0}, 1);
    // 10 px x 0.1 x 2, the restored speed.
    EXPECT_NEAR(yawOf(v.body->transform().localRotation()), -2.0f, 1e-3f);
}

TEST(StreetViewDrag, PerspectiveUiStopsCatchingThePointerAfterAShortDrag) {
    StreetView v;
    SceneObject& ui = v.scene->createObject("PerspUI", nullptr, true);
    auto& group = ui.addComponent<CanvasGroup>();
    v.cam->perspUI = &group;
    v.finish();
    auto in = v.input();
    in.setMouseButton(0, true);
    // Taken from the world, so the copy of the timer below adds the same float amounts as the
    // camera.
    const float dt = v.world.time().fixedDeltaTime();
    float timer = 0.0f;
    bool letGo = false;
    // At 0.02 s a frame the timer stands at 0.16 after the eighth frame, so the ninth (i = 8) lets
    // the pointer through. Twelve frames show both states.
    for (int i = 0; i < 12; ++i) {
        v.world.step();
        // The camera's own arithmetic: count up to 0.15 s, then let the pointer through.
        if (timer < 0.15f)
            timer += dt;
        else
            letGo = true;
        EXPECT_EQ(group.blocksRaycasts, !letGo) << "frame " << i;
    }
    EXPECT_TRUE(letGo);
    in.setMouseButton(0, false);
    v.world.step();
    // The release puts all three values back, so the next drag counts from zero again.
    EXPECT_TRUE(group.blocksRaycasts);
    EXPECT_FLOAT_EQ(v.cam->timer, 0.0f);
    EXPECT_TRUE(v.cam->firstTime);
}

// A full-screen overlay panel in front of a marked object.
struct OverUi : StreetView {
    SceneObject* a = nullptr;
    OverUi() {
        // The event system and its input module let the pointer be seen as over UI; the camera's
        // tests without a panel do without them.
        SceneObject& es = scene->createObject("EventSystem");
        es.addComponent<EventSystem>();
        es.addComponent<StandaloneInputModule>();
        SceneObject& canvas = scene->createObject("Canvas", nullptr, true);
        canvas.addComponent<Canvas>();
        SceneObject& panel = scene->createObject("Panel", &canvas, true);
        auto* rt = panel.rectTransform();
        // Anchors at opposite corners with no extra size stretch the panel over the whole canvas.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        panel.addComponent<Image>();
        a = &marked("A", {0, 0, 5});
        objects["A"] = a;
    }
};

TEST(StreetViewOverUi, ADragOverUiDoesNotTurnTheView) {
    OverUi v;
    v.finish();
    auto in = v.input();
    // Two frames of hovering come before the press, so the pointer is known to be over the panel
    // when the button goes down.
    in.moveMouseTo({640, 360});
    v.world.steps(2);
    // Without the panel this drag would turn both yaw and pitch by 17.5 degrees.
    drag(v, {10, 10}, 5);
    EXPECT_FLOAT_EQ(yawOf(v.body->transform().localRotation()), 0.0f);
    EXPECT_FLOAT_EQ(pitchOf(v.head->transform().localRotation()), 0.0f);
}

TEST(StreetViewOverUi, APressTheUiTookAddsNoClickOnTheObjectBehind) {
    OverUi v;
    v.finish();
    v.pressRelease(v.at("A"), v.at("A"));
    // The press over UI is not recorded, so the release has no partner for a click, but it still
    // picks A and selects it.
    EXPECT_EQ(v.count("A:Click"), 0);
    EXPECT_EQ(v.count("A:Select"), 1);
}

struct TiltCase {
    const char* keys;
    float pitch;
    bool up, down;
};

// Each key moves one level between -15 (up), 0 and 15 (down), and stops at the ends. WSS goes -15,
// 0, 15, while WW stays at -15.
const TiltCase kTiltCases[] = {
    {"W", -15, true, false}, {"WW", -15, true, false}, {"WS", 0, false, false},  {"S", 15, false, true},
    {"SS", 15, false, true}, {"SW", 0, false, false},  {"WSS", 15, false, true}, {"SWW", -15, true, false},
};

class KeyTilt : public ::testing::TestWithParam<TiltCase> {};

TEST_P(KeyTilt, ThreeLevels) {
    StreetView v;
    // Off by default, as the test of ignored keys relies on.
    v.cam->keyboardControlsActive = true;
    v.finish();
    for (const char* k = GetParam().keys; *k; ++k)
        v.tap(*k == 'W' ? KeyCode::W : KeyCode::S);
    EXPECT_NEAR(pitchOf(v.head->transform().localRotation()), GetParam().pitch, 1e-3f);
    EXPECT_EQ(v.cam->lookingUp, GetParam().up);
    EXPECT_EQ(v.cam->lookingDown, GetParam().down);
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyTilt, ::testing::ValuesIn(kTiltCases),
                         [](const auto& info) { return std::string(info.param.keys); });

TEST(StreetViewKeys, TurnsByThirtyDegreesAndLogs) {
    StreetView v;
    v.cam->keyboardControlsActive = true;
    v.finish();
    LogCapture log(v.world.log());
    v.tap(KeyCode::A);
    EXPECT_NEAR(yawOf(v.body->transform().localRotation()), -30.0f, 1e-3f);
    v.tap(KeyCode::D);
    v.tap(KeyCode::D);
    // From -30, two turns of +30 end at +30, so the turns add up and do not jump to fixed
    // headings.
    EXPECT_NEAR(yawOf(v.body->transform().localRotation()), 30.0f, 1e-3f);
    EXPECT_EQ(log.count("A down"), 1u);
    EXPECT_EQ(log.count("D down"), 2u);
}

TEST(StreetViewKeys, IgnoredWhileKeyboardControlsAreOff) {
    StreetView v;
    v.finish();
    v.tap(KeyCode::A);
    v.tap(KeyCode::W);
    EXPECT_FLOAT_EQ(yawOf(v.body->transform().localRotation()), 0.0f);
    EXPECT_FLOAT_EQ(pitchOf(v.head->transform().localRotation()), 0.0f);
    EXPECT_FALSE(v.cam->lookingUp);
}

TEST(StreetViewKeys, KeyTiltThenDragKeepsTheTiltAsStart) {
    StreetView v;
    v.cam->keyboardControlsActive = true;
    v.finish();
    v.tap(KeyCode::W);
    drag(v, {0, 10}, 1);
    // -15 from the key plus 3.5 from the drag. A drag that began from its own stored pitch would
    // end at 3.5.
    EXPECT_NEAR(pitchOf(v.head->transform().localRotation()), -11.5f, 1e-3f);
}

struct RingCase {
    int width, height;
};

class RingBounds : public ::testing::TestWithParam<RingCase> {};

// The ring stops one pixel inside the real screen on every side.
TEST_P(RingBounds, StopsAtTheRealScreenEdges) {
    const RingCase c = GetParam();
    StreetView v;
    SceneObject& ring = v.scene->createObject("Ring");
    v.cam->reticle = &ring;
    v.cam->keyboardControlsActive = true;
    v.finish();
    // Written to the world's screen just before the first step, so the bounds have to follow this
    // size.
    Screen::of(v.world).width = c.width;
    Screen::of(v.world).height = c.height;
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    auto in = v.input();
    LogCapture log(v.world.log());

    // The bound is tested before the move. On a 1280 screen 1278.8 is below 1279, so the ring
    // takes one more half pixel to 1279.3 and is locked from the next frame on.
    ring.transform().setPosition({w - 1.2f, h - 1.2f, 0});
    in.pressKey(KeyCode::RightArrow);
    in.pressKey(KeyCode::UpArrow);
    v.world.step();
    EXPECT_FLOAT_EQ(ring.transform().position().x, w - 1.2f + 0.5f);
    EXPECT_FLOAT_EQ(ring.transform().position().y, h - 1.2f + 0.5f);
    EXPECT_EQ(log.count("Right Locked"), 0u);
    v.world.steps(3);
    EXPECT_FLOAT_EQ(ring.transform().position().x, w - 1.2f + 0.5f);
    EXPECT_FLOAT_EQ(ring.transform().position().y, h - 1.2f + 0.5f);
    // One line per frame while the key is held against the edge.
    EXPECT_EQ(log.count("Right Locked"), 3u);
    EXPECT_EQ(log.count("Top Locked"), 3u);
    in.releaseKey(KeyCode::RightArrow);
    in.releaseKey(KeyCode::UpArrow);

    ring.transform().setPosition({1.2f, 1.2f, 0});
    in.pressKey(KeyCode::LeftArrow);
    in.pressKey(KeyCode::DownArrow);
    v.world.steps(3);
    EXPECT_FLOAT_EQ(ring.transform().position().x, 0.7f);
    EXPECT_FLOAT_EQ(ring.transform().position().y, 0.7f);
    // Of the three frames the first still moves, from 1.2 to 0.7, which leaves two locked ones.
    EXPECT_EQ(log.count("Left Locked"), 2u);
    EXPECT_EQ(log.count("Bottom Locked"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Screens, RingBounds,
                         ::testing::Values(RingCase{1280, 720}, RingCase{1920, 1080}, RingCase{800, 600}));

TEST(RingBoundsEdge, MovesPastTheOldFixedWidthOnAWiderScreen) {
    StreetView v;
    SceneObject& ring = v.scene->createObject("Ring");
    v.cam->reticle = &ring;
    v.cam->keyboardControlsActive = true;
    v.finish();
    Screen::of(v.world).width = 1920;
    ring.transform().setPosition({1278.8f, 100, 0});
    v.input().pressKey(KeyCode::RightArrow);
    // Four moves of 0.5 end at 1280.8, which a bound for a 1280 pixel width would have stopped.
    v.world.steps(4);
    EXPECT_FLOAT_EQ(ring.transform().position().x, 1278.8f + 4 * 0.5f);
}

TEST(StreetViewRing, PulsesOnAMarkerAndSpaceClicksIt) {
    StreetView v;
    buildTargets(v);
    SceneObject& ringObject = v.scene->createObject("Ring");
    auto& ring = ringObject.addComponent<RingAnimationController>();
    v.cam->ringAnimator = &ring;
    v.cam->keyboardControlsActive = true;
    v.finish();
    v.world.step();
    EXPECT_EQ(v.cam->reticle.get(), &ringObject); // taken from the ring at start
    // The ring's position is in screen pixels, so the point from at() is used directly and z stays
    // 0.
    ringObject.transform().setPosition(glm::vec3(v.at("C"), 0));
    v.world.step();
    EXPECT_FALSE(ring.isPlaying()); // scenery is not selectable
    ringObject.transform().setPosition(glm::vec3(v.at("B"), 0));
    v.world.step();
    EXPECT_TRUE(ring.isPlaying());
    LogCapture log(v.world.log());
    v.tap(KeyCode::Space);
    v.world.step();
    EXPECT_EQ(log.count("Space down"), 1u);
    EXPECT_EQ(log.count("hitting object B"), 1u);
    // Space is a complete click by itself: no release is involved, so no Select follows.
    EXPECT_EQ(v.events, (std::vector<std::string>{"B:over", "B:Click"}));
    // Space on scenery picks it but clicks nothing.
    ringObject.transform().setPosition(glm::vec3(v.at("C"), 0));
    v.tap(KeyCode::Space);
    EXPECT_EQ(v.count("C:Click"), 0);
    EXPECT_EQ(v.cam->pointedObject.get(), v.objects["C"]);
    EXPECT_TRUE(ring.isPlaying()); // the pulse is not stopped while the ring exists
}

TEST(StreetViewRing, NoReticleStopsThePulse) {
    StreetView v;
    SceneObject& ringObject = v.scene->createObject("Ring");
    auto& ring = ringObject.addComponent<RingAnimationController>();
    // Switched on beforehand, so the pulse is something the camera has to stop.
    ring.breadthAnimation = true;
    v.cam->ringAnimator = &ring;
    v.cam->keyboardControlsActive = true;
    v.finish();
    v.world.step();
    // Cleared after the first step because the camera fills an empty reticle from the ring when it
    // starts.
    v.cam->reticle = nullptr;
    v.world.step();
    EXPECT_FALSE(ring.isPlaying());
}

TEST(StreetViewCamera, MissingReferencesFailValidation) {
    World world;
    vrs::registerAllTypes();
    Scene& scene = world.createScene("S");
    world.beginLoad();
    scene.createObject("Body").addComponent<Veyrig::StreetViewCamera>();
    auto faults = world.endLoad(scene.rootObjects());
    // These two references are required; the ring, the reticle and the perspective UI may stay
    // null without a fault.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].field, "cameraTransform");
    EXPECT_EQ(faults[1].field, "m_MultiplatformSetup");
}

} // namespace
