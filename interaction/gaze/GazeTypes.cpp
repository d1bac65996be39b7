/*
 * Registers the five gaze components, each under a string equal to its class name; a new gaze
 * component needs its header and its own line here as well.
 */
#include "interaction/gaze/GazeTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/gaze/Reticle.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VREyeRaycaster.h"
#include "interaction/gaze/VRInput.h"
#include "interaction/gaze/VRInteractiveItem.h"

void registerGazeTypes() {
    engine::registerComponent<VRInteractiveItem>("VRInteractiveItem");
    engine::registerComponent<VRInput>("VRInput");
    engine::registerComponent<SelectionRadial>("SelectionRadial");
    engine::registerComponent<Reticle>("Reticle");
    engine::registerComponent<VREyeRaycaster>("VREyeRaycaster");
}
