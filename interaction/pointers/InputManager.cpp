#include "interaction/pointers/InputManager.h"

#include "engine/core/Object.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace {
struct InputManagerSlot {
    engine::Ref<Veyrig::InputManager> instance;
};
} // namespace

const std::vector<std::pair<const char*, Veyrig::Controller>>&
engine::EnumTraits<Veyrig::Controller>::names() {
    using C = Veyrig::Controller;
    static const std::vector<std::pair<const char*, C>> n{
        {"None", C::None}, {"Touchpad", C::Touchpad}, {"TouchController", C::TouchController}};
    return n;
}

const std::vector<std::pair<const char*, Veyrig::Handedness>>&
engine::EnumTraits<Veyrig::Handedness>::names() {
    using H = Veyrig::Handedness;
    static const std::vector<std::pair<const char*, H>> n{
        {"None", H::None}, {"Left", H::Left}, {"Right", H::Right}};
    return n;
}

const std::vector<std::pair<const char*, Veyrig::InputMethod>>&
engine::EnumTraits<Veyrig::InputMethod>::names() {
    using M = Veyrig::InputMethod;
    static const std::vector<std::pair<const char*, M>> n{
        {"Button1", M::Button1},      {"Button1Down", M::Button1Down}, {"Button1Up", M::Button1Up},
        {"Button2", M::Button2},      {"Button2Down", M::Button2Down}, {"Button2Up", M::Button2Up},
        {"Button3", M::Button3},      {"Button3Down", M::Button3Down}, {"Button3Up", M::Button3Up},
        {"SwipeUp", M::SwipeUp},      {"SwipeDown", M::SwipeDown},     {"SwipeLeft", M::SwipeLeft},
        {"SwipeRight", M::SwipeRight}};
    return n;
}

namespace Veyrig {

InputManager* InputManager::Instance(engine::World& world) {
    auto* slot = world.findStore<InputManagerSlot>();
    return slot ? slot->instance.get() : nullptr;
}

Controller InputManager::CurrentController(engine::World& world) {
    InputManager* m = Instance(world);
    return m ? m->currentController : Controller::None;
}

Handedness InputManager::CurrentHand(engine::World& world) {
    InputManager* m = Instance(world);
    return m ? m->currentHand : Handedness::None;
}

void InputManager::awake() {
    auto& slot = world().store<InputManagerSlot>();
    if (slot.instance && slot.instance.get() != this) {
        world().destroy(*this);
        return;
    }
    slot.instance = this;
}

void InputManager::describe(engine::TypeBuilder<InputManager>& t) {
    t.base<engine::Component>();
    t.field("currentController", &InputManager::currentController);
    t.field("currentHand", &InputManager::currentHand);
}

} // namespace Veyrig
