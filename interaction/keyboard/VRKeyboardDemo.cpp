/*
 * Registers the launch-code keyboard's inherited fields and operations with the engine's type
 * builder; the typing itself is done by TextEntryKeyboard.
 */
#include "interaction/keyboard/VRKeyboardDemo.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "interaction/keyboard/VRKeyboardFull.h"

namespace Ostrel {

void VRKeyboardDemo::describe(engine::TypeBuilder<VRKeyboardDemo>& t) {
    using K = VRKeyboardDemo;
    using B = TextEntryKeyboard;
    // TextEntryKeyboard is not named as the base here, so its members are listed one by one.
    // &B::member is a pointer to a member of B, and the casts turn it into one of K.
    t.base<engine::Component>();
    t.field("maxOutputChars", static_cast<int K::*>(&B::maxOutputChars));
    t.field("inputFieldLabel", static_cast<engine::Ref<engine::Text> K::*>(&B::inputFieldLabel));
    t.field("keyboard", static_cast<engine::Ref<VRKeyboard::VRKeyboardFull> K::*>(&B::keyboard));
    t.field("passwordInput", static_cast<std::string K::*>(&B::passwordInput));
    t.field("isPassword", static_cast<bool K::*>(&B::isPassword));
    t.field("showPassword", static_cast<bool K::*>(&B::showPassword));
    t.op("HandleClick", static_cast<void (K::*)(engine::Ref<engine::SceneObject>)>(&B::HandleClick));
    // TypeKey is overloaded; the lambda picks the string version.
    t.op1<std::string>("TypeKey", [](K& k, const std::string& v) { k.TypeKey(v); });
    t.op("BackspaceKey", static_cast<void (K::*)()>(&B::BackspaceKey));
    t.op("EnterKey", static_cast<void (K::*)()>(&B::EnterKey));
}

} // namespace Ostrel
