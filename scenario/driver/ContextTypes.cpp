/*
 * Makes the scenario context and the free-move phase known to the engine under their class names.
 */
#include "scenario/driver/ContextTypes.h"

#include "engine/core/TypeBuilder.h"
#include "scenario/driver/FreeMovePhase.h"
#include "scenario/driver/ScenarioController.h"

void registerContextTypes() {
    using engine::registerComponent;
    registerComponent<ScenarioController>("ScenarioController");
    registerComponent<FreeMovePhase>("FreeMovePhase");
}
