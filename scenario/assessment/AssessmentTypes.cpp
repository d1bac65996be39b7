#include "scenario/assessment/AssessmentTypes.h"

#include "engine/core/TypeBuilder.h"
#include "scenario/assessment/ChecklistPhase.h"
#include "scenario/assessment/InspectionPhase.h"
#include "scenario/assessment/InteractiveMenu.h"
#include "scenario/assessment/Quiz.h"
#include "scenario/assessment/QuizRecords.h"
#include "scenario/assessment/QuizReport.h"
#include "scenario/assessment/ScenarioTimer.h"
#include "scenario/assessment/TimerRenewal.h"

void registerAssessmentTypes() {
    using engine::registerComponent;
    using engine::registerRecord;
    registerRecord<Answer>("Answer");
    registerRecord<Question>("Question", engine::TypeKind::Asset);
    registerRecord<QuizObject>("QuizObject", engine::TypeKind::Asset);
    registerRecord<QuizReportItem>("QuizReportItem");
    registerRecord<PlayerChoices>("PlayerChoices");
    registerRecord<ChecklistItem>("ChecklistItem");
    registerRecord<InspectionItem>("InspectionItem");
    registerComponent<ScenarioTimer>("ScenarioTimer");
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
