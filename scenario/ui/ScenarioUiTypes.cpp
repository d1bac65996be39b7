/*
 * Registers the two in-scenario menu components with the engine, each under its own class name.
 */
#include "scenario/ui/ScenarioUiTypes.h"

#include "engine/core/TypeBuilder.h"
#include "scenario/ui/ScenarioMenuController.h"
#include "scenario/ui/TrackMenuToCamera.h"

void registerScenarioUiTypes() {
    engine::registerComponent<ScenarioMenuController>("ScenarioMenuController");
    engine::registerComponent<TrackMenuToCamera>("TrackMenuToCamera");
}
