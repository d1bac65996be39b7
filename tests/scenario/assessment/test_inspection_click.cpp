// A mouse click on an inspection hit box in the browser mode goes the way of every 3D click: the
// desktop camera picks the box and asks the platform for the click, which reaches the box's button
// through its interactive item. The box's own UI image never takes the press.
#include "scenario/assessment/InspectionPhase.h"

#include "app/ScriptedTrainee.h"
#include "app/TraineeInputSteps.h"
#include "engine/io/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/cameras/CameraFixture.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The browser rig (street-view camera, WebGL click relay, a live UI event system) before a large
// item whose two points have hit boxes built as module scenes build them.
struct InspectionClick : vrs::test::DesktopView {
    InspectionPhase* inspection = nullptr;
    InspectionItemBehavior* item = nullptr;
    SceneObject* confirm = nullptr;
    std::vector<SceneObject*> boxes;
    // Counts runs of the button's own onClick, while uiClicks counts clicks the UI event system
    // reports. The tests read the two together: a find with no UI click means the press came
    // through the camera.
    int finds = 0;
    int uiClicks = 0;

    // Objects are built and wired first, then finish() runs, and the phase starts last. The phase
    // needs its canvas, texts and item list in place before StartInspectionPhase.
    InspectionClick() {
        auto& cam = body->addComponent<Veyrig::StreetViewCamera>();
        cam.cameraTransform = head;
        cam.SetSpeed(0); // the clicks must not turn the view
        SceneObject& s = scene->createObject("Setup");
        s.setActive(false); // the relay reads only its platform asset
        auto& setup = s.addComponent<MultiplatformSetup>();
        setup.m_DesiredPlatform = std::make_shared<MultiplatformObject>();
        setup.m_DesiredPlatform->m_Platform = PlatformSettings::Platform::WebGL;
        SceneObject& r = scene->createObject("Relay");
        r.setActive(false);
        auto& relay = r.addComponent<MultiplatformInputObjectManager>();
        relay.m_MuliplatformSetup = &setup;
        relay.streetViewCamera = &cam;
        setup.m_InputObjectManager = &relay;
        cam.m_MultiplatformSetup = &setup;
        SceneObject& es = scene->createObject("EventSystem");
        es.addComponent<EventSystem>();
        es.addComponent<StandaloneInputModule>();

        SceneObject& holder = scene->createObject("Inspection");
        inspection = &holder.addComponent<InspectionPhase>();
        SceneObject& panel = scene->createObject("InspectionCanvas");
        panel.setActive(false);
        inspection->inspectionCanvas = &panel;
        inspection->inspectionControls = &scene->createObject("Controls", &panel);
        confirm = &scene->createObject("Confirm", &panel);
        // Starts inactive, so an active confirm object later shows that a find reached the phase.
        confirm->setActive(false);
        // Child 0 must stay the text, because the tests read the found message through
        // confirm->child(0).
        scene->createObject("ConfirmText", confirm, true).addComponent<Text>();
        scene->createObject("Continue", confirm, true).addComponent<Button>();
        inspection->correctAndContinueText = confirm;
        inspection->inpspectionObjectParent = &scene->createObject("Copies");

        SceneObject& tank = scene->createObject("Tank");
        tank.transform().setPosition({0, 0, 3});
        item = &tank.addComponent<InspectionItemBehavior>();
        // A large item is shown in place instead of being copied, so the boxes kept in the boxes
        // list are the very objects the clicks have to hit.
        item->isLargeItem = true;
        for (float x : {-0.5f, 0.5f}) {
            // The name takes the list size before the push, which gives Box0 at x = -0.5 and Box1
            // at x = 0.5. The same index therefore fits boxes and item->inspections.
            SceneObject& box = hitBox(tank, "Box" + std::to_string(boxes.size()), x);
            InspectionItem point;
            point.hitbox = box.getComponent<BoxCollider>();
            point.inspectionFoundText = box.name() + " found";
            item->inspections.push_back(point);
            boxes.push_back(&box);
        }
        tank.setActive(false);
        // The observer captures the rig by pointer and increments a member, so the rig must stay
        // where it was constructed.
        ClickObservers::of(world).uiClick.add([this](SceneObject&, const PointerEventData&) { ++uiClicks; });
        finish();
        inspection->gameObjectsWithInspections = {&tank};
        inspection->StartInspectionPhase();
        // These frames let the phase show the tank and switch on the hit box of the first point,
        // which the tests assert before they click.
        world.steps(2);
    }

    // A 0.2 m world-space panel with a trigger box, a button that finds the current point, the
    // button adapter and the laser marker.
    SceneObject& hitBox(SceneObject& parent, const std::string& name, float x) {
        SceneObject& box = scene->createObject(name, &parent, true);
        box.transform().setLocalPosition({x, 0, 0});
        // With a rect of 100 by 100 units, a scale of 0.002 gives 100 * 0.002 = 0.2 m per side.
        // The collider is given in the same local units, so it is 0.2 m deep as well.
        box.transform().setLocalScale(glm::vec3(0.002f));
        box.rectTransform()->sizeDelta = {100, 100};
        auto& canvas = box.addComponent<Canvas>();
        canvas.renderMode = RenderMode::WorldSpace;
        canvas.worldCamera = camera;
        box.addComponent<Image>();
        auto& collider = box.addComponent<BoxCollider>();
        collider.setSize({100, 100, 100});
        collider.setTrigger(true);
        // The item is read when the click arrives, not when the box is built. TurnOnCorrectText
        // marks whatever point is current, so the lambda does not tell which box was pressed; the
        // enabled hit box decides that.
        box.addComponent<Button>().onClick.add([this] {
            ++finds;
            item->TurnOnCorrectText();
        });
        box.addComponent<ButtonBehavior>();
        box.addComponent<Veyrig::LaserPointerInteraction>();
        return box;
    }

    // Move, press and release fall into separate frames, so the camera has the new pointer
    // position before the button goes down and sees the button held for one frame. The last two
    // steps leave time for the click to travel through the relay to the button.
    void click(const SceneObject& box) {
        ScriptedInput in(world);
        in.moveMouseTo(screenOf(box));
        world.step();
        in.setMouseButton(0, true);
        world.step();
        in.setMouseButton(0, false);
        world.steps(2);
    }
};

TEST(InspectionClick, TheSoughtBoxIsFoundOnceThroughTheCamerasClick) {
    InspectionClick f;
    ASSERT_TRUE(f.boxes[0]->getComponent<BoxCollider>()->enabled());
    // Capturing starts after the rig is built, so messages from the setup do not get into the
    // exact comparison below.
    LogCapture log(f.world.log());
    f.click(*f.boxes[0]);
    // The whole list is compared, not just searched: a second hit or a repeated activation would
    // add a message and fail the test.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"hitting object Box0", "Activating click", "VRInt Click"}));
    EXPECT_EQ(f.finds, 1);
    EXPECT_EQ(f.uiClicks, 0);
    EXPECT_TRUE(f.confirm->activeSelf());
    EXPECT_EQ(f.confirm->child(0)->getComponent<Text>()->text, "Box0 found");
}

TEST(InspectionClick, ABoxWhosePointIsNotSoughtTakesNoClick) {
    InspectionClick f;
    // Box1 belongs to the second point, whose collider stays off while the first is sought.
    // Without this check the test could pass for another reason, such as a missed aim.
    ASSERT_FALSE(f.boxes[1]->getComponent<BoxCollider>()->enabled());
    LogCapture log(f.world.log());
    f.click(*f.boxes[1]);
    EXPECT_EQ(log.count("Activating click"), 0u);
    EXPECT_EQ(f.finds, 0);
    EXPECT_EQ(f.uiClicks, 0);
    EXPECT_FALSE(f.confirm->activeSelf());
}

TEST(InspectionClick, TheTraineesClickStepPassesOnceTheCamerasClickReachedTheBox) {
    vrs::registerInputSteps();
    struct Row {
        int box;
        bool passes;
    };
    // The same script runs against both boxes: the step on Box0 must pass, and the step on Box1
    // must not, since no click can reach a disabled collider.
    for (const Row& row : {Row{0, true}, Row{1, false}}) {
        InspectionClick f;
        std::string error;
        // The box number is spliced between two raw strings, so row 0 asks for a click on
        // "Tank/Box0" and row 1 on "Tank/Box1".
        auto t = vrs::ScriptedTrainee::fromText(R"({"steps": [{"do": "click", "object": "Tank/Box)" +
                                                    std::to_string(row.box) + R"(", "timeout": 0.2}]})",
                                                error);
        ASSERT_TRUE(t) << error;
        t->attach(f.world);
        // The cap of 50 frames ends the loop even if the trainee does not stop by itself. Each
        // round steps the world first and lets the trainee look at the result afterwards.
        for (int i = 0; i < 50 && t->running(); ++i) {
            f.world.step();
            t->afterFrame();
        }
        // Only the passed state is compared, so for Box1 any other end counts as not passing; the
        // find count below confirms that the button stayed untouched.
        EXPECT_EQ(t->state() == vrs::ScriptedTrainee::State::Passed, row.passes)
            << row.box << ": " << t->failure();
        EXPECT_EQ(f.finds, row.passes ? 1 : 0) << row.box;
    }
}

} // namespace
