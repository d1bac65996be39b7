/*
 * Registers the core types, then the tracked pose component under its scene-data name.
 */
#include "engine/input/InputTypes.h"

#include "engine/core/CoreTypes.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/TrackedPoseDriver.h"

namespace engine {

void registerInputTypes() {
    registerCoreTypes();
    registerComponent<TrackedPoseDriver>("TrackedPoseDriver");
}

} // namespace engine
