/*
 * Registers the warning, gas reader and propane components with the engine, each under its own
 * class name.
 */
#include "content/proximity/ProximityTypes.h"

#include "content/proximity/HazardReaders.h"
#include "engine/core/TypeBuilder.h"

void registerProximityTypes() {
    engine::registerComponent<ProximityWarning>("ProximityWarning");
    engine::registerComponent<AirReader>("AirReader");
    engine::registerComponent<PropaneAccessoryScript>("PropaneAccessoryScript");
}
