/*
 * Drives the engine's input through scripted devices and small hand-written backends, then checks
 * what a component or an outside caller reads back. Key, pointer, touch and pose changes made
 * between steps show up at the next world.step(), so the order of script calls and steps is part
 * of what each test expects; cursor settings reach the backend at once, without a step. No World
 * is shared between tests, so held keys and pointer positions can't leak from one into another.
 * The later tests plug in their own backends to check how these combine with a script.
 */
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// The defaulted equality lets a whole history of frames be compared in one expectation.
struct Edges {
    bool down = false, held = false, up = false;
    bool operator==(const Edges&) const = default;
};

// Reads the edges of one input from inside update, so the check sees what components see.
class EdgeProbe : public Component {
public:
    // Must be set before the first step: calling an empty std::function throws.
    std::function<Edges(World&)> read;
    // Gains one entry per update, so entry 0 is the first frame stepped.
    std::vector<Edges> frames;

protected:
    void update() override { frames.push_back(read(world())); }
};

// One way to press an input paired with one way to read it. The two may name the input
// differently, which checks that both routes meet at the same key or button.
struct EdgeCase {
    const char* what;
    std::function<void(ScriptedInput&, bool)> set;
    std::function<Edges(World&)> read;
};

TEST(InputEdges, DownForOneFrameHeldBetweenUpForOneFrame) {
    const EdgeCase cases[] = {
        {"key by name", [](ScriptedInput& s, bool d) { s.setKey("space", d); },
         [](World& w) {
             // Captures nothing and takes the World as an argument, so the same reader works
             // inside the probe's update and from the test body after a step.
             Input& i = input(w);
             return Edges{i.getKeyDown("space"), i.getKey("space"), i.getKeyUp("space")};
         }},
        {"key by code and name", [](ScriptedInput& s, bool d) { s.setKey(KeyCode::LeftShift, d); },
         [](World& w) {
             // Mixes the name and the code on purpose: the edges only line up if both resolve to
             // one key.
             Input& i = input(w);
             return Edges{i.getKeyDown("left shift"), i.getKey(KeyCode::LeftShift),
                          i.getKeyUp(KeyCode::LeftShift)};
         }},
        {"mouse button", [](ScriptedInput& s, bool d) { s.setMouseButton(0, d); },
         [](World& w) {
             Input& i = input(w);
             return Edges{i.getMouseButtonDown(0), i.getMouseButton(0), i.getMouseButtonUp(0)};
         }},
        {"mouse button by key name", [](ScriptedInput& s, bool d) { s.setMouseButton(1, d); },
         [](World& w) {
             // The press is made by button number and read back by key name, so mouse buttons have
             // to be visible to the key functions too.
             Input& i = input(w);
             return Edges{i.getKeyDown("mouse 1"), i.getKey("mouse 1"), i.getKeyUp("mouse 1")};
         }},
        {"named button", [](ScriptedInput& s, bool d) { s.setKey("left ctrl", d); },
         [](World& w) {
             Input& i = input(w);
             return Edges{i.getButtonDown("Fire1"), i.getButton("Fire1"), i.getButtonUp("Fire1")};
         }},
        {"XR trigger", [](ScriptedInput& s, bool d) { s.setTrigger(XRNode::RightHand, d ? 1.0f : 0.0f); },
         [](World& w) {
             // The trigger is set as an analogue value, 1 or 0, but read here as a button with the
             // same edges as a key.
             XRDevices& x = xrDevices(w);
             return Edges{x.getButtonDown(XRNode::RightHand, XRButton::Trigger),
                          x.getButton(XRNode::RightHand, XRButton::Trigger),
                          x.getButtonUp(XRNode::RightHand, XRButton::Trigger)};
         }},
        {"XR primary button",
         [](ScriptedInput& s, bool d) { s.setButton(XRNode::LeftHand, XRButton::Primary, d); },
         [](World& w) {
             XRDevices& x = xrDevices(w);
             return Edges{x.getButtonDown(XRNode::LeftHand, XRButton::Primary),
                          x.getButton(XRNode::LeftHand, XRButton::Primary),
                          x.getButtonUp(XRNode::LeftHand, XRButton::Primary)};
         }},
    };
    // The order is down, held, up. Held is already true on the frame of the press and already
    // false on the frame of the release.
    const Edges none{}, down{true, true, false}, held{false, true, false}, up{false, false, true};
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, because the loop body ends with the input still pressed.
        World world;
        ScriptedInput script(world);
        auto& probe = world.createScene("S").createObject("Probe").addComponent<EdgeProbe>();
        probe.read = c.read;
        world.step();
        c.set(script, true); // before frame 2
        world.steps(3);
        c.set(script, false); // before frame 5
        world.steps(2);
        // The steps add up to 1 + 3 + 2 = 6 frames: nothing in frame 1, down in 2, held in 3 and
        // 4, up in 5, nothing in 6. An extra or missing update would fail here as well.
        EXPECT_EQ(probe.frames, (std::vector<Edges>{none, down, held, held, up, none}));
        // Still readable after the frame, until the next input pass.
        c.set(script, true);
        world.step();
        EXPECT_EQ(c.read(world), down);
    }
}

TEST(InputEdges, TapInsideOneFrameReadsDownAndUpButNotHeld) {
    World world;
    ScriptedInput s(world);
    // Both changes land before a single step, so comparing only the key's final state with the
    // previous frame would miss the tap. The edges have to come from the changes themselves, while
    // held follows the final state.
    s.setKey("return", true);
    s.setKey("return", false);
    world.step();
    Input& in = input(world);
    EXPECT_TRUE(in.getKeyDown(KeyCode::Return));
    EXPECT_TRUE(in.getKeyUp(KeyCode::Return));
    EXPECT_FALSE(in.getKey(KeyCode::Return));
    EXPECT_TRUE(in.getButtonDown("Submit"));
    EXPECT_TRUE(in.anyKeyDown());
    EXPECT_FALSE(in.anyKey());
}

TEST(InputNames, EveryListedNameMapsToOneKeyAndUnknownNamesLogAnError) {
    for (const char* n : {"space",      "escape", "return",    "a",    "z",     "0",       "9",
                          "left shift", "up",     "down",      "left", "right", "home",    "end",
                          "delete",     "p",      "backspace", "tab",  "f1",    "mouse 0", "mouse 2"}) {
        KeyCode k = keyFromName(n);
        EXPECT_NE(k, KeyCode::None) << n;
        // Checks the way back too: the key's own name must be spelled exactly as the name that
        // found it.
        EXPECT_STREQ(keyName(k), n);
    }
    World world;
    LogCapture log(world.log());
    // An unknown key reads as not pressed and an unknown axis as 0; the log is the only sign of
    // the mistake.
    EXPECT_FALSE(input(world).getKey("hyperspace"));
    EXPECT_TRUE(log.contains("hyperspace"));
    EXPECT_EQ(input(world).getAxis("Warp"), 0.0f);
    EXPECT_TRUE(log.contains("Input Axis Warp is not setup."));
}

TEST(InputAxes, KeyAxesRampSnapAndFallBackWhileRawJumps) {
    World world;
    ScriptedInput s(world);
    Input& in = input(world);
    s.setKey("d", true);
    world.steps(3);
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 1.0f);
    // Three frames of 0.02 s at 3 per second give 0.18, while the raw value is 1 at once.
    EXPECT_NEAR(in.getAxis("Horizontal"), 3 * 3.0f * 0.02f, 1e-5f); // sensitivity 3 per second
    s.setKey("d", false);
    // The axis stood at 0.18. Snapping drops it to 0 before the frame's 0.06 is taken off, giving
    // -0.06; without the snap it would read 0.12.
    s.setKey("left", true); // the other direction on the other key pair: snaps through 0
    world.step();
    EXPECT_EQ(in.getAxisRaw("Horizontal"), -1.0f);
    EXPECT_NEAR(in.getAxis("Horizontal"), -0.06f, 1e-5f);
    s.setKey("left", false);
    world.step();
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 0.0f);
    EXPECT_NEAR(in.getAxis("Horizontal"), 0.0f, 1e-5f); // gravity 3 per second back to 0
    // Opposite keys held together cancel out instead of the later one winning.
    s.setKey("w", true);
    s.setKey("s", true);
    world.step();
    EXPECT_EQ(in.getAxisRaw("Vertical"), 0.0f);
}

TEST(InputMouse, PositionMotionScrollAndMouseAxes) {
    World world;
    ScriptedInput s(world);
    Input& in = input(world);
    // This first move and its step set the starting point, so the next frame's motion is exactly
    // (30, -10).
    s.moveMouseTo({100, 50});
    world.step();
    s.moveMouseTo({130, 40});
    s.scroll({0, 2});
    world.step();
    EXPECT_EQ(in.mousePosition(), glm::vec3(130, 40, 0));
    EXPECT_EQ(in.mouseDelta(), glm::vec2(30, -10));
    // Mouse axes are the frame's motion times 0.1, with no ramp: 30 gives 3 and -10 gives -1.
    EXPECT_NEAR(in.getAxis("Mouse X"), 3.0f, 1e-5f);
    EXPECT_NEAR(in.getAxisRaw("Mouse Y"), -1.0f, 1e-5f);
    EXPECT_EQ(in.mouseScrollDelta(), glm::vec2(0, 2));
    world.step(); // motion and scroll are per frame
    EXPECT_EQ(in.mouseDelta(), glm::vec2(0));
    EXPECT_EQ(in.mouseScrollDelta(), glm::vec2(0));
    EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);
    s.moveMouseBy({5, 0}); // a locked cursor moves without changing position
    world.step();
    EXPECT_EQ(in.mousePosition(), glm::vec3(130, 40, 0));
    EXPECT_EQ(in.mouseDelta(), glm::vec2(5, 0));
}

TEST(InputTouches, PhasesFollowTheFingersFrameByFrame) {
    World world;
    ScriptedInput s(world);
    Input& in = input(world);
    auto phases = [&] {
        std::vector<std::pair<int, TouchPhase>> out;
        // Keeps the order of touches(), so the expectations below fix the order as well as the
        // phases.
        for (auto& t : in.touches())
            out.emplace_back(t.fingerId, t.phase);
        return out;
    };
    using P = TouchPhase;
    using V = std::vector<std::pair<int, TouchPhase>>;
    s.touch(1, {10, 10});
    world.step();
    EXPECT_EQ(phases(), (V{{1, P::Began}}));
    s.touch(1, {15, 10});
    s.touch(2, {50, 50});
    world.step();
    EXPECT_EQ(phases(), (V{{1, P::Moved}, {2, P::Began}}));
    // The argument is an index into the frame's touches, not a finger id: index 0 is finger 1
    // here.
    EXPECT_EQ(in.getTouch(0).deltaPosition, glm::vec2(5, 0));
    s.releaseTouch(1);
    world.step();
    // A lifted finger is reported for one more frame, after those still down, and still counts in
    // touchCount. It is gone on the following step.
    EXPECT_EQ(phases(), (V{{2, P::Stationary}, {1, P::Ended}}));
    EXPECT_EQ(in.touchCount(), 2);
    world.step();
    EXPECT_EQ(phases(), (V{{2, P::Stationary}}));
}

TEST(InputGyro, AttitudeFollowsOnlyWhileEnabled) {
    World world;
    ScriptedInput s(world);
    Input& in = input(world);
    glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    s.setGyro(turned);
    world.step();
    EXPECT_TRUE(in.gyro().supported);
    // glm's quaternion constructor takes w first, so this is the identity: a pose has been set,
    // but it is held back until the gyroscope is enabled.
    EXPECT_EQ(in.gyro().attitude, glm::quat(1, 0, 0, 0));
    in.gyro().enabled = true;
    // The pose isn't set again; the one given earlier is still there to be picked up.
    world.step();
    EXPECT_EQ(in.gyro().attitude, turned);
}

TEST(InputCursor, LockAndVisibilityReachTheBackend) {
    struct Spy : InputBackend {
        // Points at the test's own variables, since Input takes ownership of the spy. Both
        // pointers start uninitialised and must be set before applyCursor can run.
        CursorLockMode* mode;
        bool* visible;
        void poll(InputState&) override {}
        void applyCursor(CursorLockMode m, bool v) override { *mode = m, *visible = v; }
    };
    World world;
    CursorLockMode mode = CursorLockMode::None;
    bool visible = true;
    auto spy = std::make_unique<Spy>();
    spy->mode = &mode;
    spy->visible = &visible;
    Input& in = input(world);
    in.setBackend(std::move(spy));
    in.setCursorLockState(CursorLockMode::Locked);
    in.setCursorVisible(false);
    EXPECT_EQ(mode, CursorLockMode::Locked);
    EXPECT_FALSE(visible);
    // Null while a backend other than the scripted one is installed on its own.
    EXPECT_EQ(in.scripted(), nullptr);
    ScriptedInput s(world); // puts the scripted backend back
    EXPECT_NE(in.scripted(), nullptr);
}

// A device backend as a window system is: keys, text, motion and an absolute pointer each poll.
struct Device : InputBackend {
    std::vector<KeyChange> keys;
    std::string text;
    glm::vec2 position{0.0f}, delta{0.0f};
    int polls = 0;
    // Key changes, text and motion are handed over once and cleared, and are added to the state so
    // that another backend's share survives. The position is written at every poll, even when the
    // pointer hasn't moved.
    void poll(InputState& s) override {
        ++polls;
        s.keyEvents.insert(s.keyEvents.end(), keys.begin(), keys.end());
        keys.clear();
        s.text += text;
        text.clear();
        s.mouseDelta += delta;
        delta = glm::vec2(0.0f);
        s.mousePosition = position;
    }
};

TEST(InputBackends, ScriptedInputJoinsTheDeviceBackendAndBothFeedOneInput) {
    World world;
    Input& in = input(world);
    auto owned = std::make_unique<Device>();
    // Taken before the move below. Moving the unique_ptr passes on ownership but leaves the object
    // where it is, so the reference holds while Input keeps the backend.
    Device& device = *owned;
    in.setBackend(std::move(owned));
    device.position = {100, 100};
    world.step();
    ScriptedInput script(world);
    device.keys.push_back({KeyCode::A, true});
    device.text = "a";
    script.setKey(KeyCode::B, true);
    script.typeText("b");
    world.step();
    EXPECT_EQ(device.polls, 2); // still read once the script joined
    EXPECT_TRUE(in.getKeyDown(KeyCode::A));
    EXPECT_TRUE(in.getKeyDown(KeyCode::B));
    EXPECT_EQ(in.inputString(), "ab");
    // The pointer stays the device's until the script moves it, and is the device's again once the
    // device's pointer moves; motion adds up.
    EXPECT_EQ(in.mousePosition(), glm::vec3(100, 100, 0));
    script.moveMouseTo({300, 200});
    world.step();
    EXPECT_EQ(in.mousePosition(), glm::vec3(300, 200, 0));
    // The device reports (100, 100) again here, but an unmoved pointer doesn't take the position
    // back from the script.
    world.step();
    EXPECT_EQ(in.mousePosition(), glm::vec3(300, 200, 0));
    device.position = {120, 100};
    device.delta = {20, 0};
    // Relative motion leaves the position to the device, while the two motions sum: (20, 0) + (0,
    // 2) = (20, 2).
    script.moveMouseBy({0, 2});
    world.step();
    EXPECT_EQ(in.mousePosition(), glm::vec3(120, 100, 0));
    EXPECT_EQ(in.mouseDelta(), glm::vec2(20, 2));
    // A key let go on the device leaves the script's key held.
    device.keys.push_back({KeyCode::A, false});
    world.step();
    EXPECT_TRUE(in.getKeyUp(KeyCode::A));
    EXPECT_TRUE(in.getKey(KeyCode::B));
}

// A headset runtime's backend: the head tracked at a fixed pose.
struct Headset : XRBackend {
    // Fills in the head alone, so whatever the test sees on another node can't have come from this
    // backend.
    void poll(XRFrame& f) override {
        f.hmdPresent = true;
        XRDeviceState& head = f.devices[static_cast<int>(XRNode::Head)];
        head.connected = head.isTracked = true;
        head.name = "Device Head";
        head.position = {0, 1.5f, 0};
    }
};

TEST(InputBackends, AScriptedXRDeviceStandsInOnlyForItsOwnNode) {
    World world;
    XRDevices& xr = xrDevices(world);
    xr.setBackend(std::make_unique<Headset>());
    ScriptedInput script(world);
    script.setPose(XRNode::RightHand, {0.2f, 1, 0.3f}, glm::quat(1, 0, 0, 0));
    script.pressTrigger(XRNode::RightHand);
    world.step();
    EXPECT_TRUE(xr.hmdPresent());
    EXPECT_EQ(xr.device(XRNode::Head).name, "Device Head");
    EXPECT_EQ(xr.headPosition(), glm::vec3(0, 1.5f, 0));
    EXPECT_TRUE(xr.getButtonDown(XRNode::RightHand, XRButton::Trigger));
    EXPECT_EQ(xr.device(XRNode::RightHand).position, glm::vec3(0.2f, 1, 0.3f));
    EXPECT_FALSE(xr.device(XRNode::LeftHand).connected);
    // Once the script poses the head it replaces the headset's pose for that node: the height
    // reads 1.7 instead of 1.5.
    script.setHeadPose({0, 1.7f, 0}, glm::quat(1, 0, 0, 0));
    world.step();
    EXPECT_EQ(xr.headPosition(), glm::vec3(0, 1.7f, 0));
}

} // namespace
