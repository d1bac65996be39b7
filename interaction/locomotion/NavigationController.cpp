/*
 * Describes the movement switch to the engine's type builder under the name allowMovement.
 */
#include "interaction/locomotion/NavigationController.h"

#include "engine/core/TypeBuilder.h"

void NavigationController::describe(engine::TypeBuilder<NavigationController>& t) {
    t.base<engine::Component>();
    t.field("allowMovement", &NavigationController::allowMovement);
}
