#pragma once
// What the sign-in and launch-code keyboards share: a key press read from the key's label becomes
// text in the target label, at most maxOutputChars characters (Unicode characters, not bytes); in
// password mode the label shows one "*" per character and the characters collect in passwordInput.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>

namespace engine {
class SceneObject;
class Text;
template <class T> class TypeBuilder;
} // namespace engine

namespace Ostrel {

namespace VRKeyboard {
class VRKeyboardFull;
}

class TextEntryKeyboard : public engine::Component {
public:
    int maxOutputChars = 30;
    engine::Ref<engine::Text> inputFieldLabel;
    engine::Ref<VRKeyboard::VRKeyboardFull> keyboard;
    std::string passwordInput;
    bool isPassword = false;
    bool showPassword = false;

    void HandleClick(engine::Ref<engine::SceneObject> key);
    virtual void TypeKey(std::string value);
    void TypeKey(char32_t key);
    void BackspaceKey();
    void EnterKey();

    ~TextEntryKeyboard() override = 0;

protected:
    // Appends one character (one UTF-8 sequence) under the length limit and the password rules.
    void TypeCharacter(std::string_view character);
    // The first text label among the key's children, where the key's label lives.
    static engine::Text* KeyLabel(engine::SceneObject& key);
};

} // namespace Ostrel
