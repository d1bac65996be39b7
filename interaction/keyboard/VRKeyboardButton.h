#pragma once
// One key of the VR keyboard; for now the type the pointers and the button adapter recognise.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace Ostrel::VRKeyboard {

class VRKeyboardButton : public engine::Component {
public:
    static void describe(engine::TypeBuilder<VRKeyboardButton>& t);
};

} // namespace Ostrel::VRKeyboard
