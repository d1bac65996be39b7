/*
 * Binds the keyboard component classes to the names they are registered under. Classes in a
 * namespace carry it in dotted form, while global ones use the bare class name.
 */
#include "interaction/keyboard/KeyboardTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/keyboard/InputFieldVR.h"
#include "interaction/keyboard/KeyboardControls.h"
#include "interaction/keyboard/LoginKeyboardControls.h"
#include "interaction/keyboard/VRKeyboardButton.h"
#include "interaction/keyboard/VRKeyboardDemo.h"
#include "interaction/keyboard/VRKeyboardFull.h"
#include "interaction/keyboard/VRLoginKeyboardDemo.h"

void registerKeyboardTypes() {
    using namespace Ostrel::VRKeyboard;
    engine::registerComponent<VRKeyboardData>("Ostrel.VRKeyboard.VRKeyboardData");
    engine::registerComponent<VRKeyboardBase>("Ostrel.VRKeyboard.VRKeyboardBase");
    engine::registerComponent<VRKeyboardButton>("Ostrel.VRKeyboard.VRKeyboardButton");
    engine::registerComponent<VRKeyboardFull>("Ostrel.VRKeyboard.VRKeyboardFull");
    engine::registerComponent<Ostrel::VRLoginKeyboardDemo>("Ostrel.VRLoginKeyboardDemo");
    // KeyboardControls::KeyboardTypeName() reports this same name in its validation message, so
    // change both together.
    engine::registerComponent<Ostrel::VRKeyboardDemo>("Ostrel.VRKeyboardDemo");
    // KeyboardScreen, the base of the next two, is abstract and cannot be instantiated, so it has
    // no entry.
    engine::registerComponent<LoginKeyboardControls>("LoginKeyboardControls");
    engine::registerComponent<KeyboardControls>("KeyboardControls");
    engine::registerComponent<InputFieldVR>("InputFieldVR");
}
