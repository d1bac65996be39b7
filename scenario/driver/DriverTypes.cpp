/*
 * Makes the driver and three phase components known to the engine under their class names.
 */
#include "scenario/driver/DriverTypes.h"

#include "engine/core/TypeBuilder.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/driver/FreeMovePhase.h"
#include "scenario/driver/NarrativePhase.h"
#include "scenario/driver/QualitySelector.h"

void registerDriverTypes() {
    engine::registerComponent<DynamicScenarioBuilder>("DynamicScenarioBuilder");
    // registerContextTypes registers this type as well, so it may arrive here already known.
    engine::registerComponent<FreeMovePhase>("FreeMovePhase");
    engine::registerComponent<QualitySelector>("QualitySelector");
    engine::registerComponent<NarrativePhase>("NarrativePhase");
}
