/*
 * Supplies the name tables that pair each controller enum value with its text. Each names() builds
 * its table on the first call and returns a reference to that same table afterwards.
 */
#include "interaction/pointers/ControllerEnums.h"

#include "engine/core/ValueTraits.h"

namespace engine {

const std::vector<std::pair<const char*, Veyrig::Controller>>& EnumTraits<Veyrig::Controller>::names() {
    using C = Veyrig::Controller;
    // A function-local static is initialised once, even with concurrent first calls, and lives
    // until program exit, so callers may keep the reference.
    static const std::vector<std::pair<const char*, C>> n{
        {"None", C::None}, {"Touchpad", C::Touchpad}, {"TouchController", C::TouchController}};
    return n;
}

const std::vector<std::pair<const char*, Veyrig::Handedness>>& EnumTraits<Veyrig::Handedness>::names() {
    using H = Veyrig::Handedness;
    static const std::vector<std::pair<const char*, H>> n{
        {"None", H::None}, {"Left", H::Left}, {"Right", H::Right}};
    return n;
}

const std::vector<std::pair<const char*, Veyrig::ControllerBatteryLevel>>&
EnumTraits<Veyrig::ControllerBatteryLevel>::names() {
    using B = Veyrig::ControllerBatteryLevel;
    // Position is not value here, because Error is -1 and comes first: Low sits at index 3 but has
    // the value 2. Look entries up by their pair.
    static const std::vector<std::pair<const char*, B>> n{
        {"Error", B::Error}, {"Unknown", B::Unknown}, {"CriticalLow", B::CriticalLow},
        {"Low", B::Low},     {"Medium", B::Medium},   {"AlmostFull", B::AlmostFull},
        {"Full", B::Full}};
    return n;
}

const std::vector<std::pair<const char*, Veyrig::InputMethod>>& EnumTraits<Veyrig::InputMethod>::names() {
    using M = Veyrig::InputMethod;
    // A new enumerator needs an entry here as well; the compiler does not report one that is
    // absent.
    static const std::vector<std::pair<const char*, M>> n{
        {"Button1", M::Button1},      {"Button1Down", M::Button1Down}, {"Button1Up", M::Button1Up},
        {"Button2", M::Button2},      {"Button2Down", M::Button2Down}, {"Button2Up", M::Button2Up},
        {"Button3", M::Button3},      {"Button3Down", M::Button3Down}, {"Button3Up", M::Button3Up},
        {"SwipeUp", M::SwipeUp},      {"SwipeDown", M::SwipeDown},     {"SwipeLeft", M::SwipeLeft},
        {"SwipeRight", M::SwipeRight}};
    return n;
}

} // namespace engine
