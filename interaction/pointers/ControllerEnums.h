/*
 * Defines the controller enums with fixed numeric values and specialises EnumTraits for each, so
 * generic code can reach their names through the type alone.
 */
#pragma once
// The input kit's controller vocabulary: controller kinds, hands, battery levels and input methods.
#include <utility>
#include <vector>

namespace Veyrig {

enum class Controller { None = 0, Touchpad = 1, TouchController = 2 };
enum class Handedness { None = 0, Left = 1, Right = 2 };
// Charge rises from 1 to 5; zero and below mean that no level is available.
enum class ControllerBatteryLevel {
    Error = -1,
    Unknown = 0,
    CriticalLow = 1,
    Low = 2,
    Medium = 3,
    AlmostFull = 4,
    Full = 5
};
// Each button takes three consecutive values: held, down, up. Button2 starts at 3, so Button2Up is
// 3 + 2 = 5. Swipes have one value each.
enum class InputMethod {
    Button1 = 0,
    Button1Down = 1,
    Button1Up = 2,
    Button2 = 3,
    Button2Down = 4,
    Button2Up = 5,
    Button3 = 6,
    Button3Down = 7,
    Button3Up = 8,
    SwipeUp = 9,
    SwipeDown = 10,
    SwipeLeft = 11,
    SwipeRight = 12
};

} // namespace Veyrig

namespace engine {
// Declared without a body, so using the traits of an enum that has no specialisation fails to
// compile.
template <class E> struct EnumTraits;
template <> struct EnumTraits<Veyrig::Controller> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Veyrig::Controller>>& names();
};
template <> struct EnumTraits<Veyrig::Handedness> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Veyrig::Handedness>>& names();
};
template <> struct EnumTraits<Veyrig::ControllerBatteryLevel> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Veyrig::ControllerBatteryLevel>>& names();
};
template <> struct EnumTraits<Veyrig::InputMethod> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Veyrig::InputMethod>>& names();
};
} // namespace engine
