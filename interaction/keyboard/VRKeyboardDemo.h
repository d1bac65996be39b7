#pragma once
// The keyboard of the launch-code screen: types the code into the code box; its keys keep their
// layout.
#include "interaction/keyboard/TextEntryKeyboard.h"

namespace Ostrel {

class VRKeyboardDemo : public TextEntryKeyboard {
public:
    static void describe(engine::TypeBuilder<VRKeyboardDemo>& t);
};

} // namespace Ostrel
