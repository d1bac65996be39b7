#pragma once
// The sign-in screen's keyboard controller: shows the keyboard for the box clicked, points the
// keyboard at it, moves the box frame's outline to it and empties its placeholder on its first
// selection.
#include "interaction/keyboard/KeyboardScreen.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace Ostrel {
class VRLoginKeyboardDemo;
}

class LoginKeyboardControls : public KeyboardScreen {
public:
    // Called by the sign-in boxes when clicked, with the box's own password flag.
    void DisplayKeyboard(engine::Ref<engine::Text> textBox, bool isPassword, bool hasBeenSelected);
    // Submission belongs to the sign-in screen; this only leaves a log line.
    void SubmitCode();

    Ostrel::VRLoginKeyboardDemo* LoginKeyboard() const;

    static void describe(engine::TypeBuilder<LoginKeyboardControls>& t);

protected:
    Ostrel::TextEntryKeyboard* Keyboard() const override;
    const char* KeyboardTypeName() const override { return "Ostrel.VRLoginKeyboardDemo"; }
};

// The outline of the frame of a box: the first child of the box's parent carries it.
void SetBoxOutline(engine::Text* box, bool on);
