#pragma once
// The launch-code screen's keyboard controller: shows the keyboard for the code box and echoes the
// typed code behind the address of the media-by-code endpoint. Nothing is sent from here.
#include "interaction/keyboard/KeyboardScreen.h"

#include <string>

namespace engine {
template <class T> class TypeBuilder;
}

namespace Ostrel {
class VRKeyboardDemo;
}

class KeyboardControls : public KeyboardScreen {
public:
    engine::Ref<engine::Text> codeInput;
    engine::Ref<engine::Text> codeOutput;
    // "Last URL sent: " and the endpoint address up to the code; made from the setting
    // mediaServiceUrl unless the scene gives it.
    std::string urlText;

    void DisplayKeyboard(engine::Ref<engine::Text> textBox);
    void SubmitCode();
    void ResetKeyboard() { keyboardDisplayed = false; }

    Ostrel::VRKeyboardDemo* CodeKeyboard() const;
    // The text before the code when the scene gives none.
    static std::string DefaultUrlText(engine::World& world);

    static void describe(engine::TypeBuilder<KeyboardControls>& t);

protected:
    void awake() override;
    void validate(engine::Validation& v) override;
    Ostrel::TextEntryKeyboard* Keyboard() const override;
    const char* KeyboardTypeName() const override { return "Ostrel.VRKeyboardDemo"; }
};
