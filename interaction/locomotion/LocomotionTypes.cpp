#include "interaction/locomotion/LocomotionTypes.h"

#include "engine/core/TypeBuilder.h"

void registerLocomotionTypes() {}
