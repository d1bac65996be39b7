#include "scenario/assessment/InspectionPhase.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenario/core/ModulePhase.h"
#include "scenario/core/PhaseHelpers.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/core/ScenarioController.h"

namespace {

void setActive(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

engine::Button* buttonOn(engine::SceneObject* o) {
    return o ? o->getComponent<engine::Button>() : nullptr;
}

} // namespace

void InspectionItem::describe(engine::TypeBuilder<InspectionItem>& t) {
    t.field("hitbox", &InspectionItem::hitbox);
    t.field("objectiveText", &InspectionItem::objectiveText);
    t.field("inspectionFoundText", &InspectionItem::inspectionFoundText);
    t.field("inspectionFound", &InspectionItem::inspectionFound);
}

void InspectionItemBehavior::describe(engine::TypeBuilder<InspectionItemBehavior>& t) {
    t.base<engine::Component>();
    t.field("currentInspection", &InspectionItemBehavior::currentInspection);
    t.field("isLargeItem", &InspectionItemBehavior::isLargeItem);
    t.field("inspections", &InspectionItemBehavior::inspections);
    t.field("inspectionScript", &InspectionItemBehavior::inspectionScript);
    t.field("scenarioController", &InspectionItemBehavior::scenarioController);
    t.op("TurnOnCorrectText", &InspectionItemBehavior::TurnOnCorrectText);
    t.op("SetInspectionFound", &InspectionItemBehavior::SetInspectionFound);
}

void InspectionItemBehavior::start() {
    inspectionScript = world().findFirst<InspectionPhase>();
    scenarioController = world().findFirst<ScenarioController>();
    // A point is found by a 3D pointer's pick of its hit box (the desktop camera's, a laser's, the
    // gaze's), which sees the box only while the point is sought. A UI image on the box would let the
    // mouse press its button past the camera, and at any time.
    for (InspectionItem& point : inspections)
        if (engine::BoxCollider* box = point.hitbox.get())
            for (engine::Graphic* g : box->sceneObject().getComponentsInChildren<engine::Graphic>(true))
                g->raycastTarget = false;
}

InspectionItem* InspectionItemBehavior::current() {
    // The index of a large item lasts between runs and scene bindings may raise it too.
    if (currentInspection < 0 || currentInspection >= static_cast<int>(inspections.size())) return nullptr;
    return &inspections[static_cast<std::size_t>(currentInspection)];
}

void InspectionItemBehavior::TurnOnCorrectText() {
    // A copy made this frame has not started yet.
    if (!inspectionScript) inspectionScript = world().findFirst<InspectionPhase>();
    if (!scenarioController) scenarioController = world().findFirst<ScenarioController>();
    InspectionPhase* phase = inspectionScript.get();
    InspectionItem* point = current();
    if (!phase || !point) return;
    setActive(phase->inspectionControls.get(), false);
    if (engine::SceneObject* confirm = phase->correctAndContinueText.get()) {
        if (auto* label = confirm->getComponentInChildren<engine::Text>(true))
            label->setText(point->inspectionFoundText);
        if (ScenarioController* context = scenarioController.get()) context->PlaySound(context->correctSound);
        confirm->setActive(true);
    }
    refreshPanel(phase->inspectionCanvas.get());
}

void InspectionItemBehavior::SetInspectionFound() {
    if (InspectionItem* point = current()) point->inspectionFound = true;
    ++currentInspection;
}

void InspectionPhase::describe(engine::TypeBuilder<InspectionPhase>& t) {
    t.base<engine::Component>();
    t.field("gameObjectsWithInspections", &InspectionPhase::gameObjectsWithInspections);
    t.field("objectiveText", &InspectionPhase::objectiveText);
    t.field("inspectionControls", &InspectionPhase::inspectionControls);
    t.field("correctAndContinueText", &InspectionPhase::correctAndContinueText);
    t.field("inspectionCanvas", &InspectionPhase::inspectionCanvas);
    t.field("inpspectionObjectParent", &InspectionPhase::inpspectionObjectParent);
    t.field("animationTime", &InspectionPhase::animationTime);
    t.field("pressureGaugeGraphic", &InspectionPhase::pressureGaugeGraphic);
    t.field("currentInspectionFound", &InspectionPhase::currentInspectionFound);
    t.field("currentlyInspectedObject", &InspectionPhase::currentlyInspectedObject);
    t.field("inspectedObject", &InspectionPhase::inspectedObject);
    t.field("DSB", &InspectionPhase::DSB);
    t.field("currentlyRotating", &InspectionPhase::currentlyRotating);
    t.op("StartInspectionPhase", &InspectionPhase::StartInspectionPhase);
    t.op("SetCurrentInspectionFound", &InspectionPhase::SetCurrentInspectionFound);
    t.op("StartRotateObject", &InspectionPhase::StartRotateObject);
}

void InspectionPhase::start() {
    DSB = getComponent<PhaseHost>();
}

void InspectionPhase::validate(engine::Validation& v) {
    if (!driverHasPhase(*this, PhaseType::Inspection)) return;
    if (!inspectionCanvas) v.fail("inspectionCanvas", "the inspection panel is not set");
    if (!correctAndContinueText) v.fail("correctAndContinueText", "the confirmation panel is not set");
    if (!inpspectionObjectParent)
        v.fail("inpspectionObjectParent", "copies of small objects are placed under it");
}

void InspectionPhase::StartInspectionPhase() {
    startRoutine(inspectionSequence());
}

void InspectionPhase::SetCurrentInspectionFound() {
    currentInspectionFound = true;
    setActive(correctAndContinueText.get(), false);
    setActive(inspectionControls.get(), true);
    refreshPanel(inspectionCanvas.get());
}

void InspectionPhase::StartRotateObject() {
    startRoutine(rotateObject());
}

engine::Routine InspectionPhase::inspectionSequence() {
    PhaseHost* driver = DSB.get();
    if (engine::SceneObject* panel = inspectionCanvas.get()) {
        placeBeforeTrainee(*panel, driver ? transformOf(driver->GetWorldCanvas()) : nullptr,
                           driver ? driver->GetPlayerPosition() : nullptr, 1.5f);
        panel->setActive(true);
    }
    engine::Ref<engine::SceneObject> gauge = pressureGaugeGraphic;
    if (engine::Button* next = buttonOn(correctAndContinueText ? correctAndContinueText->child(1) : nullptr))
        next->onClick.add(*this, [gauge] { setActive(gauge.get(), false); });
    co_await engine::nextFrame();

    const std::vector<engine::Ref<engine::SceneObject>> objects = gameObjectsWithInspections;
    for (const auto& ref : objects) {
        engine::SceneObject* original = ref.get();
        if (!original) continue;
        inspectedObject = original->getComponent<InspectionItemBehavior>();
        const bool large = inspectedObject && inspectedObject->isLargeItem;
        if (large) {
            original->setActive(true);
        } else {
            currentlyInspectedObject = engine::instantiate(world(), *original, inpspectionObjectParent.get());
            if (currentlyInspectedObject) currentlyInspectedObject->setActive(true);
            inspectedObject = currentlyInspectedObject
                                  ? currentlyInspectedObject->getComponent<InspectionItemBehavior>()
                                  : nullptr;
        }
        engine::SceneObject* holder = inpspectionObjectParent ? inpspectionObjectParent->child(0) : nullptr;
        if (engine::Button* gaugeButton = buttonOn(holder ? holder->child(2) : nullptr))
            gaugeButton->onClick.add(*this, [gauge] { setActive(gauge.get(), true); });

        engine::Ref<InspectionItemBehavior> item = inspectedObject;
        // A hit box counts only while its point is sought.
        if (item)
            for (InspectionItem& point : item->inspections)
                if (point.hitbox) point.hitbox->setEnabled(false);
        const std::size_t points = item ? item->inspections.size() : 0;
        for (std::size_t k = 0; k < points && item; ++k) {
            if (objectiveText) objectiveText->text = item->inspections[k].objectiveText;
            if (engine::BoxCollider* box = item->inspections[k].hitbox.get()) box->setEnabled(true);
            co_await engine::until([this] { return currentInspectionFound; });
            if (!item) break;
            InspectionItem& point = item->inspections[k];
            point.inspectionFound = true;
            currentInspectionFound = false;
            item->currentInspection += 1;
            if (engine::BoxCollider* box = point.hitbox.get()) box->setEnabled(false);
        }
        if (large)
            original->setActive(false);
        else if (currentlyInspectedObject)
            world().destroy(*currentlyInspectedObject);
    }

    world().log().info("All inspections finished");
    setActive(inspectionCanvas.get(), false);
    driver = DSB.get();
    if (ModulePhase* phase = driver ? driver->GetCurrentPhase() : nullptr) phase->runAfterPhase.invoke();
}

engine::Routine InspectionPhase::rotateObject() {
    co_await engine::nextFrame();
    // Only copies of small objects turn.
    if (currentlyRotating || !currentlyInspectedObject) co_return;
    co_await turnAboutOwnUp(currentlyInspectedObject, 90.0f, animationTime, &currentlyRotating);
}
