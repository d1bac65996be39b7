#include "interaction/cameras/CameraTypes.h"

#include "engine/core/TypeBuilder.h"

void registerCameraTypes() {}
