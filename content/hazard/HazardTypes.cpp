/*
 * Hazard goes in as a plain record; HazardIdentification, whose m_Hazards lists such records, as a
 * component.
 */
#include "content/hazard/HazardTypes.h"

#include "content/hazard/HazardIdentification.h"
#include "engine/core/TypeBuilder.h"

void registerHazardTypes() {
    engine::registerRecord<Hazard>("Hazard");
    engine::registerComponent<HazardIdentification>("HazardIdentification");
}
