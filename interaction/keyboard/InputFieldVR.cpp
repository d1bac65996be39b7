/*
 * Describes the marker component to the type system without any fields.
 */
#include "interaction/keyboard/InputFieldVR.h"

#include "engine/core/TypeBuilder.h"

void InputFieldVR::describe(engine::TypeBuilder<InputFieldVR>& t) {
    t.base<engine::Component>();
}
