#include "interaction/cameras/CameraTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/cameras/CameraPointClick.h"
#include "interaction/cameras/CameraSwitcher.h"
#include "interaction/cameras/DebugCameras.h"
#include "interaction/cameras/FacingBehaviours.h"
#include "interaction/cameras/FirstPersonController.h"
#include "interaction/cameras/RingAnimationController.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/cameras/WebGLCameraDrag.h"

void registerCameraTypes() {
    engine::registerComponent<Veyrig::StreetViewCamera>("Veyrig.StreetViewCamera");
    engine::registerComponent<RingAnimationController>("RingAnimationController");
    engine::registerComponent<FirstPersonController>("FirstPersonController");
    engine::registerComponent<WebGLCameraDrag>("WebGLCameraDrag");
    engine::registerRecord<WarpLocation>("WarpLocation");
    engine::registerComponent<CameraPointClick>("CameraPointClick");
    engine::registerComponent<CameraSwitcher>("CameraSwitcher");
    engine::registerComponent<Fly>("Fly");
    engine::registerComponent<DIFDemoCameraFlight>("DIFDemoCameraFlight");
    engine::registerComponent<RotationScript>("RotationScript");
    engine::registerComponent<lookAt>("lookAt");
    engine::registerComponent<Billboard>("Billboard");
    engine::registerComponent<Billboard1>("Billboard1");
    engine::registerComponent<RotationTracker>("RotationTracker");
    engine::registerComponent<EditorLook>("EditorLook");
}
