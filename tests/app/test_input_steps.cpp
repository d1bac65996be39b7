// The trainee's input steps on headless worlds: clicks through the event system, keys, poses,
// aiming, buttons held for their frames, mouse and touch; and one run of the built program.
#include "AppTestUtil.h"
#include "app/RegisterTypes.h"
#include "app/ScriptedTrainee.h"
#include "app/TraineeInputSteps.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/TrackedPoseDriver.h"
#include "engine/input/XRDevices.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace {

using engine::KeyCode;
using engine::secondsToTicks;
using engine::World;
using engine::XRButton;
using engine::XRNode;
using vrs::ScriptedTrainee;
using vrs::test::FreshDir;
using vrs::test::writeText;
using State = ScriptedTrainee::State;

// An overlay canvas (1280x720, centre 640, 360) of buttons; anchored positions are from the centre.
const char* kPanelScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]},
  {"name": "Door", "active": false},
  {"name": "Crate"},
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
    {"name": "Open", "transform": {"anchoredPosition": [-200, 0], "sizeDelta": [160, 60]},
     "components": [{"type": "Image"}, {"type": "Button", "onClick": [
       {"target": {"ref": "Door"}, "op": "SceneObject.SetActive", "arg": true}]}],
     "children": [{"name": "Label", "transform": {"sizeDelta": [100, 30]}, "components": [{"type": "Image"}]}]},
    {"name": "Locked", "transform": {"anchoredPosition": [200, 0], "sizeDelta": [160, 60]},
     "components": [{"type": "Image"}, {"type": "Button", "interactable": false, "onClick": [
       {"target": {"ref": "Door"}, "op": "SceneObject.SetActive", "arg": true}]}]},
    {"name": "Hidden", "active": false, "transform": {"anchoredPosition": [0, 200], "sizeDelta": [100, 40]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "UnderCover", "transform": {"anchoredPosition": [0, -200], "sizeDelta": [100, 40]},
     "components": [{"type": "Image"}, {"type": "Button", "onClick": [
       {"target": {"ref": "Door"}, "op": "SceneObject.SetActive", "arg": true}]}]},
    {"name": "Cover", "transform": {"anchoredPosition": [0, -200], "sizeDelta": [300, 100]},
     "components": [{"type": "Image"}]},
    {"name": "Back", "transform": {"anchoredPosition": [0, 250], "sizeDelta": [100, 40]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Front", "transform": {"anchoredPosition": [0, 250], "sizeDelta": [100, 40]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Away", "transform": {"anchoredPosition": [1000, 0], "sizeDelta": [100, 40]},
     "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";

// GoogleTest builds a new fixture for each test, so one test's world, held buttons and files do
// not reach the next. Tests that loop over rows and need the same separation between rows make a
// World of their own inside the loop.
class InputSteps : public testing::Test {
protected:
    // Scene files name components, and scripts name steps, by string, so both registrations must
    // come before a test loads or parses anything. SetUp runs before each test, which means the
    // two calls are repeated within one process.
    void SetUp() override {
        vrs::registerAllTypes();
        vrs::registerInputSteps();
    }
    // Takes the inside of the step list: one JSON object, or several with commas between them.
    // Text that is rejected fails the test with the parser's message and gives a null pointer; an
    // accepted script is already attached to the fixture's world when it is returned.
    std::unique_ptr<ScriptedTrainee> script(const std::string& steps) {
        std::string error;
        auto t = ScriptedTrainee::fromText(R"({"steps": [)" + steps + "]}", error);
        EXPECT_TRUE(t) << error;
        if (t) t->attach(world);
        return t;
    }
    // Steps until the script ends, calling probe after each frame's world step.
    void run(ScriptedTrainee& t, const std::function<void()>& probe = {}, int maxFrames = 500) {
        // The order inside the loop matters: the world steps, probe looks, and then the script
        // reacts. Probe therefore sees the frame as the script's earlier orders made it, before
        // afterFrame gives new ones. The frame limit stops a script that never ends; it reports
        // nothing itself, so callers check state() or failure(). With frames of 0.02 s, 500 frames
        // are 10 s.
        for (int i = 0; i < maxFrames && t.running(); ++i) {
            world.step();
            if (probe) probe();
            t.afterFrame();
        }
    }
    // The folder source is rooted at the test's directory, so the scene is named by its bare file
    // name, without a path.
    engine::Scene& loadPanel() {
        writeText(dir / "Panel.scene.json", kPanelScene);
        std::string error;
        engine::Scene* s = engine::loadSceneFile(world, std::make_shared<engine::FolderSource>(dir.path()),
                                                 "Panel.scene.json", "Panel", error);
        EXPECT_TRUE(s) << error;
        return *s;
    }
    // Declared before world, so it is destroyed after it: the world goes while the folder its
    // scenes were loaded from is still held.
    FreshDir dir;
    World world;
};

// Door starts inactive, and the onClick actions of Open, Locked and UnderCover would all activate
// it. Door thus tells whether a button really acted, apart from what the step reports; a click
// that wrongly got through to Locked or UnderCover would open it.
TEST_F(InputSteps, ClickPassesOnlyWhenTheEventSystemDeliveredItToTheElement) {
    struct Row {
        std::string object;
        bool passes;
        // The text that follows "step 1 (click): " in the failure; empty for rows that pass.
        std::string reason;
        bool doorOpens;
    };
    // Positions are offsets from the screen centre (640, 360): UnderCover at (0, -200) is at (640,
    // 160), and Away at (1000, 0) is at (1640, 360), past the right edge. Cover is a bare Image,
    // which blocks the button but takes no click, so that step waits out its second. Front is a
    // Button on the same spot as Back and later in the list, so it takes the click and can be
    // named at once.
    const Row rows[] = {
        {"Canvas/Open", true, "", true},
        // The label is hit; the event system hands the click to the button above it.
        {"Canvas/Open/Label", true, "", true},
        {"Canvas/Locked", false, "'Locked' got the click but is not interactable", false},
        {"Canvas/Ghost", false, "object 'Canvas/Ghost' is missing", false},
        {"Canvas/Hidden", false, "object 'Canvas/Hidden' is inactive", false},
        {"Canvas/UnderCover", false,
         "no click reached 'Canvas/UnderCover' within 1 s: 'Cover' was on top at (640, 160)", false},
        {"Canvas/Back", false, "the click went to 'Front', not 'Canvas/Back'", false},
        {"Canvas/Away", false, "'Away' is off screen (at 1640, 360 on a 1280x720 screen)", false},
        {"Crate", false, "'Crate' is not a UI element on a canvas", false},
    };
    for (auto& row : rows) {
        // A new world for each row: a Door opened by one row would otherwise still be open for the
        // next.
        World w;
        writeText(dir / "Panel.scene.json", kPanelScene);
        std::string error;
        ASSERT_TRUE(engine::loadSceneFile(w, std::make_shared<engine::FolderSource>(dir.path()),
                                          "Panel.scene.json", "Panel", error))
            << error;
        auto t = ScriptedTrainee::fromText(R"({"steps": [{"do": "click", "object": ")" + row.object +
                                               R"("}, {"do": "expectActive", "object": "Door"}]})",
                                           error);
        ASSERT_TRUE(t) << error;
        t->attach(w);
        // 200 frames of 0.02 s make 4 s, enough for the row in which the click step gives up after
        // 1 s.
        for (int i = 0; i < 200 && t->running(); ++i) {
            w.step();
            t->afterFrame();
        }
        // Door exists in the scene from the start, so a null result here means that it is still
        // inactive, not that it is missing.
        EXPECT_EQ(w.findObject("Door") != nullptr, row.doorOpens) << row.object;
        if (row.passes) {
            EXPECT_EQ(t->state(), State::Passed) << row.object << ": " << t->failure();
            continue;
        }
        EXPECT_EQ(t->state(), State::Failed) << row.object;
        // The step number and name are matched together with the reason, so a failure of the
        // second step, expectActive, cannot pass for the expected one.
        EXPECT_NE(t->failure().find("step 1 (click): " + row.reason), std::string::npos)
            << row.object << ": " << t->failure();
    }
}

// The button is sampled once per frame, so the list gives both the order of the phases and the
// number of frames the click takes. An extra frame anywhere would make it longer than four.
TEST_F(InputSteps, ClickTakesHoverPressAndReleaseFramesAndLetsGoOfTheButton) {
    loadPanel();
    std::vector<bool> held;
    auto t = script(R"({"do": "click", "object": "Canvas/Open"})");
    run(*t, [&] { held.push_back(engine::input(world).getMouseButton(0)); });
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
    // As a first step it looks after frame 1: frame 2 hovers, 3 presses, 4 releases and clicks.
    EXPECT_EQ(held, (std::vector<bool>{false, false, true, false}));
    // Open is anchored 200 pixels left of the centre, 640 - 200 = 440. The pointer is still there
    // after the release.
    EXPECT_EQ(glm::vec2(engine::input(world).mousePosition()), glm::vec2(440, 360));
}

TEST_F(InputSteps, AClickWhoseButtonGoesAtOnceStillCounts) {
    // As a button that loads the next scene at once: the judging finds its object gone.
    loadPanel();
    world.step();
    auto found = vrs::findScriptObjects(world, "Canvas/Open");
    // ASSERT, because front() on an empty vector is undefined and the test could not go on.
    ASSERT_EQ(found.size(), 1u);
    auto* open = found.front();
    // Destroying the parent takes the whole canvas away in the middle of the click, button
    // included. The captured pointer is used in this handler alone, which runs while the button
    // still exists.
    open->getComponent<engine::Button>()->onClick.add([this, open] { world.destroy(*open->parent()); });
    // The wait keeps the script going for some frames after the canvas is gone, so trouble that
    // shows up late also counts.
    auto t = script(R"({"do": "click", "object": "Canvas/Open"}, {"do": "wait", "seconds": 0.1})");
    run(*t);
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
    // Shows that the handler really ran. A passed script alone would not prove that the object was
    // gone when the click was judged.
    EXPECT_TRUE(vrs::findScriptObjects(world, "Canvas/Open").empty());
}

// The step plays its click through the Input service. With the UI switched to its scripted pointer
// that click cannot arrive, and the step has to name this cause rather than blame the button.
TEST_F(InputSteps, ClickFailsWhenTheUiDoesNotReadInput) {
    engine::UiInput::of(world).useScriptedPointer();
    loadPanel();
    auto t = script(R"({"do": "click", "object": "Canvas/Open"})");
    run(*t);
    EXPECT_NE(t->failure().find("the UI does not read the Input service"), std::string::npos) << t->failure();
}

// Each kind of input is described by three probes, asked once per frame: is it held, did it go
// down in this frame, did it come up in this frame. One loop can then count frames and edges for
// keys, controller buttons, mouse buttons and touches alike.
TEST_F(InputSteps, HeldInputIsSeenForItsFramesWithOneDownAndOneUpEdge) {
    using Probe = std::function<bool(World&)>;
    using engine::input;
    using engine::xrDevices;
    // The lambdas capture by value because they outlive the helper's parameters: they are stored
    // in the table and called much later.
    auto key = [](KeyCode k) {
        return std::array<Probe, 3>{[k](World& w) { return input(w).getKey(k); },
                                    [k](World& w) { return input(w).getKeyDown(k); },
                                    [k](World& w) { return input(w).getKeyUp(k); }};
    };
    auto xr = [](XRNode n, XRButton b) {
        return std::array<Probe, 3>{[n, b](World& w) { return xrDevices(w).getButton(n, b); },
                                    [n, b](World& w) { return xrDevices(w).getButtonDown(n, b); },
                                    [n, b](World& w) { return xrDevices(w).getButtonUp(n, b); }};
    };
    auto mouse = [](int b) {
        return std::array<Probe, 3>{[b](World& w) { return input(w).getMouseButton(b); },
                                    [b](World& w) { return input(w).getMouseButtonDown(b); },
                                    [b](World& w) { return input(w).getMouseButtonUp(b); }};
    };
    // A lifted finger is still listed, with phase Ended, in its release frame. Counting it as held
    // would make a touch look one frame too long.
    auto touching = [](World& w) {
        for (auto& t : input(w).touches())
            if (t.phase != engine::TouchPhase::Ended) return true;
        return false;
    };
    // touchCount() is asked first, so getTouch(0) is not called in frames without a touch.
    auto began = [](World& w) {
        return input(w).touchCount() > 0 && input(w).getTouch(0).phase == engine::TouchPhase::Began;
    };
    auto ended = [](World& w) {
        return input(w).touchCount() > 0 && input(w).getTouch(0).phase == engine::TouchPhase::Ended;
    };
    struct Case {
        // The members of the step's JSON object without its braces, which the loop adds.
        std::string step;
        // The seconds the step should hold. Where the step gives no "hold", this is the expected
        // default: 0.1 for a key, 0 for trigger, button and mouseButton.
        double hold;
        std::array<Probe, 3> probes;
    };
    // Some rows leave out more than the hold time: grip and button without "hand" are expected on
    // the right hand, and mouseButton without "button" on button 0.
    const Case cases[] = {
        {R"("do": "key", "key": "space")", 0.1, key(KeyCode::Space)},
        {R"("do": "key", "key": "return", "hold": 0.1)", 0.1, key(KeyCode::Return)},
        {R"("do": "key", "key": "a", "hold": 0)", 0, key(KeyCode::A)},
        {R"("do": "key", "key": "left shift", "hold": 0.25)", 0.25, key(KeyCode::LeftShift)},
        {R"("do": "trigger", "hand": "right")", 0, xr(XRNode::RightHand, XRButton::Trigger)},
        {R"("do": "trigger", "hand": "left", "hold": 0.1)", 0.1, xr(XRNode::LeftHand, XRButton::Trigger)},
        {R"("do": "grip", "hold": 0.06)", 0.06, xr(XRNode::RightHand, XRButton::Grip)},
        {R"("do": "button", "hand": "left", "name": "menu", "hold": 0.04)", 0.04,
         xr(XRNode::LeftHand, XRButton::Menu)},
        {R"("do": "button", "name": "primary2DAxisClick")", 0,
         xr(XRNode::RightHand, XRButton::Primary2DAxisClick)},
        {R"("do": "mouseButton", "button": 1, "hold": 0.1)", 0.1, mouse(1)},
        {R"("do": "mouseButton")", 0, mouse(0)},
        {R"("do": "touch", "x": 10, "y": 20, "hold": 0.1)", 0.1, {touching, began, ended}},
    };
    for (auto& c : cases) {
        World w;
        std::string error;
        // The wait in front fixes the frame in which the press must come. The wait behind keeps
        // the loop running after the step has passed, so the frame with the release edge is still
        // counted.
        auto t = ScriptedTrainee::fromText(R"({"steps": [{"do": "wait", "seconds": 0.1}, {)" + c.step +
                                               R"(}, {"do": "wait", "seconds": 0.1}]})",
                                           error);
        ASSERT_TRUE(t) << error;
        t->attach(w);
        int held = 0, downs = 0, ups = 0;
        // A value no frame can have, so an input that was never held does not look like one held
        // from tick 0.
        engine::Ticks firstHeld = -1;
        for (int i = 0; i < 200 && t->running(); ++i) {
            w.step();
            // The && keeps held from growing in frames without the input, and the comparison with
            // 1 picks out the first frame that has it.
            if (c.probes[0](w) && ++held == 1) firstHeld = w.time().ticks();
            downs += c.probes[1](w);
            ups += c.probes[2](w);
            t->afterFrame();
        }
        EXPECT_EQ(t->state(), State::Passed) << c.step << ": " << t->failure();
        // Held for at least one frame, else for the frames that cover hold seconds.
        engine::Ticks step = secondsToTicks(0.02);
        // Adding step - 1 before the division rounds up to whole frames: 0.25 s gives 13 frames,
        // since 12 cover just 0.24 s, and 0.06 s gives exactly 3. A hold of 0 divides to 0, and
        // max raises it to the one frame that a press needs at least.
        int frames = static_cast<int>(std::max<engine::Ticks>(1, (secondsToTicks(c.hold) + step - 1) / step));
        EXPECT_EQ(held, frames) << c.step;
        EXPECT_EQ(downs, 1) << c.step;
        EXPECT_EQ(ups, 1) << c.step;
        // The first wait takes five frames of 0.02 s, up to 0.10 s, so the sixth frame is at 0.12
        // s.
        EXPECT_EQ(firstHeld, secondsToTicks(0.12)) << c.step; // pressed in the frame after the wait
    }
}

TEST_F(InputSteps, KeyAndClickStepsReachTheUiThroughInputOnceEach) {
    loadPanel();
    world.step();
    auto found = vrs::findScriptObjects(world, "Canvas/Open");
    ASSERT_EQ(found.size(), 1u);
    int presses = 0;
    found.front()->getComponent<engine::Button>()->onClick.add([&] { ++presses; });
    // Return reaches a button as a submit to the selected object, so without a selection the key
    // step would press nothing.
    engine::EventSystem::current(world)->setSelectedGameObject(found.front());
    std::vector<int> seen{presses};
    auto t = script(R"({"do": "key", "key": "return", "hold": 0.1}, {"do": "wait", "seconds": 0.1}, )"
                    R"({"do": "click", "object": "Canvas/Open"}, {"do": "wait", "seconds": 0.1})");
    run(*t, [&] {
        // Notes the count when it changes, not in each frame. Two presses arriving in one frame
        // would give 0, 2 instead of 0, 1, 2, so doubled events show even if the total were to
        // come out right.
        if (seen.empty() || seen.back() != presses) seen.push_back(presses);
    });
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
    // One submit for the held key, one click for the click: nothing arrives twice.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

// The touch lands on the centre of Open, (640 - 200, 360), and must work the button as a mouse
// click would. The wait after it leaves two frames for the release to become a click before Door
// is looked at.
TEST_F(InputSteps, TouchPlaysTheUiPointer) {
    loadPanel();
    auto t = script(R"({"do": "wait", "seconds": 0.04}, {"do": "touch", "x": 440, "y": 360})"
                    R"(, {"do": "wait", "seconds": 0.04}, {"do": "expectActive", "object": "Door"})");
    run(*t);
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
}

// The angle is measured inside the very frame that reports the trigger edge. An aim that took
// effect one frame later than the trigger would still end up right, but a game object that fires
// on the edge would have used the old direction.
TEST_F(InputSteps, AimAndTriggerTurnTheControllerToTheBoxInTheFrameOfTheTriggerEdge) {
    auto& s = world.createScene("Rig");
    auto& rig = s.createObject("Rig");
    rig.transform().setPosition({1, 0, -1});
    rig.transform().setEulerAngles({0, 90, 0}); // the tracking space is turned: aim must allow for it
    auto& handObject = s.createObject("RightHand", &rig);
    handObject.addComponent<engine::TrackedPoseDriver>().source = XRNode::RightHand;
    auto& box = s.createObject("Box");
    box.transform().setPosition({2, 1, 3});
    box.addComponent<engine::BoxCollider>().setCenter({0, 0.5f, 0}); // aimed at the collider's centre
    // The box stands at (2, 1, 3) and its collider is shifted up by 0.5, which gives (2, 1.5, 3).
    // Aiming at the object's own position would miss this point by half a unit.
    const glm::vec3 boxCentre(2, 1.5f, 3);

    auto t = script(R"({"do": "controllerPose", "hand": "right", "position": [0.2, 1, 0]}, )"
                    R"({"do": "aim", "object": "Box", "with": "right"}, {"do": "trigger", "hand": "right"})");
    int downs = 0;
    // Starts at 0, so the alignment check fails too if the trigger edge never comes.
    float alignmentAtDown = 0;
    run(*t, [&] {
        if (!engine::xrDevices(world).getButtonDown(XRNode::RightHand, XRButton::Trigger)) return;
        ++downs;
        auto& tr = handObject.transform();
        // The dot product of two unit vectors is the cosine of the angle between them. The limit
        // of 0.9999 used below allows about 0.8 degrees.
        alignmentAtDown = glm::dot(tr.forward(), glm::normalize(boxCentre - tr.position()));
    });
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
    EXPECT_EQ(downs, 1);
    EXPECT_GT(alignmentAtDown, 0.9999f);
    world.step(); // the release shows in the frame after the step passed
    EXPECT_TRUE(engine::xrDevices(world).getButtonUp(XRNode::RightHand, XRButton::Trigger));
    // The analogue value has to fall back as well as the button: code that reads how far the
    // trigger is pulled must see the release too.
    EXPECT_FLOAT_EQ(engine::xrDevices(world).trigger(XRNode::RightHand), 0.0f);
}

TEST_F(InputSteps, PosesReachTheTrackedDevices) {
    // The last step's wait lets a frame pass after the poses are set, so that the devices are read
    // with the new values.
    auto t = script(R"({"do": "headPose", "position": [0, 1.6, 0], "rotation": [0, 90, 0]}, )"
                    R"({"do": "controllerPose", "hand": "left", "position": [-0.3, 1, 0.4]}, )"
                    R"({"do": "wait", "seconds": 0.02})");
    run(*t);
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
    auto& xr = engine::xrDevices(world);
    EXPECT_TRUE(xr.isTracked(XRNode::Head));
    EXPECT_TRUE(xr.isTracked(XRNode::LeftHand));
    // The script gave no pose for the right hand, so posing one controller must not make the other
    // count as tracked.
    EXPECT_FALSE(xr.isTracked(XRNode::RightHand));
    EXPECT_EQ(xr.headPosition(), glm::vec3(0, 1.6f, 0));
    glm::vec3 forward = xr.headRotation() * glm::vec3(0, 0, 1);
    // The rotation is given as angles and turned into a quaternion, so it is compared with a
    // tolerance, unlike the positions. For a unit vector, x near 1 leaves y and z near 0, so one
    // component is enough.
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f); // yaw 90: facing +X
    EXPECT_EQ(xr.device(XRNode::LeftHand).position, glm::vec3(-0.3f, 1, 0.4f));
}

TEST_F(InputSteps, AimFailsForMissingOrInactiveObjects) {
    auto& s = world.createScene("Main");
    s.createObject("Off").setActive(false);
    struct Row {
        std::string step, reason;
    };
    const Row rows[] = {
        {R"({"do": "aim", "object": "Nobody"})", "step 1 (aim): object 'Nobody' is missing"},
        {R"({"do": "aim", "object": "Off", "with": "left"})", "step 1 (aim): object 'Off' is inactive"},
    };
    // Both scripts run one after the other on the same world, and a failed script must not disturb
    // the next. The failure is compared as a whole, not as a fragment, so extra text would show as
    // well.
    for (auto& row : rows) {
        auto t = script(row.step);
        run(*t);
        EXPECT_EQ(t->failure(), row.reason);
    }
}

// Covers the three ways to name a target: a pixel, an element placed on the screen by its canvas,
// and an object in space seen through the camera. Ahead and Behind lie on the view axis of a
// camera left at the origin, so Ahead must land in the middle of the screen, at (640, 360).
TEST_F(InputSteps, MouseMoveGoesToPixelsUiElementsAndObjectsOnScreen) {
    loadPanel();
    auto& s = world.createScene("Stage");
    auto& cam = s.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    s.createObject("Ahead").transform().setPosition({0, 0, 5});
    s.createObject("Behind").transform().setPosition({0, 0, -5});
    struct Row {
        std::string args;
        std::optional<glm::vec2> at; // nothing: the step fails with reason
        std::string reason;
    };
    // Locked is a valid target although it is not interactable: moving the mouse needs a place on
    // the screen, not a working button. Its x is 640 + 200 = 840.
    const Row rows[] = {
        {R"("x": 100, "y": 50)", glm::vec2(100, 50), ""},
        {R"("object": "Canvas/Open")", glm::vec2(440, 360), ""},
        {R"("object": "Canvas/Locked")", glm::vec2(840, 360), ""},
        {R"("object": "Ahead")", glm::vec2(640, 360), ""},
        {R"("object": "Behind")", std::nullopt, "'Behind' is behind the camera"},
        {R"("object": "Canvas/Hidden")", std::nullopt, "object 'Canvas/Hidden' is inactive"},
        {R"("object": "Nowhere")", std::nullopt, "object 'Nowhere' is missing"},
    };
    for (auto& row : rows) {
        // The wait adds a frame after the move, in which Input takes on the new position.
        auto t = script(R"({"do": "mouseMove", )" + row.args + R"(}, {"do": "wait", "seconds": 0.02})");
        run(*t);
        // This branch must leave the loop, because row.at holds nothing to compare with below.
        if (!row.at) {
            EXPECT_NE(t->failure().find(row.reason), std::string::npos) << row.args << ": " << t->failure();
            continue;
        }
        EXPECT_EQ(t->state(), State::Passed) << row.args << ": " << t->failure();
        glm::vec2 p(engine::input(world).mousePosition());
        EXPECT_NEAR(p.x, row.at->x, 1e-3f) << row.args;
        EXPECT_NEAR(p.y, row.at->y, 1e-3f) << row.args;
    }
}

// Follows either the first finger or the mouse through the whole drag and compares where it began,
// where it ended and how often it let go. For fingers it also adds up the movement reported frame
// by frame, which is what code that turns a view by touch would use.
TEST_F(InputSteps, DragMovesFingersOrTheHeldMouseEvenlyAndLetsGo) {
    using engine::input;
    struct Case {
        const char* platform;
        std::string step;
        int fingers;        // 0: the mouse
        glm::vec2 from, to; // of the first finger or the mouse
    };
    // Without "fingers" the platform decides: Cardboard drags with one finger and WebGL with the
    // mouse. The last two rows turn this round, with 0 fingers on Cardboard and 1 on WebGL, so an
    // explicit number must win over the platform. The end points are start plus movement: (300 -
    // 80, 100 + 40) is (220, 140).
    const Case cases[] = {
        {"Cardboard",
         R"("do": "drag", "x": 100, "y": 200, "dx": 50, "seconds": 0.2)",
         1,
         {100, 200},
         {150, 200}},
        {"iOS",
         R"("do": "drag", "x": 300, "y": 100, "dx": -80, "dy": 40, "fingers": 2)",
         2,
         {300, 100},
         {220, 140}},
        {"WebGL",
         R"("do": "drag", "x": 640, "y": 360, "dx": 120, "seconds": 0.1)",
         0,
         {640, 360},
         {760, 360}},
        {"Cardboard", R"("do": "drag", "x": 10, "y": 10, "dy": 30, "fingers": 0)", 0, {10, 10}, {10, 40}},
        {"WebGL",
         R"("do": "drag", "object": "Canvas/Open", "dx": 20, "fingers": 1)",
         1,
         {440, 360},
         {460, 360}},
    };
    for (auto& c : cases) {
        World w;
        // Set before the script is attached and run, so the default number of fingers is worked
        // out for this row's platform.
        w.setPlatform(c.platform);
        writeText(dir / "Panel.scene.json", kPanelScene);
        std::string error;
        ASSERT_TRUE(engine::loadSceneFile(w, std::make_shared<engine::FolderSource>(dir.path()),
                                          "Panel.scene.json", "Panel", error))
            << error;
        auto t = ScriptedTrainee::fromText(
            R"({"steps": [{)" + c.step + R"(}, {"do": "wait", "seconds": 0.1}]})", error);
        ASSERT_TRUE(t) << error;
        t->attach(w);
        // Empty until the first frame in which the drag is held, which tells a drag that never
        // began from one that began at (0, 0).
        std::optional<glm::vec2> first, last;
        glm::vec2 moved{0.0f};
        int mostFingers = 0, releases = 0;
        for (int i = 0; i < 200 && t->running(); ++i) {
            w.step();
            auto& in = input(w);
            if (c.fingers > 0) {
                int down = 0;
                for (auto& touch : in.touches()) {
                    // The release frame counts as a release but not as part of the drag: its
                    // position and movement are left out. Just finger 0 is counted, so a
                    // two-finger drag still gives one release.
                    if (touch.phase == engine::TouchPhase::Ended) {
                        releases += touch.fingerId == 0;
                        continue;
                    }
                    ++down;
                    // All fingers that are down are counted, but one path is followed, since from
                    // and to in the table describe the first finger.
                    if (touch.fingerId != 0) continue;
                    if (!first) first = touch.position;
                    last = touch.position;
                    moved += touch.deltaPosition;
                }
                // Keeps the largest number of fingers down in the same frame, so two fingers
                // touching one after the other would not pass for a two-finger drag.
                mostFingers = std::max(mostFingers, down);
            } else if (in.getMouseButton(0)) {
                glm::vec2 p(in.mousePosition());
                if (!first) first = p;
                last = p;
            }
            // Outside the branches above, because in the release frame the mouse button is no
            // longer held and the else branch is not entered.
            releases += c.fingers == 0 && in.getMouseButtonUp(0);
            t->afterFrame();
        }
        EXPECT_EQ(t->state(), State::Passed) << c.step << ": " << t->failure();
        // Both must be set before they are read through -> below, so a drag that never began ends
        // the test here.
        ASSERT_TRUE(first && last) << c.step;
        EXPECT_NEAR(first->x, c.from.x, 0.5f) << c.step;
        EXPECT_NEAR(first->y, c.from.y, 0.5f) << c.step;
        EXPECT_NEAR(last->x, c.to.x, 0.5f) << c.step;
        EXPECT_NEAR(last->y, c.to.y, 0.5f) << c.step;
        EXPECT_EQ(releases, 1) << c.step;
        if (c.fingers > 0) {
            EXPECT_EQ(mostFingers, c.fingers) << c.step;
            // The frames' movements add up to the whole drag.
            EXPECT_NEAR(moved.x, c.to.x - c.from.x, 0.01f) << c.step;
            // The sum leaves out the release frame, so the finger has to reach its goal while
            // still down. A jump reported with the first touch would show here too.
            EXPECT_NEAR(moved.y, c.to.y - c.from.y, 0.01f) << c.step;
        } else {
            // A drag by mouse must not leave touches behind, or the UI could see two pointers.
            EXPECT_EQ(input(w).touchCount(), 0) << c.step;
        }
    }
}

// These scripts are rejected by fromText alone, with no world to run in. Mistakes in the arguments
// therefore come out before a step has been played, and names such as "a" need not belong to a
// real object.
TEST_F(InputSteps, BadArgumentsRejectTheScript) {
    struct Row {
        std::string step, error;
    };
    // The expected texts are fragments, so a list of allowed names may go on after the part given
    // here. The button number 0.5 is there because cutting it down to a whole number would quietly
    // make it button 0.
    const Row rows[] = {
        {R"({"do": "aim"})", "step 1 (aim): missing argument 'object'"},
        {R"({"do": "aim", "object": "a", "with": "nose"})",
         R"('with' must be one of "head", "left", "right")"},
        {R"({"do": "trigger", "hand": "middle"})", R"('hand' must be one of "left", "right")"},
        {R"({"do": "button", "hand": "left"})", "step 1 (button): missing argument 'name'"},
        {R"({"do": "button", "name": "trigger"})", R"('name' must be one of "primary", "secondary")"},
        {R"({"do": "mouseButton", "button": 3})", "'button' must be 0, 1 or 2"},
        {R"({"do": "mouseButton", "button": 0.5})", "'button' must be 0, 1 or 2"},
        {R"({"do": "mouseMove", "x": 1})", "step 1 (mouseMove): missing argument 'y'"},
        {R"({"do": "mouseMove", "x": 1, "y": 2, "object": "a"})", R"(give either "x" and "y" or "object")"},
        {R"({"do": "headPose", "position": [1, 2]})", "'position' must be a list of three numbers"},
        {R"({"do": "headPose"})", "step 1 (headPose): missing argument 'position'"},
        {R"({"do": "headPose", "position": [0, 0, 0], "hand": "left"})", "unknown argument 'hand'"},
        {R"({"do": "touch", "x": "a", "y": 1})", "'x' must be a number"},
        {R"({"do": "grip", "hold": -1})", "'hold' must be a number of seconds"},
        {R"({"do": "click"})", "step 1 (click): missing argument 'object'"},
        {R"({"do": "click", "object": "a", "timeout": "soon"})", "'timeout' must be a number of seconds"},
        {R"({"do": "key", "key": "hyperspace"})", "step 1 (key): unknown key 'hyperspace'"},
        {R"({"do": "drag", "x": 1, "y": 2, "fingers": 9})",
         "'fingers' must be a whole number from 0 (the mouse) to 5"},
        {R"({"do": "drag", "x": 1, "y": 2, "object": "a"})", R"(give either "x" and "y" or "object")"},
        {R"({"do": "drag", "y": 2})", "step 1 (drag): missing argument 'x'"},
        {R"({"do": "drag", "x": 1, "y": 2, "seconds": -1})", "'seconds' must be a number of seconds"},
    };
    for (auto& row : rows) {
        // Declared inside the loop, so a message left over from the row before cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(ScriptedTrainee::fromText(R"({"steps": [)" + row.step + "]}", error)) << row.step;
        EXPECT_NE(error.find(row.error), std::string::npos) << row.step << " -> " << error;
    }
}

// Text and keys reach the UI as one stream of events. Typed text gives Character events, editing
// and control keys give events of their own, and no press may come through by both ways.
TEST_F(InputSteps, TheUiKeyStreamComesFromInputOncePerFrame) {
    using K = engine::KeyEvent::Kind;
    struct Row {
        std::string text;
        std::vector<KeyCode> keys;
        std::vector<K> kinds;
        std::u32string characters;
    };
    // The é is two bytes in UTF-8 but one character, so "hé" must give two events, not three. In
    // the "x\b\n" row the one Backspace comes from the key, because the control characters inside
    // the text are dropped. A and Space give nothing, since counting them as keys too would type
    // each letter twice.
    const Row rows[] = {
        {"hé", {}, {K::Character, K::Character}, U"hé"},
        {"", {KeyCode::Backspace, KeyCode::Delete}, {K::Backspace, K::Delete}, U""},
        {"",
         {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Home, KeyCode::End},
         {K::Left, K::Right, K::Home, K::End},
         U""},
        {"", {KeyCode::Return}, {K::Submit}, U""},
        {"", {KeyCode::KeypadEnter}, {K::Submit}, U""},
        {"", {KeyCode::Escape}, {K::Cancel}, U""},
        {"x\b\n", {KeyCode::Backspace}, {K::Character, K::Backspace}, U"x"}, // control characters dropped
        {"", {KeyCode::A, KeyCode::Space}, {}, U""},                         // keys that type come as text
    };
    for (auto& row : rows) {
        World w;
        engine::ScriptedInput in(w);
        // Text and keys are set before the step, which is what brings them into the frame that is
        // read below.
        in.typeText(row.text);
        for (KeyCode k : row.keys)
            in.setKey(k, true);
        w.step();
        auto events = engine::UiInput::of(w).keySource().takeKeyEvents();
        std::vector<K> kinds;
        std::u32string chars;
        for (auto& e : events) {
            kinds.push_back(e.kind);
            // The character is read for this kind alone; the other kinds are told by kind, not by
            // a character.
            if (e.kind == K::Character) chars += e.character;
        }
        EXPECT_EQ(kinds, row.kinds) << row.text;
        EXPECT_EQ(chars, row.characters) << row.text;
        // Taking the events empties the stream, so a second reader in the same frame does not act
        // on the same key again.
        EXPECT_TRUE(engine::UiInput::of(w).keySource().takeKeyEvents().empty()); // not twice in a frame
        w.step();                                                                // still held: no new down
        EXPECT_TRUE(engine::UiInput::of(w).keySource().takeKeyEvents().empty()) << row.text;
    }
}

TEST_F(InputSteps, TheUiPointerReadsTheMouseOfInput) {
    engine::ScriptedInput in(world);
    in.moveMouseTo({321, 123});
    // Button 2 alone is pressed, so a mapping that swapped or shifted the buttons would show up in
    // the three checks of pressed.
    in.setMouseButton(2, true);
    in.scroll({0, 3});
    world.step();
    auto s = engine::UiInput::of(world).pointerSource().pointerState();
    EXPECT_TRUE(s.present);
    EXPECT_EQ(s.position, glm::vec2(321, 123));
    EXPECT_FALSE(s.pressed[0]);
    EXPECT_FALSE(s.pressed[1]);
    EXPECT_TRUE(s.pressed[2]);
    EXPECT_EQ(s.scrollDelta, glm::vec2(0, 3));
    // Scrolling belongs to one frame, unlike position and buttons, which stay as set. If it
    // lasted, a list would go on scrolling after a single turn of the wheel.
    world.step();
    EXPECT_EQ(engine::UiInput::of(world).pointerSource().pointerState().scrollDelta, glm::vec2(0, 0));
}

// Uses no fixture, because nothing is registered or loaded in this process. The same panel goes
// through the built program instead, which shows that the program itself knows the input steps and
// turns their result into its exit status.
TEST(InputStepsExecutable, AScriptClicksAPanelButtonInTheBuiltProgram) {
    struct Row {
        std::string object;
        int code;
        std::string line;
    };
    const Row rows[] = {
        {"Canvas/Open", 0, "Script passed: all 2 steps held"},
        {"Canvas/Locked", 1,
         "Script failed at step 1 (click): 'Locked' got the click but is not interactable"},
    };
    for (auto& row : rows) {
        FreshDir dir;
        writeText(dir / "ui" / "Panel.scene.json", kPanelScene);
        writeText(dir / "script.json", R"({"steps": [{"do": "click", "object": ")" + row.object +
                                           R"("}, {"do": "expectActive", "object": "Door"}]})");
        // "ui:Panel" means the folder ui and the file Panel.scene.json in it. The limit of 5
        // seconds ends the run if the script gets stuck.
        auto r = vrs::test::runVrsafety({"--headless", "--data-dir", (dir / "data").string(), "--scene",
                                         "ui:Panel", "--script", "script.json", "--max-seconds", "5"},
                                        dir);
        EXPECT_EQ(r.code, row.code) << "stdout:\n" << r.out << "stderr:\n" << r.err;
        EXPECT_NE(r.out.find(row.line), std::string::npos) << r.out;
        // A failed script is reported on standard output, so the error output stays empty in both
        // rows.
        EXPECT_EQ(r.err, "");
    }
}

} // namespace

namespace {

// A slider across the middle of an overlay canvas, and an event trigger on it logging its grab and
// release: the drag step goes through the event system as a mouse drag would.
const char* kSliderScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}, {"type": "StandaloneInputModule"}]},
  {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
    {"name": "Slider", "transform": {"sizeDelta": [400, 40]},
     "components": [{"type": "Image"}, {"type": "Slider", "value": 0.5}, {"type": "EventTrigger",
       "pointerDown": [{"target": {"ref": "Canvas/Slider"}, "op": "SceneObject.SetActive", "arg": true}],
       "pointerUp": [{"target": {"ref": "Released"}, "op": "SceneObject.SetActive", "arg": true}]}]}]},
  {"name": "Released", "active": false}]})";

// Tells the parts of a drag apart: the slider's value shows that the button was held while the
// pointer moved, and the object Released shows that the slider got the pointer-up at the end.
TEST_F(InputSteps, DragPressesMovesWithTheButtonHeldAndLetsGo) {
    writeText(dir / "Slider.scene.json", kSliderScene);
    std::string error;
    engine::Scene* s = engine::loadSceneFile(world, std::make_shared<engine::FolderSource>(dir.path()),
                                             "Slider.scene.json", "Slider", error);
    ASSERT_TRUE(s) << error;
    auto* slider = s->find("Canvas/Slider")->getComponent<engine::Slider>();
    // Starts at the top of the slider's range, so the first frame's value replaces it.
    float lowest = 1.0f;
    auto t = script(R"({"do": "drag", "object": "Canvas/Slider", "dx": -150, "dy": 0, "seconds": 0.2})");
    run(*t, [&] { lowest = std::min(lowest, slider->value()); });
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
    // From the middle, 150 of the 400 pixels to the left, with the value following the pointer.
    EXPECT_NEAR(slider->value(), 0.125f, 0.01f);
    // The slider starts at 0.5 and moves 150 / 400 = 0.375 down, to 0.125. With the lowest value
    // the same as the last one, the drag neither overshot its goal nor sprang back on release.
    EXPECT_NEAR(lowest, 0.125f, 0.01f);
    // The slider's pointerUp action is what activates this object, so being active proves that the
    // release arrived at the slider and not just at the mouse.
    EXPECT_TRUE(s->find("Released")->activeSelf());
    EXPECT_FALSE(engine::input(world).getMouseButton(0));
}

// A source that was never started counts as not playing. An object with nothing that could play is
// a failure even for "playing": false, so a script that names the wrong object does not pass by
// accident.
TEST_F(InputSteps, ExpectPlayingReadsTheVideoPlayerOrTheAudioSource) {
    auto& s = world.createScene("Stage");
    s.createObject("Speaker").addComponent<engine::AudioSource>();
    s.createObject("Plain");
    struct Row {
        std::string args;
        std::string failure; // empty: passes
    };
    const Row rows[] = {
        {R"("object": "Speaker", "playing": false)", ""},
        {R"("object": "Speaker", "playing": true)", "object 'Speaker' is not playing"},
        {R"("object": "Plain", "playing": false)", "has no video player or audio source"},
        {R"("object": "Nowhere", "playing": false)", "object 'Nowhere' is missing"},
    };
    for (const Row& row : rows) {
        auto t = script(R"({"do": "expectPlaying", )" + row.args + "}");
        // Rows share one world, which works because the step just reads the state and changes
        // nothing that the next row depends on.
        run(*t);
        if (row.failure.empty()) {
            EXPECT_EQ(t->state(), State::Passed) << row.args << ": " << t->failure();
        } else {
            EXPECT_NE(t->failure().find(row.failure), std::string::npos) << row.args << ": " << t->failure();
        }
    }
    std::string error;
    // "playing" has no default: leaving it out is rejected when the script is read, with the same
    // message as a wrong type would suggest, so a script has to say which state it expects.
    EXPECT_FALSE(
        ScriptedTrainee::fromText(R"({"steps": [{"do": "expectPlaying", "object": "Speaker"}]})", error));
    EXPECT_NE(error.find("'playing' must be true or false"), std::string::npos) << error;
}

} // namespace
