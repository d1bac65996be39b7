/*
 * Gathers the type registration of the engine, the platform layer, the interaction, scenario,
 * library and content modules and the executable itself in one function. Application::start calls
 * it before it reads the script or loads a scene. A new module needs its header included and its
 * register call added to the list.
 */
#include "app/RegisterTypes.h"

#include "app/AppTypes.h"
#include "app/EngineSeams.h"
#include "content/debris/DebrisTypes.h"
#include "content/demo/DemoContentTypes.h"
#include "content/falls/FallTypes.h"
#include "content/hazard/HazardTypes.h"
#include "content/ladders/LadderTypes.h"
#include "content/noise/NoiseTypes.h"
#include "content/proximity/ProximityTypes.h"
#include "content/trench/TrenchTypes.h"
#include "engine/EngineTypes.h"
#include "interaction/cameras/CameraTypes.h"
#include "interaction/fades/FadeTimerTypes.h"
#include "interaction/gaze/GazeTypes.h"
#include "interaction/keyboard/KeyboardTypes.h"
#include "interaction/locomotion/LocomotionTypes.h"
#include "interaction/pointers/PointerTypes.h"
#include "library/controllers/LibraryControllerTypes.h"
#include "library/disclaimers/DisclaimerTypes.h"
#include "library/launch/LaunchTypes.h"
#include "library/layout/RadialLayoutTypes.h"
#include "library/ui/ButtonAdapterTypes.h"
#include "media/localisation/LocalisationTypes.h"
#include "media/speech/SpeechTypes.h"
#include "media/subtitles/SubtitleTypes.h"
#include "media/video/VideoTypes.h"
#include "platform/catalogue/CatalogueTypes.h"
#include "platform/downloads/DownloadTypes.h"
#include "platform/input_kit/InputKitTypes.h"
#include "platform/phone_view/PhoneViewTypes.h"
#include "platform/platform_setup/PlatformSetupTypes.h"
#include "platform/rig_wiring/RigWiringTypes.h"
#include "platform/settings/SettingsTypes.h"
#include "platform/util/UtilTypes.h"
#include "scenario/assessment/AssessmentTypes.h"
#include "scenario/core/ScenarioCoreTypes.h"
#include "scenario/driver/DriverTypes.h"
#include "scenario/observation/ObservationTypes.h"
#include "scenario/ui/ScenarioUiTypes.h"
#include "services/accounts/AccountTypes.h"
#include "services/lms/LmsTypes.h"

namespace vrs {

// Application::start calls this for every run, so several runs in one process, as in in-process
// tests, repeat the whole list. A call added here has to tolerate being repeated.
void registerAllTypes() {
    // Engine types go first, since types of the later modules build on them: DemoGreeter, for one,
    // describes engine::Component as its base.
    engine::registerEngineTypes();
    registerPlatformTypes();
    registerUtilTypes();
    registerFadeTimerTypes();
    registerGazeTypes();
    registerKeyboardTypes();
    registerButtonAdapterTypes();
    registerPointerTypes();
    registerLocomotionTypes();
    registerCameraTypes();
    registerScenarioCoreTypes();
    registerDriverTypes();
    registerAssessmentTypes();
    registerObservationTypes();
    registerScenarioUiTypes();
    registerCatalogueTypes();
    registerDownloadTypes();
    registerRadialLayoutTypes();
    registerLaunchTypes();
    registerDisclaimerTypes();
    registerLibraryControllerTypes();
    registerAccountTypes();
    registerSettingsTypes();
    registerPhoneViewTypes();
    registerVideoTypes();
    registerSubtitleTypes();
    registerLocalisationTypes();
    registerTextToSpeechTypes();
    registerLmsTypes();
    registerHazardTypes();
    registerTrenchTypes();
    registerLadderTypes();
    registerFallTypes();
    registerNoiseTypes();
    registerDebrisTypes();
    registerProximityTypes();
    registerRigWiringTypes();
    registerDemoContentTypes();
    registerPhoneViewTypes();
    registerInputKitTypes();
    registerAppTypes();
    // Adds no type. It hands Application the opener for ".bundle", so --scene FILE.bundle:NAME
    // works once this function has run. Repeating it just replaces the opener with an equal one.
    installEngineSeams();
}

} // namespace vrs
