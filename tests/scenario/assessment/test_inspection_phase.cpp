/*
 * Drives an inspection phase through the scenario driver and checks which hit boxes, panels and
 * copies are on after each find and continue. The rig stores templates in the driver's phase
 * record and calls the driver's setup; the phase then works on copies under a parent object, or on
 * a large item itself. A find shows the confirm text at once and the continue button hides it, but
 * the next point comes up one frame later, so some states are checked before a world step and
 * others after it. The last tests cover turning a copy and placing the panel before the trainee.
 */
#include "scenario/assessment/InspectionPhase.h"

#include "AssessmentRig.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "scenario/core/PhaseHelpers.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct InspectionRig : vrs::test::AssessmentRig {
    DynamicScenarioBuilder* driver = nullptr;
    InspectionPhase* inspection = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* confirm = nullptr;
    SceneObject* controls = nullptr;
    SceneObject* copies = nullptr;
    SceneObject* gauge = nullptr;
    SceneObject* head = nullptr;
    // Counts runs of the phase record's runAfterPhase event, so the tests can tell an end that
    // came once from one that came early or twice.
    int afterPhase = 0;

    InspectionRig() : AssessmentRig("Rift") {
        head = &object("Head");
        // The placement tests calculate from this position: height 1.7 and the origin in x and z,
        // which makes a panel's z its horizontal distance.
        head->transform().setPosition({0.0f, 1.7f, 0.0f});
        SceneObject& canvas = object("WorldCanvas");
        canvas.addComponent<Canvas>();
        panel = &object("InspectionCanvas");
        panel->transform().setPosition({0.0f, 2.5f, 3.0f});
        controls = &object("Controls", panel);
        confirm = &object("Confirm", panel);
        // The order of children is relied on throughout: child 0 is the found text and child 1 the
        // continue button.
        object("Text", confirm, true).addComponent<Text>();
        object("Continue", confirm, true).addComponent<Button>();
        SceneObject& objective = object("Objective", panel);
        copies = &object("Copies");
        // The bar is child 0 of the copies' parent and the gauge button its child 2. The rig binds
        // nothing to that button, so the gauge test passes only if the phase attaches the handler.
        SceneObject& bar = object("Bar", copies);
        object("Turn", &bar);
        object("Left", &bar);
        object("Gauge", &bar).addComponent<Button>();
        gauge = &object("GaugeReading");
        gauge->setActive(false);
        panel->setActive(false);
        confirm->setActive(false);

        SceneObject& holder = object("DynamicScenerioBuilder");
        driver = &holder.addComponent<DynamicScenarioBuilder>();
        inspection = &holder.addComponent<InspectionPhase>();
        driver->worldCanvas = canvas.getComponent<Canvas>();
        driver->PlayerPosition = head;
        inspection->inspectionCanvas = panel;
        inspection->correctAndContinueText = confirm;
        inspection->inspectionControls = controls;
        inspection->inpspectionObjectParent = copies;
        inspection->objectiveText = &objective.addComponent<TextMesh>();
        inspection->pressureGaugeGraphic = gauge;
        driver->phaseList.resize(1);
        driver->phaseList[0].phaseType = PhaseType::Inspection;
        driver->phaseList[0].runAfterPhase.add([this] { ++afterPhase; });
        // As the scene binds it.
        confirm->child(1)->getComponent<Button>()->onClick.add(
            [this] { inspection->SetCurrentInspectionFound(); });
        // One frame lets the components start before a test calls the driver.
        world.step();
    }

    // An object with two points, each with its own hit box child.
    SceneObject& item(const std::string& name, bool large = false) {
        SceneObject& o = object(name);
        auto& behavior = o.addComponent<InspectionItemBehavior>();
        behavior.isLargeItem = large;
        for (int k = 0; k < 2; ++k) {
            SceneObject& box = object("Hit" + std::to_string(k), &o);
            InspectionItem point;
            point.hitbox = &box.addComponent<BoxCollider>();
            point.objectiveText = name + " objective " + std::to_string(k);
            point.inspectionFoundText = name + " found " + std::to_string(k);
            behavior.inspections.push_back(point);
        }
        // The template is hidden, so an active large item later shows that the phase turned it on.
        o.setActive(false);
        return o;
    }

    // Fills the phase record, points the driver at it and only then calls the setup. No frame is
    // run here, so a test can look at the state the setup leaves before the first step.
    void start(std::vector<Ref<SceneObject>> objects) {
        driver->phaseList[0].inspectionObjects = std::move(objects);
        driver->currentPhaseIndex = 0;
        driver->SetUpInspectionPhase();
    }
    // Reads the collider state of each point on the object being inspected, which is the copy for
    // a small item. It needs a running phase, as inspectedObject is dereferenced without a check.
    std::vector<bool> hitboxes() const {
        std::vector<bool> on;
        for (auto& p : inspection->inspectedObject->inspections)
            on.push_back(p.hitbox->enabled());
        return on;
    }
    // One full round for the current point: the find shows the confirm text, the press reaches
    // SetCurrentInspectionFound through the bound handler, and the step lets the phase move on.
    void findAndContinue() {
        inspection->inspectedObject->TurnOnCorrectText();
        confirm->child(1)->getComponent<Button>()->press();
        world.step();
    }
};

// Walks through two objects with two points each, so four finds end the phase. The first round is
// spelled out to check the states in between; the other three use findAndContinue.
TEST(InspectionPhase, OnlyTheCurrentPointsHitBoxIsOn) {
    InspectionRig rig;
    SceneObject& a = rig.item("Valve");
    SceneObject& b = rig.item("Hose");
    rig.start({&a, &b});
    EXPECT_TRUE(rig.panel->activeSelf());
    rig.world.step();
    ASSERT_TRUE(rig.inspection->currentlyInspectedObject);
    // The copy hangs under the copies' parent, which is how it is told apart from the template.
    EXPECT_EQ(rig.inspection->currentlyInspectedObject->parent(), rig.copies);
    EXPECT_EQ(rig.hitboxes(), (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.inspection->objectiveText->text, "Valve objective 0");

    rig.inspection->inspectedObject->TurnOnCorrectText();
    EXPECT_FALSE(rig.controls->activeSelf());
    EXPECT_TRUE(rig.confirm->activeSelf());
    EXPECT_EQ(rig.confirm->child(0)->getComponent<Text>()->text, "Valve found 0");
    rig.world.steps(3);
    EXPECT_EQ(rig.hitboxes(), (std::vector<bool>{true, false})); // waits for the continue
    rig.confirm->child(1)->getComponent<Button>()->press();
    // The texts swap back within the press itself, but the hit boxes change only with the next
    // frame.
    EXPECT_FALSE(rig.confirm->activeSelf());
    EXPECT_TRUE(rig.controls->activeSelf());
    rig.world.step();
    EXPECT_EQ(rig.hitboxes(), (std::vector<bool>{false, true}));
    EXPECT_EQ(rig.inspection->inspectedObject->currentInspection, 1);
    EXPECT_TRUE(rig.inspection->inspectedObject->inspections[0].inspectionFound);

    // Kept just to compare addresses after the change of object; it is not dereferenced again.
    SceneObject* firstCopy = rig.inspection->currentlyInspectedObject.get();
    rig.findAndContinue();
    // Valve's second point is done, so the phase now works on a new copy, made from Hose, and
    // starts again at point 0.
    EXPECT_NE(rig.inspection->currentlyInspectedObject.get(), firstCopy);
    EXPECT_EQ(rig.inspection->objectiveText->text, "Hose objective 0");
    EXPECT_EQ(rig.hitboxes(), (std::vector<bool>{true, false}));
    rig.findAndContinue();
    EXPECT_EQ(rig.hitboxes(), (std::vector<bool>{false, true}));
    EXPECT_EQ(rig.afterPhase, 0);
    rig.findAndContinue();
    EXPECT_TRUE(rig.logged("All inspections finished"));
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_EQ(rig.afterPhase, 1);
    // The templates themselves were never shown or changed.
    EXPECT_FALSE(a.activeSelf());
    // Progress is counted on the copy, so the template still stands at point 0 and could be
    // inspected again.
    EXPECT_EQ(a.getComponent<InspectionItemBehavior>()->currentInspection, 0);
}

TEST(InspectionPhase, APhaseWithoutObjectsEndsOneFrameAfterItStarts) {
    InspectionRig rig;
    // An empty list still goes through the normal start, and the after-phase event waits for the
    // next frame instead of firing inside the setup call.
    rig.start({});
    EXPECT_EQ(rig.afterPhase, 0);
    rig.world.step();
    EXPECT_EQ(rig.afterPhase, 1);
    EXPECT_FALSE(rig.panel->activeSelf());
}

TEST(InspectionPhase, ALargeItemIsShownInPlaceAndKeepsItsIndex) {
    InspectionRig rig;
    SceneObject& big = rig.item("Tank", true);
    rig.start({&big});
    rig.world.step();
    EXPECT_TRUE(big.activeSelf());
    // No copy exists for a large item, so code that uses currentlyInspectedObject has to expect
    // null here.
    EXPECT_FALSE(rig.inspection->currentlyInspectedObject);
    rig.findAndContinue();
    rig.findAndContinue();
    EXPECT_FALSE(big.activeSelf());
    // With two points, an index of 2 is one past the end. It remains on the item because there is
    // no copy to throw away.
    EXPECT_EQ(big.getComponent<InspectionItemBehavior>()->currentInspection, 2);
    // A stray find past the last point is ignored rather than read out of range.
    big.getComponent<InspectionItemBehavior>()->TurnOnCorrectText();
    EXPECT_FALSE(rig.confirm->activeSelf());
}

TEST(InspectionPhase, TheGaugeButtonShowsTheReadingAndContinueHidesIt) {
    InspectionRig rig;
    SceneObject& a = rig.item("Valve");
    rig.start({&a});
    rig.world.step();
    // Path to the gauge button: bar, then its third child.
    rig.copies->child(0)->child(2)->getComponent<Button>()->press();
    EXPECT_TRUE(rig.gauge->activeSelf());
    rig.inspection->inspectedObject->TurnOnCorrectText();
    rig.confirm->child(1)->getComponent<Button>()->press();
    EXPECT_FALSE(rig.gauge->activeSelf());
}

TEST(InspectionPhase, ACopyTurnsPlusNinetyAndATurnDuringATurnIsIgnored) {
    InspectionRig rig;
    SceneObject& a = rig.item("Valve");
    rig.start({&a});
    rig.world.step();
    Transform& t = rig.inspection->currentlyInspectedObject->transform();
    rig.inspection->StartRotateObject();
    // The turn is still running after 0.5 s and over by 1.2 s. The second call falls in between;
    // had it been accepted, the copy would not stand at 90 degrees at the end.
    rig.world.stepSeconds(0.5);
    EXPECT_TRUE(rig.inspection->currentlyRotating);
    rig.inspection->StartRotateObject();
    rig.world.stepSeconds(0.7);
    EXPECT_FALSE(rig.inspection->currentlyRotating);
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 0.01f);
}

TEST(InspectionPhase, ThePanelStandsAtOnePointFiveAndMovesAwayWhenNear) {
    InspectionRig rig;
    // The panel starts 1.0 in front of the head, near enough to be moved, and with pitch and roll
    // that must be removed.
    rig.panel->transform().setPosition({0.0f, 2.5f, 1.0f});
    rig.panel->transform().setEulerAngles({30.0f, 0.0f, 15.0f});
    // An empty phase is enough, because the panel is placed during the setup, before any frame
    // runs.
    rig.start({});
    const glm::vec3 p = rig.panel->transform().position();
    EXPECT_NEAR(p.y, 1.5f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f); // 1.0 away from the head, so one unit further
    EXPECT_NEAR(rig.panel->transform().eulerAngles().x, 0.0f, 1e-3f);
    EXPECT_EQ(rig.panel->transform().parent(), &rig.driver->worldCanvas->transform());
}

TEST(PanelPlacement, HeadHeightAndNoPushWhenFarEnough) {
    InspectionRig rig;
    SceneObject& p = rig.object("Panel");
    p.transform().setPosition({0.0f, 0.3f, 3.0f});
    // Without a canvas and called directly, the function takes the head's height of 1.7, unlike
    // the inspection panel's fixed 1.5. At a distance of 3.0 the panel keeps its z.
    placeBeforeTrainee(p, nullptr, rig.head);
    EXPECT_NEAR(p.transform().position().y, 1.7f, 1e-4f);
    EXPECT_NEAR(p.transform().position().z, 3.0f, 1e-4f);
}

} // namespace
