/*
 * Makes the scenario's records and its two scene components known to the engine, each under a
 * fixed name.
 */
#include "scenario/core/ScenarioCoreTypes.h"

#include "engine/core/TypeBuilder.h"
#include "scenario/core/ChecklistItem.h"
#include "scenario/core/ModulePhase.h"
#include "scenario/core/PlayerChoices.h"
#include "scenario/core/QuizRecords.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"

void registerScenarioCoreTypes() {
    using engine::registerComponent;
    using engine::registerRecord;
    registerRecord<Answer>("Answer");
    // Question and QuizObject are registered as assets. Questions are held through shared
    // pointers, so a quiz and a choice can refer to the same one, whereas an Answer lives by value
    // inside its question.
    registerRecord<Question>("Question", engine::TypeKind::Asset);
    registerRecord<QuizObject>("QuizObject", engine::TypeKind::Asset);
    registerRecord<QuizReportItem>("QuizReportItem");
    registerRecord<PlayerChoices>("PlayerChoices");
    registerRecord<ChecklistItem>("ChecklistItem");
    registerRecord<DynamicButtonContents>("DynamicButtonContents");
    registerRecord<BranchingButtonContents>("BranchingButtonContents");
    registerRecord<EventButtonPair>("EventButtonPair");
    registerRecord<ModulePhase>("ModulePhase");
    registerComponent<ScenarioController>("ScenarioController");
    registerComponent<ScenarioTimer>("ScenarioTimer");
}
