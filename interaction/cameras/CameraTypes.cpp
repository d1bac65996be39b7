#include "interaction/cameras/CameraTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/cameras/WebGLCameraDrag.h"

void registerCameraTypes() {
    engine::registerComponent<WebGLCameraDrag>("WebGLCameraDrag");
}
