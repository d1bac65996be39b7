/*
 * Describes the menu component to the engine, with its pause state as a field.
 */
#include "scenario/ui/ScenarioMenuController.h"

#include "engine/core/TypeBuilder.h"

void ScenarioMenuController::describe(engine::TypeBuilder<ScenarioMenuController>& t) {
    t.base<engine::Component>();
    t.field("isPaused", &ScenarioMenuController::isPaused);
}
