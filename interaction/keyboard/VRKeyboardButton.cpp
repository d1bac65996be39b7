/*
 * Links one engine button to the key's click list. Init finds the parts of the key and subscribes
 * to the button; from then on a press sends the label's current text to OnVRKeyboardBtnClick.
 * SetKeyText writes through the references that Init looks up, so Init comes first.
 */
#include "interaction/keyboard/VRKeyboardButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Ostrel::VRKeyboard {

void VRKeyboardButton::Init() {
    // A second run would subscribe again, and one press would be reported twice.
    if (Initialized) return;
    world().log().info("Key Initialized");
    engine::Transform* iconObject = transform().find("Image");
    icon = iconObject ? iconObject->sceneObject().getComponent<engine::Image>() : nullptr;
    label = getComponentInChildren<engine::Text>(true);
    button = getComponent<engine::Button>();
    if (auto* b = button.get()) clickToken_ = b->onClick.add(*this, [this] { HandleClick(); });
    Initialized = true;
}

void VRKeyboardButton::SetKeyText(std::string value, bool ignoreIcon) {
    // The text is stored even when the icon hides it, because HandleClick reports it.
    if (auto* l = label.get()) l->text = std::move(value);
    auto* i = icon.get();
    if (!i) return;
    if (auto* l = label.get()) l->setEnabled(ignoreIcon);
    i->setEnabled(!ignoreIcon);
}

void VRKeyboardButton::HandleClick() {
    if (OnVRKeyboardBtnClick.empty()) return;
    OnVRKeyboardBtnClick.invoke(label ? label->text : std::string());
}

void VRKeyboardButton::onDestroy() {
    // Without Init there is no subscription, and clickToken_ holds nothing to remove.
    if (!Initialized) return;
    if (auto* b = button.get()) b->onClick.remove(clickToken_);
}

void VRKeyboardButton::describe(engine::TypeBuilder<VRKeyboardButton>& t) {
    t.base<VRKeyboardBase>();
    t.field("button", &VRKeyboardButton::button);
    t.field("label", &VRKeyboardButton::label);
    t.field("icon", &VRKeyboardButton::icon);
    t.op("Init", &VRKeyboardButton::Init);
    t.op("HandleClick", &VRKeyboardButton::HandleClick);
}

} // namespace Ostrel::VRKeyboard
