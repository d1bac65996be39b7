/*
 * Passes a click on a sign-in box to the VR keyboard, together with the box's password flag and
 * whether it was selected before.
 */
#include "services/accounts/LoginInputHandler.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "interaction/keyboard/LoginKeyboardControls.h"

void LoginInputHandler::DisplayKeyboardWrapper(engine::Ref<engine::Text> textBox) {
    if (auto* k = keyboard.get()) k->DisplayKeyboard(textBox, isPassword, hasBeenSelected);
    // Set only after the keyboard call, so that the first click still passes false and later ones
    // true.
    hasBeenSelected = true;
    world().log().info("click");
}

void LoginInputHandler::validate(engine::Validation& v) {
    if (!keyboard) v.fail("keyboard", "is required");
}

void LoginInputHandler::describe(engine::TypeBuilder<LoginInputHandler>& t) {
    t.base<engine::Component>();
    t.field("isPassword", &LoginInputHandler::isPassword);
    t.field("keyboard", &LoginInputHandler::keyboard);
    t.field("hasBeenSelected", &LoginInputHandler::hasBeenSelected);
    t.op("DisplayKeyboardWrapper", &LoginInputHandler::DisplayKeyboardWrapper);
}
