#pragma once
// The VR keyboard's vocabulary: the command labels, the 44-key tables of the full keyboard, and the
// base of the keys and keyboards that report a pressed label to their subscribers.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {
template <class T> class TypeBuilder;
}

namespace Ostrel::VRKeyboard {

constexpr std::size_t kKeyCount = 44;
// In the keys' hierarchy order: digits 0-9, top letters 10-19, mode key 20, middle letters 21-29,
// shift 30, bottom letters 31-37, backspace 38, then ".com", "@", space, "." and enter.
using KeyTable = std::array<std::string_view, kKeyCount>;
constexpr std::size_t kShiftKey = 30;

class VRKeyboardData : public engine::Component {
public:
    static constexpr std::string_view ABC = "abc";
    static constexpr std::string_view SYM = "sym";
    static constexpr std::string_view BACK = "BACK";
    static constexpr std::string_view ENTER = "ENTER";
    static constexpr std::string_view UP = "UP";
    static constexpr std::string_view LOW = "LOW";

    // The full keyboard types upper case only: both letter tables hold the same labels.
    static const KeyTable allLettersLowercase;
    static const KeyTable allLettersUppercase;
    static const KeyTable allSpecials;

    ~VRKeyboardData() override = 0;
    static void describe(engine::TypeBuilder<VRKeyboardData>& t);
};

// Raised with the label of the pressed key.
using VRKeyboardBtnClick = engine::CallbackList<std::string>;

class VRKeyboardBase : public VRKeyboardData {
public:
    VRKeyboardBtnClick OnVRKeyboardBtnClick;
    bool Initialized = false;

    static void describe(engine::TypeBuilder<VRKeyboardBase>& t);
};

// The number of Unicode characters of a UTF-8 text ("№" is one).
std::size_t characterCount(std::string_view utf8);
// The text without its last Unicode character (unchanged when empty).
std::string withoutLastCharacter(std::string_view utf8);

} // namespace Ostrel::VRKeyboard
