#pragma once
// On each box of the headset sign-in screen: a click opens the VR keyboard for the box, with the
// box's password flag; the box's placeholder is emptied on its first selection only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LoginKeyboardControls;

namespace engine {
class Text;
template <class T> class TypeBuilder;
} // namespace engine

class LoginInputHandler : public engine::Component {
public:
    bool isPassword = false;
    engine::Ref<LoginKeyboardControls> keyboard;
    bool hasBeenSelected = false;

    // Bound to the box's click; scene events carry the one argument.
    void DisplayKeyboardWrapper(engine::Ref<engine::Text> textBox);

    static void describe(engine::TypeBuilder<LoginInputHandler>& t);

protected:
    void validate(engine::Validation& v) override;
};
