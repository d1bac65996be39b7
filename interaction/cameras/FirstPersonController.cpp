#include "interaction/cameras/FirstPersonController.h"

#include "engine/core/TypeBuilder.h"

void FirstPersonController::describe(engine::TypeBuilder<FirstPersonController>& t) {
    t.base<engine::Component>();
    t.op("SetCursorLockState", &FirstPersonController::SetCursorLockState);
}
