#pragma once
// The keyboard of the headset sign-in screen: types into the user-name or password box, and switches
// its keys between lower case, upper case and symbols.
#include "interaction/keyboard/TextEntryKeyboard.h"
#include "interaction/keyboard/VRKeyboardData.h"

#include <memory>

namespace engine {
class Sprite;
}

namespace Ostrel {

class VRLoginKeyboardDemo : public TextEntryKeyboard {
public:
    static const VRKeyboard::KeyTable allLettersLowercase;
    static const VRKeyboard::KeyTable allLettersUppercase;
    static const VRKeyboard::KeyTable allSpecials;

    // Children are the key rows, grandchildren the keys, in the table order.
    engine::Ref<engine::SceneObject> keys;
    std::shared_ptr<engine::Sprite> selected;      // the shift key while upper case is on
    std::shared_ptr<engine::Sprite> defaultButton; // the shift key otherwise
    bool isUpper = false;
    bool isSymbol = false;

    // Logs what was typed first; in password mode only the masked form.
    void TypeKey(std::string value) override;
    using TextEntryKeyboard::TypeKey;
    void UpperKey();
    void SymbolKey();

    static void describe(engine::TypeBuilder<VRLoginKeyboardDemo>& t);

private:
    // Relabels every key from table; the shift key gets the sprite.
    void RelabelKeys(const VRKeyboard::KeyTable& table, const std::shared_ptr<engine::Sprite>& shiftSprite);
};

} // namespace Ostrel
