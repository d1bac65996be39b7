#include "interaction/pointers/PointerTypes.h"

#include "engine/core/TypeBuilder.h"

void registerPointerTypes() {}
