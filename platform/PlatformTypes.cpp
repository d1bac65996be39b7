/*
 * Enters the platform set-up's data records and components in the engine's type registry, along
 * with the scenario, interaction and content types that the set-up works with. A single function
 * does it all in one pass, and which call a type goes through decides how the engine treats it:
 * record, asset, component or state behaviour. The names are string literals, separate from the
 * C++ identifiers, so renaming a class here does not change the name it is registered under.
 */
#include "platform/PlatformTypes.h"

#include "content/helpers/MyMachineBehavior.h"
#include "content/trench/TrenchCollapse.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/TypeBuilder.h"
#include "interaction/cameras/FirstPersonController.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/keyboard/VRKeyboardButton.h"
#include "interaction/locomotion/WarpController.h"
#include "interaction/pointers/FPSRaycaster.h"
#include "interaction/pointers/LaserPointer.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformMiscSetup.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/platform_setup/PlatformContainer.h"
#include "platform/platform_setup/PlatformSettings.h"
#include "platform/util/ExtensionClass.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/driver/ScenarioController.h"
#include "scenario/ui/TrackMenuToCamera.h"

namespace vrs {

void registerPlatformTypes() {
    using engine::registerComponent;
    using engine::registerRecord;

    // After PlatformSettings come seven records, one for each supported platform.
    registerRecord<PlatformSettings>("PlatformSettings");
    registerRecord<SteamVRSettings>("SteamVRSettings");
    registerRecord<OculusRiftSettings>("OculusRiftSettings");
    registerRecord<OculusGoSettings>("OculusGoSettings");
    registerRecord<OculusQuestSettings>("OculusQuestSettings");
    registerRecord<GoogleCardboardSettings>("GoogleCardboardSettings");
    registerRecord<WebGLSettings>("WebGLSettings");
    registerRecord<iOSCardboardSettings>("iOSCardboardSettings");
    // The one record here given an explicit kind: it is registered as an asset, while the others
    // take the default of registerRecord.
    registerRecord<MultiplatformObject>("MultiplatformObject", engine::TypeKind::Asset);

    // The seven platform records after PlatformContainer pair by name with the seven settings
    // records above, so a new platform belongs in both blocks.
    registerRecord<PlatformContainer>("PlatformContainer");
    registerRecord<SteamVRPlatform>("SteamVRPlatform");
    registerRecord<OculusRiftPlatform>("OculusRiftPlatform");
    registerRecord<OculusGoPlatform>("OculusGoPlatform");
    registerRecord<OculusQuestPlatform>("OculusQuestPlatform");
    registerRecord<GoogleCardboardPlatform>("GoogleCardboardPlatform");
    registerRecord<iOSCardboardPlatform>("iOSCardboardPlatform");
    registerRecord<WebGLPlatform>("WebGLPlatform");

    // The types the rig wiring and the click relay hand things to, until their own subsystems
    // register them (registration is idempotent).
    registerComponent<DynamicScenarioBuilder>("DynamicScenarioBuilder");
    registerComponent<ScenarioController>("ScenarioController");
    registerComponent<WarpController>("WarpController");
    registerComponent<TrackMenuToCamera>("TrackMenuToCamera");
    registerComponent<TrenchCollapse>("TrenchCollapse");
    // The namespace is part of the registered name, joined with a dot instead of the C++ colons;
    // the keyboard button below follows the same pattern with two levels.
    registerComponent<Veyrig::LaserPointer>("Veyrig.LaserPointer");
    registerComponent<Veyrig::StreetViewCamera>("Veyrig.StreetViewCamera");
    registerComponent<FirstPersonController>("FirstPersonController");
    registerComponent<FPSRaycaster>("FPSRaycaster");
    registerComponent<Ostrel::VRKeyboard::VRKeyboardButton>("Ostrel.VRKeyboard.VRKeyboardButton");
    // A behaviour attached to animation states, not a component, so it goes through its own
    // registration call.
    engine::registerStateBehaviour<MyMachineBehavior>("MyMachineBehavior");

    registerComponent<MultiplatformXRManager>("MultiplatformXRManager");
    registerComponent<MultiplatformSetup>("MultiplatformSetup");
    registerComponent<MultiplatformInputObjectManager>("MultiplatformInputObjectManager");
    registerComponent<WebGLMouseChecker>("WebGLMouseChecker");
    registerComponent<MultiplatformControllerSetup>("MultiplatformControllerSetup");
    registerComponent<MultiplatformMiscSetup>("MultiplatformMiscSetup");
    registerComponent<TrenchingMultiplatformSetup>("TrenchingMultiplatformSetup");
    registerComponent<MatrixBlender>("MatrixBlender");
}

} // namespace vrs
