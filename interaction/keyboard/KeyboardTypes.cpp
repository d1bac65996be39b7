#include "interaction/keyboard/KeyboardTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/keyboard/VRKeyboardButton.h"

void registerKeyboardTypes() {
    engine::registerComponent<Ostrel::VRKeyboard::VRKeyboardButton>("Ostrel.VRKeyboard.VRKeyboardButton");
}
