/*
 * Turns a key press into an edit of the target label. HandleClick reads the pressed key's label
 * and picks a command or the virtual TypeKey, which cuts the value into characters for
 * TypeCharacter, the one place that appends text and applies the limit. In password mode
 * passwordInput grows and shrinks alongside the label, so the two must change together.
 */
#include "interaction/keyboard/TextEntryKeyboard.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "interaction/keyboard/VRKeyboardData.h"

#include <algorithm>

namespace Ostrel {

namespace {
// Splits UTF-8 into its characters, each handed over as its byte sequence.
template <class Fn> void forEachCharacter(std::string_view s, Fn fn) {
    // A character is a lead byte plus the continuation bytes (10xxxxxx) after it: "a№" is four
    // bytes and gives slices of one and three. An empty text makes no call.
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
            ++j;
        fn(s.substr(i, j - i));
        i = j;
    }
}

// "№" (U+2116) takes the three-byte branch and becomes E2 84 96.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}
} // namespace

TextEntryKeyboard::~TextEntryKeyboard() = default;

engine::Text* TextEntryKeyboard::KeyLabel(engine::SceneObject& key) {
    return key.getComponentInChildren<engine::Text>(true);
}

// A null key, or one without a label, yields an empty text, which matches no command and types
// nothing.
void TextEntryKeyboard::HandleClick(engine::Ref<engine::SceneObject> key) {
    engine::Text* label = key ? KeyLabel(*key) : nullptr;
    const std::string text = label ? label->text : std::string();
    world().log().info("Handle Click Demo");
    if (text == VRKeyboard::VRKeyboardData::BACK)
        BackspaceKey();
    else if (text == VRKeyboard::VRKeyboardData::ENTER)
        EnterKey();
    else if (text == VRKeyboard::VRKeyboardData::SYM)
        world().log().info("Symbols Key is not currently implemented");
    else if (text == VRKeyboard::VRKeyboardData::UP)
        world().log().info("Upper Case Key is not currently implemented");
    else
        TypeKey(text);
}

void TextEntryKeyboard::TypeKey(std::string value) {
    forEachCharacter(value, [this](std::string_view c) { TypeCharacter(c); });
}

// Goes straight to TypeCharacter, so an override of the string overload is not run.
void TextEntryKeyboard::TypeKey(char32_t key) {
    TypeCharacter(utf8(key));
}

void TextEntryKeyboard::TypeCharacter(std::string_view c) {
    engine::Text* label = inputFieldLabel.get();
    if (!label) return;
    // The limit is checked for each character, so ".com" typed after 28 of 30 characters adds only
    // ".c". The max keeps a negative limit from turning into a huge unsigned one.
    if (VRKeyboard::characterCount(label->text) >= static_cast<std::size_t>(std::max(maxOutputChars, 0)))
        return;
    if (!isPassword) {
        label->text += c;
    } else if (!showPassword) {
        label->text += "*";
        passwordInput += c;
    } else {
        passwordInput += c;
        label->text += c;
    }
}

void TextEntryKeyboard::BackspaceKey() {
    world().log().info("Backspace Key");
    engine::Text* label = inputFieldLabel.get();
    if (!label || label->text.empty()) return;
    label->text = VRKeyboard::withoutLastCharacter(label->text);
    // The hidden characters go with their stars, so what is submitted is what the label counts.
    if (isPassword && !passwordInput.empty()) passwordInput = VRKeyboard::withoutLastCharacter(passwordInput);
}

void TextEntryKeyboard::EnterKey() {
    world().log().info("Enter key pressed");
}

} // namespace Ostrel
