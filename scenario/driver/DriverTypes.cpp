#include "scenario/driver/DriverTypes.h"

#include "engine/core/TypeBuilder.h"

void registerDriverTypes() {}
