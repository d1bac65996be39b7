#include "scenario/observation/ObservationTypes.h"

#include "engine/core/TypeBuilder.h"

void registerObservationTypes() {}
