/*
 * Registers the misc and trench rig wirings as engine components under their own class names.
 */
#include "platform/rig_wiring/RigWiringTypes.h"

#include "engine/core/TypeBuilder.h"
#include "platform/rig_wiring/MultiplatformMiscSetup.h"

void registerRigWiringTypes() {
    engine::registerComponent<MultiplatformMiscSetup>("MultiplatformMiscSetup");
    engine::registerComponent<TrenchingMultiplatformSetup>("TrenchingMultiplatformSetup");
}
