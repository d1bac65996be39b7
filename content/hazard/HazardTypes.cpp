#include "content/hazard/HazardTypes.h"

#include "content/hazard/HazardIdentification.h"
#include "engine/core/TypeBuilder.h"

void registerHazardTypes() {
    engine::registerComponent<HazardIdentification>("HazardIdentification");
}
