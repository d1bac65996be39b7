#pragma once
// The keyboard of 44 keys: relabels every key between the letter layout and the symbol layout (and
// between the letter cases) and forwards every other pressed label to its subscribers.
#include "engine/base/CallbackList.h"
#include "engine/core/Object.h"
#include "interaction/keyboard/VRKeyboardData.h"

#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

namespace Ostrel::VRKeyboard {

class VRKeyboardButton;

class VRKeyboardFull : public VRKeyboardBase {
public:
    std::vector<engine::Ref<VRKeyboardButton>> keys;
    bool areLettersActive = true;
    bool isLowercase = true;

    // For the scene (a scene event calls it); nothing in the system does.
    void Init();
    void HandleClick(std::string value);
    void ChangeSpecialLetters();
    void LowerUpperKeys();

    static void describe(engine::TypeBuilder<VRKeyboardFull>& t);

protected:
    void onDestroy() override;

private:
    void Relabel(const KeyTable& table, bool symbols);
    std::vector<engine::CallbackToken> tokens_;
};

} // namespace Ostrel::VRKeyboard
