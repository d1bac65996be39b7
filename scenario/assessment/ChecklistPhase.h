#pragma once
// The checklist phase: a piece of equipment is shown with parts drawn at random in a damaged state,
// the trainee marks each line of a screen-space checklist safe or unsafe, and the check grades the
// verdicts before the scenario repeats the phase or goes on.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "scenario/core/ChecklistItem.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
struct Prefab;
} // namespace engine

class MultiplatformSetup;
class PhaseHost;

class ChecklistPhase : public engine::Component {
public:
    int maxUnsafeItems = 0;
    bool repeatPhaseUponFailure = false;
    bool walkAroundObject = false;
    engine::Ref<engine::SceneObject> objectInScene;
    std::vector<ChecklistItem> checklistItems;
    engine::Ref<engine::SceneObject> WebGLCanvas;
    std::shared_ptr<engine::Prefab> SSChecklistPrefab;
    std::shared_ptr<engine::Prefab> SSLineItemPrefab;
    std::shared_ptr<engine::Prefab> rotationButtonPrefab;
    engine::Color checklistColor1{0.9f, 0.9f, 0.9f, 1.0f};
    engine::Color checklistColor2{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<PhaseHost> DSB;
    engine::Ref<MultiplatformSetup> MPS;
    int currentUnsafeItems = 0;
    // Run-time, one entry per line: the part is intact; the trainee's verdict (safe); a verdict given.
    std::vector<bool> itemsThatAreUnsafe;
    std::vector<bool> itemsChosenByTrainee;
    std::vector<bool> choiceHasBeenMade;
    int unsafeIndex1 = 99;
    int unsafeIndex2 = 99;
    engine::Ref<engine::SceneObject> currentChecklist;
    engine::Ref<engine::SceneObject> currentRotationButtons;
    bool currentlyRotating = false;
    bool phaseFailed = false;

    void StartChecklistPhase();
    void GenerateIndexes();
    void SetTraineeChoiceTrue(int index);
    void SetTraineeChoiceFalse(int index);
    engine::Routine CheckAnswers();
    engine::Routine RotateObject();

    static void describe(engine::TypeBuilder<ChecklistPhase>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    void setVerdict(int index, bool safe);
    engine::SceneObject* line(int index) const;
    void startCheck();

    bool checking_ = false; // the check runs: its answers are shown
};
