#include "interaction/keyboard/VRKeyboardButton.h"

#include "engine/core/TypeBuilder.h"

namespace Ostrel::VRKeyboard {

void VRKeyboardButton::describe(engine::TypeBuilder<VRKeyboardButton>& t) {
    t.base<engine::Component>();
}

} // namespace Ostrel::VRKeyboard
