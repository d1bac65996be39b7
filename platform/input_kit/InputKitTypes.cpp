/*
 * Gives the engine three component types, each under a string that repeats its C++ namespace and
 * class but does not follow a rename.
 */
#include "platform/input_kit/InputKitTypes.h"

#include "engine/core/TypeBuilder.h"
#include "platform/input_kit/DemoManager.h"
#include "platform/input_kit/PlatformManager.h"

void registerInputKitTypes() {
    engine::registerComponent<Veyrig::PlatformManager>("Veyrig.PlatformManager");
    engine::registerComponent<Veyrig::PermissionRequester>("Veyrig.PermissionRequester");
    engine::registerComponent<Veyrig::DemoManager>("Veyrig.DemoManager");
}
