/*
 * Binds the platform settings, the per-platform containers and the multiplatform components to the
 * names the engine knows them by. A single function does it in three groups: settings records,
 * container records, then components.
 */
#include "platform/platform_setup/PlatformSetupTypes.h"

#include "engine/core/TypeBuilder.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/platform_setup/PlatformContainer.h"
#include "platform/platform_setup/PlatformSettings.h"

namespace vrs {

// Each string repeats the spelling of its C++ type, but nothing ties the two together: renaming a
// class leaves its registered name as it was until the literal is edited too.
void registerPlatformTypes() {
    using engine::registerComponent;
    using engine::registerRecord;

    registerRecord<PlatformSettings>("PlatformSettings");
    registerRecord<SteamVRSettings>("SteamVRSettings");
    registerRecord<OculusRiftSettings>("OculusRiftSettings");
    registerRecord<OculusGoSettings>("OculusGoSettings");
    registerRecord<OculusQuestSettings>("OculusQuestSettings");
    registerRecord<GoogleCardboardSettings>("GoogleCardboardSettings");
    registerRecord<WebGLSettings>("WebGLSettings");
    registerRecord<iOSCardboardSettings>("iOSCardboardSettings");
    // The one record here given an explicit kind; the other registerRecord calls leave that
    // argument out.
    registerRecord<MultiplatformObject>("MultiplatformObject", engine::TypeKind::Asset);

    registerRecord<PlatformContainer>("PlatformContainer");
    registerRecord<SteamVRPlatform>("SteamVRPlatform");
    registerRecord<OculusRiftPlatform>("OculusRiftPlatform");
    registerRecord<OculusGoPlatform>("OculusGoPlatform");
    registerRecord<OculusQuestPlatform>("OculusQuestPlatform");
    registerRecord<GoogleCardboardPlatform>("GoogleCardboardPlatform");
    registerRecord<iOSCardboardPlatform>("iOSCardboardPlatform");
    registerRecord<WebGLPlatform>("WebGLPlatform");

    // These are engine components, so they go through registerComponent; a type that changes from
    // record to component needs its call changed here too.
    registerComponent<MultiplatformXRManager>("MultiplatformXRManager");
    registerComponent<MultiplatformSetup>("MultiplatformSetup");
    registerComponent<MultiplatformInputObjectManager>("MultiplatformInputObjectManager");
    registerComponent<WebGLMouseChecker>("WebGLMouseChecker");
    registerComponent<MultiplatformControllerSetup>("MultiplatformControllerSetup");
}

} // namespace vrs
