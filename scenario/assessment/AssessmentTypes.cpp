/*
 * Registers the quiz, menu, checklist, inspection and timer types with the engine under their
 * class names.
 */
#include "scenario/assessment/AssessmentTypes.h"

#include "engine/core/TypeBuilder.h"
#include "scenario/assessment/ChecklistPhase.h"
#include "scenario/assessment/InspectionPhase.h"
#include "scenario/assessment/InteractiveMenu.h"
#include "scenario/assessment/Quiz.h"
#include "scenario/assessment/QuizReport.h"
#include "scenario/assessment/TimerRenewal.h"

// This is an explicit list, so a new assessment type needs its own line here.
void registerAssessmentTypes() {
    using engine::registerComponent;
    using engine::registerRecord;
    // The only record in the list; InspectionItemBehavior below has a similar name but is a
    // separate type, registered as a component.
    registerRecord<InspectionItem>("InspectionItem");
    registerComponent<Quiz>("Quiz");
    registerComponent<QuizPhase>("QuizPhase");
    registerComponent<QuizReport>("QuizReport");
    registerComponent<InteractiveMenu>("InteractiveMenu");
    registerComponent<ChecklistPhase>("ChecklistPhase");
    registerComponent<InspectionPhase>("InspectionPhase");
    registerComponent<InspectionItemBehavior>("InspectionItemBehavior");
    registerComponent<TimerRenewal>("TimerRenewal");
    registerComponent<MoveTimerToView>("MoveTimerToView");
    registerComponent<TimerPanelMovement>("TimerPanelMovement");
}
