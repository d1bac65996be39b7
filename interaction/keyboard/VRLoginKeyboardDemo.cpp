/*
 * Types into the sign-in box through TextEntryKeyboard and swaps the labels of its own keys.
 * UpperKey and SymbolKey choose a table and a shift sprite from the current flags, hand them to
 * RelabelKeys, and only then update the flags. After either call at most one of isUpper and
 * isSymbol is set. The three tables share one slot order, which must match the order of the keys
 * in the scene.
 */
#include "interaction/keyboard/VRLoginKeyboardDemo.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "interaction/keyboard/VRKeyboardFull.h"

namespace Ostrel {

// clang-format off
const VRKeyboard::KeyTable VRLoginKeyboardDemo::allLettersLowercase{
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "q", "w", "e", "r", "t", "y", "u", "i", "o", "p",
    "SYM",
    "a", "s", "d", "f", "g", "h", "j", "k", "l",
    "",
    "z", "x", "c", "v", "b", "n", "m",
    "",
    ".com", "@", " ", ".", ""};
const VRKeyboard::KeyTable VRLoginKeyboardDemo::allLettersUppercase{
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P",
    "SYM",
    "A", "S", "D", "F", "G", "H", "J", "K", "L",
    "",
    "Z", "X", "C", "V", "B", "N", "M",
    "",
    ".com", "@", " ", ".", ""};
const VRKeyboard::KeyTable VRLoginKeyboardDemo::allSpecials{
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "!", "~", "#", "$", "%", "^", "&", "*", "(", ")",
    "ABC",
    "-", "_", "+", "=", "\\", ";", ":", "'", "\"",
    "",
    "{", "}", "<", ">", ",", "/", "?",
    "",
    ".com", "@", " ", ".", ""};
// clang-format on

void VRLoginKeyboardDemo::TypeKey(std::string value) {
    // The mask has one star per character, not per byte, so ".com" is logged as "****". It is
    // built before value is moved away below.
    const std::string shown = isPassword ? std::string(VRKeyboard::characterCount(value), '*') : value;
    world().log().info("Key value =   " + shown);
    TextEntryKeyboard::TypeKey(std::move(value));
}

// After SymbolKey isUpper is false, so leaving the symbols this way leads to upper case.
void VRLoginKeyboardDemo::UpperKey() {
    RelabelKeys(isUpper ? allLettersLowercase : allLettersUppercase, isUpper ? defaultButton : selected);
    isSymbol = false;
    isUpper = !isUpper;
}

// The letter case is not remembered: upper case, then symbols, then back gives lower case. The
// shift key takes its default sprite both ways.
void VRLoginKeyboardDemo::SymbolKey() {
    RelabelKeys(isSymbol ? allLettersLowercase : allSpecials, defaultButton);
    isUpper = false;
    isSymbol = !isSymbol;
}

void VRLoginKeyboardDemo::RelabelKeys(const VRKeyboard::KeyTable& table,
                                      const std::shared_ptr<engine::Sprite>& shiftSprite) {
    // Runs on across the rows, so it is the table index: with rows of 10, 10 and 11 keys, the last
    // key of the third row is 20 + 10 = 30, the shift key. When keys is null it stays 0 and no
    // label is touched.
    std::size_t i = 0;
    if (engine::SceneObject* root = keys.get()) {
        engine::Transform& rows = root->transform();
        for (int r = 0; r < rows.childCount(); ++r) {
            engine::Transform& row = *rows.child(r);
            for (int k = 0; k < row.childCount(); ++k, ++i) {
                engine::SceneObject& key = row.child(k)->sceneObject();
                if (i == VRKeyboard::kShiftKey)
                    if (auto* image = key.getComponent<engine::Image>()) image->sprite = shiftSprite;
                // Extra keys are skipped but still counted, so the warning can give the full
                // number.
                if (i >= VRKeyboard::kKeyCount) continue;
                // A key without a label still uses up its slot, so later keys stay in step.
                if (engine::Text* label = KeyLabel(key)) label->text = std::string(table[i]);
            }
        }
    }
    if (i > VRKeyboard::kKeyCount)
        world().log().warningf("Sign-in keyboard has {} keys; only the first {} are labelled", i,
                               VRKeyboard::kKeyCount);
    world().log().info(std::to_string(i));
}

void VRLoginKeyboardDemo::describe(engine::TypeBuilder<VRLoginKeyboardDemo>& t) {
    using K = VRLoginKeyboardDemo;
    using B = TextEntryKeyboard;
    t.base<engine::Component>();
    t.field("maxOutputChars", static_cast<int K::*>(&B::maxOutputChars));
    t.field("inputFieldLabel", static_cast<engine::Ref<engine::Text> K::*>(&B::inputFieldLabel));
    t.field("keyboard", static_cast<engine::Ref<VRKeyboard::VRKeyboardFull> K::*>(&B::keyboard));
    t.field("keys", &K::keys);
    t.field("selected", &K::selected);
    t.field("defaultButton", &K::defaultButton);
    t.field("passwordInput", static_cast<std::string K::*>(&B::passwordInput));
    t.field("isPassword", static_cast<bool K::*>(&B::isPassword));
    t.field("showPassword", static_cast<bool K::*>(&B::showPassword));
    t.field("isUpper", &K::isUpper);
    t.field("isSymbol", &K::isSymbol);
    t.op("HandleClick", static_cast<void (K::*)(engine::Ref<engine::SceneObject>)>(&B::HandleClick));
    // Runs the override above, so text typed through this operation is logged too.
    t.op1<std::string>("TypeKey", [](K& k, const std::string& v) { k.TypeKey(v); });
    t.op("BackspaceKey", static_cast<void (K::*)()>(&B::BackspaceKey));
    t.op("EnterKey", static_cast<void (K::*)()>(&B::EnterKey));
    t.op("UpperKey", &K::UpperKey);
    t.op("SymbolKey", &K::SymbolKey);
}

} // namespace Ostrel
