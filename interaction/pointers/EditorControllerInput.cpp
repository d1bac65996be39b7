/*
 * Turns the typed scene values into the form a controller reading needs, converting the rotation
 * and limiting the touch point, and registers the values and keys by name.
 */
#include "interaction/pointers/EditorControllerInput.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace Veyrig {

glm::quat EditorControllerInput::Orientation() const {
    // Converted on each call, so a changed rotation shows at the next read.
    return engine::quatFromEuler(controllerRotation);
}

glm::vec2 EditorControllerInput::TouchPos() const {
    // The stored value stays as typed: (1.5, -0.3) is returned as (1, -0.3).
    return glm::clamp(touchPos, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void EditorControllerInput::describe(engine::TypeBuilder<EditorControllerInput>& t) {
    using E = EditorControllerInput;
    t.base<engine::Component>();
    t.field("controller", &E::controller);
    t.field("handedness", &E::handedness);
    t.field("controllerRotation", &E::controllerRotation);
    t.field("gyro", &E::gyro);
    t.field("acceleration", &E::acceleration);
    t.field("touchPos", &E::touchPos);
    t.field("button1", &E::button1);
    t.field("button2", &E::button2);
    t.field("button3", &E::button3);
    t.field("swipeUp", &E::swipeUp);
    t.field("swipeDown", &E::swipeDown);
    t.field("swipeLeft", &E::swipeLeft);
    t.field("swipeRight", &E::swipeRight);
}

} // namespace Veyrig
