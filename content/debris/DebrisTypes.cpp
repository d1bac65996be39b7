/*
 * Registers both debris components with the engine, each under its own class name.
 */
#include "content/debris/DebrisTypes.h"

#include "content/debris/DebrisZone.h"
#include "engine/core/TypeBuilder.h"

void registerDebrisTypes() {
    engine::registerComponent<DebrisZone>("DebrisZone");
    engine::registerComponent<DebrisZoneController>("DebrisZoneController");
}
