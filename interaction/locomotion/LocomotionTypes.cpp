/*
 * Registers the locomotion components with the engine in one call, each under a string equal to
 * its class name.
 */
#include "interaction/locomotion/LocomotionTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/locomotion/ConfinedSpaceTeleporter.h"
#include "interaction/locomotion/FairyLightMovement.h"
#include "interaction/locomotion/MovementCompleteScript.h"
#include "interaction/locomotion/TutorialPrompt.h"
#include "interaction/locomotion/NavigationController.h"
#include "interaction/locomotion/VignetteOverlay.h"
#include "interaction/locomotion/WarpController.h"
#include "interaction/locomotion/WarpPoint.h"
#include "interaction/locomotion/WarpPointRoadmap.h"

void registerLocomotionTypes() {
    // The compiler does not tie a string to its class, so renaming a class leaves its registered
    // name as it was until the string is changed too. The headers above are included in full
    // because registration needs the complete component types.
    engine::registerComponent<WarpController>("WarpController");
    engine::registerComponent<WarpPoint>("WarpPoint");
    engine::registerComponent<WarpPointRoadmap>("WarpPointRoadmap");
    engine::registerComponent<VignetteOverlay>("VignetteOverlay");
    engine::registerComponent<ConfinedSpaceTeleporter>("ConfinedSpaceTeleporter");
    engine::registerComponent<FairyLightMovement>("FairyLightMovement");
    engine::registerComponent<MovementCompleteScript>("MovementCompleteScript");
    engine::registerComponent<TutorialPrompt>("TutorialPrompt");
    engine::registerComponent<NavigationController>("NavigationController");
}
