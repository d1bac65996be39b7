#include "interaction/locomotion/LocomotionTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/locomotion/NavigationController.h"
#include "interaction/locomotion/VignetteOverlay.h"
#include "interaction/locomotion/WarpController.h"
#include "interaction/locomotion/WarpPoint.h"
#include "interaction/locomotion/WarpPointRoadmap.h"

void registerLocomotionTypes() {
    engine::registerComponent<WarpController>("WarpController");
    engine::registerComponent<WarpPoint>("WarpPoint");
    engine::registerComponent<WarpPointRoadmap>("WarpPointRoadmap");
    engine::registerComponent<VignetteOverlay>("VignetteOverlay");
    engine::registerComponent<NavigationController>("NavigationController");
}
