#pragma once
// The inspection phase: the phase's objects are shown one after another, each with inspection
// points; for each point the panel names an objective, the trainee finds its hit box, reads the
// confirmation and continues. Small objects are shown as turnable copies, large ones in place.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class BoxCollider;
class SceneObject;
class TextMesh;
} // namespace engine

class InspectionPhase;
class PhaseHost;
class ScenarioController;

struct InspectionItem {
    engine::Ref<engine::BoxCollider> hitbox;
    std::string objectiveText;
    std::string inspectionFoundText;
    bool inspectionFound = false;

    static void describe(engine::TypeBuilder<InspectionItem>& t);
};

class InspectionItemBehavior : public engine::Component {
public:
    int currentInspection = 0;
    bool isLargeItem = false;
    std::vector<InspectionItem> inspections;
    engine::Ref<InspectionPhase> inspectionScript;
    engine::Ref<ScenarioController> scenarioController;

    void TurnOnCorrectText();
    void SetInspectionFound();

    static void describe(engine::TypeBuilder<InspectionItemBehavior>& t);

protected:
    void start() override;

private:
    InspectionItem* current();
};

class InspectionPhase : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> gameObjectsWithInspections;
    engine::Ref<engine::TextMesh> objectiveText;
    engine::Ref<engine::SceneObject> inspectionControls;
    engine::Ref<engine::SceneObject> correctAndContinueText;
    engine::Ref<engine::SceneObject> inspectionCanvas;
    engine::Ref<engine::SceneObject> inpspectionObjectParent;
    float animationTime = 1.0f;
    engine::Ref<engine::SceneObject> pressureGaugeGraphic;
    bool currentInspectionFound = false;
    engine::Ref<engine::SceneObject> currentlyInspectedObject;
    engine::Ref<InspectionItemBehavior> inspectedObject;
    engine::Ref<PhaseHost> DSB;
    bool currentlyRotating = false;

    void StartInspectionPhase();
    void SetCurrentInspectionFound();
    void StartRotateObject();

    static void describe(engine::TypeBuilder<InspectionPhase>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine inspectionSequence();
    engine::Routine rotateObject();
};
