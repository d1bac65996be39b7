#include "interaction/gaze/VRInteractiveItem.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"

void VRInteractiveItem::awake() {
    thisButton = getComponent<engine::Button>();
}

void VRInteractiveItem::Over() {
    m_IsOver = true;
    OnOver.invoke();
}

void VRInteractiveItem::Out() {
    m_IsOver = false;
    m_DwellClickPending = false;
    OnOut.invoke();
}

void VRInteractiveItem::Click() {
    world().log().info("VRInt Click");
    if (m_DwellClickPending) {
        m_DwellClickPending = false;
        return;
    }
    // The button's listeners run even when it is not interactable: callers switch the collider off
    // together with the flag (EnableButtonBehavior), so nothing points at a disabled button.
    if (auto* b = thisButton.get()) b->onClick.invoke();
    OnClick.invoke();
}

void VRInteractiveItem::DoubleClick() {
    OnDoubleClick.invoke();
}

void VRInteractiveItem::Up() {
    OnUp.invoke();
}

void VRInteractiveItem::Down() {
    // A fresh press is the trainee's own: it is never taken for the dwell's duplicate.
    m_DwellClickPending = false;
    OnDown.invoke();
}

void VRInteractiveItem::describe(engine::TypeBuilder<VRInteractiveItem>& t) {
    t.base<engine::Component>();
    t.op("Over", &VRInteractiveItem::Over);
    t.op("Out", &VRInteractiveItem::Out);
    t.op("Click", &VRInteractiveItem::Click);
    t.op("DoubleClick", &VRInteractiveItem::DoubleClick);
    t.op("Up", &VRInteractiveItem::Up);
    t.op("Down", &VRInteractiveItem::Down);
}
