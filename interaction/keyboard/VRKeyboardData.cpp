/*
 * Holds the label tables and the two UTF-8 helpers that count and cut whole characters. The tables
 * share one slot order, so a keyboard can swap layouts by index alone. The helpers step over
 * continuation bytes, so a multi-byte label such as "№" is counted and removed as one.
 */
#include "interaction/keyboard/VRKeyboardData.h"

#include "engine/core/TypeBuilder.h"

namespace Ostrel::VRKeyboard {

// clang-format off
const KeyTable VRKeyboardData::allLettersLowercase{
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P",
    "sym",
    "A", "S", "D", "F", "G", "H", "J", "K", "L",
    "LOW",
    "Z", "X", "C", "V", "B", "N", "M",
    "BACK",
    ".com", "@", " ", ".", "ENTER"};
// Copied from the table above, so it has to stay below it: statics in one source file are
// initialised in order.
const KeyTable VRKeyboardData::allLettersUppercase = VRKeyboardData::allLettersLowercase;
const KeyTable VRKeyboardData::allSpecials{
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "!", "~", "#", "$", "%", "^", "&", "*", "(", ")",
    "abc",
    "-", "_", "+", "=", "\\", ";", ":", "'", "\"",
    "№",
    "{", "}", "<", ">", ",", "/", "?",
    "BACK",
    ".com", "@", " ", ".", "ENTER"};
// clang-format on

VRKeyboardData::~VRKeyboardData() = default;

void VRKeyboardData::describe(engine::TypeBuilder<VRKeyboardData>& t) {
    t.base<engine::Component>();
}

void VRKeyboardBase::describe(engine::TypeBuilder<VRKeyboardBase>& t) {
    t.base<VRKeyboardData>();
    t.field("Initialized", &VRKeyboardBase::Initialized);
}

namespace {
bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += !continuation(c);
    return n;
}

// For "a№" (61 E2 84 96) end drops from 4 to 2 past the continuation bytes, then the lead byte
// goes too, leaving "a".
std::string withoutLastCharacter(std::string_view utf8) {
    std::size_t end = utf8.size();
    while (end > 0 && continuation(static_cast<unsigned char>(utf8[end - 1])))
        --end;
    return std::string(utf8.substr(0, end > 0 ? end - 1 : 0));
}

} // namespace Ostrel::VRKeyboard
