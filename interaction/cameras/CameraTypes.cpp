#include "interaction/cameras/CameraTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/cameras/FirstPersonController.h"
#include "interaction/cameras/RingAnimationController.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/cameras/WebGLCameraDrag.h"

void registerCameraTypes() {
    engine::registerComponent<Veyrig::StreetViewCamera>("Veyrig.StreetViewCamera");
    engine::registerComponent<RingAnimationController>("RingAnimationController");
    engine::registerComponent<FirstPersonController>("FirstPersonController");
    engine::registerComponent<WebGLCameraDrag>("WebGLCameraDrag");
}
