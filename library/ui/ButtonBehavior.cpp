/*
 * Connects gaze pointers to UI buttons and input fields. awake hooks into the object's interactive
 * item and binds the press or field activation to OnSelection. While the pointer is over the
 * object, HandleOnSelected listens to the radial; when the radial completes, it invokes
 * OnSelection. Leaving or disabling ends that subscription, and m_SubscribedRadial records which
 * radial holds it, so it can be undone even after sRadial has been reassigned.
 */
#include "library/ui/ButtonBehavior.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/keyboard/VRKeyboardButton.h"
#include "library/ui/ButtonArray.h"

#include <string>

void ButtonBehavior::awake() {
    // A radial that was already assigned is kept; the search only fills a gap.
    if (!sRadial.get()) sRadial = world().findFirst<SelectionRadial>();
    // An item already on the object is the one pointers report to; a second one would never hear
    // over and would double every "Click" message.
    interactiveItem = getComponent<VRInteractiveItem>();
    if (!interactiveItem.get()) interactiveItem = &addComponent<VRInteractiveItem>();
    interactiveItem->OnOver.add(this, &ButtonBehavior::HandleOnOver);
    interactiveItem->OnOut.add(this, &ButtonBehavior::HandleOnOut);
    thisKeyButton = getComponent<Ostrel::VRKeyboard::VRKeyboardButton>();
    thisButton = getComponent<engine::Button>();
    inputField = getComponent<engine::InputField>();
    if (auto* b = thisButton.get()) {
        // Noted now, because ChangeButtonColor later overwrites the button's own normal colour.
        m_NormalColor = b->colors.normalColor;
        // The handler holds a reference and looks it up at selection time, so a button that is
        // gone by then is skipped.
        engine::Ref<engine::Button> button = b;
        OnSelection.add(*this, [button] {
            if (auto* bt = button.get()) bt->onClick.invoke();
        });
    }
    if (auto* f = inputField.get()) {
        engine::Ref<engine::InputField> field = f;
        OnSelection.add(*this, [field] {
            if (auto* fl = field.get()) fl->activateInputField();
        });
    }
    // Only an object without a box collider gets one. A rect with sizeDelta 160 by 30 gives a
    // trigger box of 160 x 30 x 1; an object without a rect gets 1 x 1 x 1.
    if (!getComponent<engine::BoxCollider>()) {
        auto& box = addComponent<engine::BoxCollider>();
        glm::vec2 size{1.0f, 1.0f};
        if (auto* rect = sceneObject().rectTransform()) size = rect->sizeDelta;
        box.setSize({size.x, size.y, 1.0f});
        box.setTrigger(true);
    }
}

void ButtonBehavior::HandleOnOver() {
    if (auto* r = sRadial.get()) {
        // Dropping any earlier subscription first keeps it to one when two overs arrive without an
        // out between them; otherwise one dwell would select twice.
        UnsubscribeFromRadial();
        r->OnSelectionComplete.add(this, &ButtonBehavior::HandleOnSelected);
        m_SubscribedRadial = r;
    }
    OnOver.invoke();
    OnOverEvent.invoke();
    // The button is also told through an ordinary pointer event, as if a pointer had entered it.
    if (auto* b = thisButton.get()) {
        engine::PointerEventData e(engine::EventSystem::current(world()));
        b->onPointerEnter(e);
    }
}

void ButtonBehavior::HandleOnOut() {
    UnsubscribeFromRadial();
    OnOut.invoke();
    OnOutEvent.invoke();
    if (auto* b = thisButton.get()) {
        engine::PointerEventData e(engine::EventSystem::current(world()));
        b->onPointerExit(e);
        b->onDeselect(e);
    }
}

// The radial is stopped before the check for handlers, so it also stops when nothing listens to
// OnSelection.
void ButtonBehavior::HandleOnSelected() {
    if (auto* r = sRadial.get()) r->StopRadial();
    if (OnSelection.empty()) return;
    world().log().info("handleonselected");
    // The platform's dwell-to-submit click for this same dwell must not press the button again.
    if (auto* item = interactiveItem.get()) item->NoteDwellSelection();
    OnSelection.invoke();
}

// Presses the button or activates the field directly, without OnSelection, so other listeners on
// that event do not hear of it and no dwell is noted.
void ButtonBehavior::HandleOnClick() {
    world().log().info("BBehavior click");
    if (auto* b = thisButton.get()) b->onClick.invoke();
    if (auto* f = inputField.get()) f->activateInputField();
}

// Marks this button as the chosen one. The others take this component's m_NormalColor, except
// those that are non-selectable or not active and enabled, which keep their colour.
void ButtonBehavior::ChangeButtonColor() {
    for (ButtonBehavior* other : world().findAll<ButtonBehavior>()) {
        if (other == this || other->m_NonSelectable || !other->isActiveAndEnabled()) continue;
        if (auto* b = other->thisButton.get()) b->colors.normalColor = m_NormalColor;
    }
    if (auto* b = thisButton.get()) b->colors.normalColor = m_SelectedColor;
}

// Switches the collider together with the button's interactable state, so that pointing and
// pressing go on and off as one.
void ButtonBehavior::EnableButtonBehavior(bool value) {
    if (auto* c = getComponent<engine::Collider>()) c->setEnabled(value);
    if (auto* b = thisButton.get()) b->setInteractable(value);
}

void ButtonBehavior::debugMessage(std::string message) {
    world().log().info(message);
}

// Returns the button's adapter, adding one if it has none; a null button gives null. Unlike awake,
// it replaces sRadial on every call with whatever the search finds.
ButtonBehavior* ButtonBehavior::GetButtonBehavior(engine::Button* button) {
    if (!button) return nullptr;
    auto* bb = button->getComponent<ButtonBehavior>();
    if (!bb) bb = &button->addComponent<ButtonBehavior>();
    bb->sRadial = button->world().findFirst<SelectionRadial>();
    return bb;
}

// Works on the engine's buttons themselves, so those without an adapter are switched too.
void ButtonBehavior::SetAllButtonsEnabled(engine::World& world, bool value) {
    for (engine::Button* b : world.findAll<engine::Button>()) {
        b->setInteractable(value);
        if (auto* c = b->getComponent<engine::Collider>()) c->setEnabled(value);
    }
}

// Ends the dwell subscription, then takes the button out of the focus ring if it is there.
void ButtonBehavior::onDisable() {
    UnsubscribeFromRadial();
    auto* b = thisButton.get();
    if (!b) return;
    ButtonArray& ring = ButtonArray::of(world());
    for (auto& entry : ring.buttonArray)
        if (entry.get() == b) {
            ButtonArray::RemoveButton(world(), *b);
            world().log().info(std::to_string(ring.buttonArray.size()));
            // RemoveButton has just erased from the vector this loop walks, so going on would use
            // invalid iterators.
            return;
        }
}

// Drops the handlers added in awake along with those added from elsewhere.
void ButtonBehavior::onDestroy() {
    OnSelection.clear();
}

void ButtonBehavior::UnsubscribeFromRadial() {
    // Repeats until remove finds nothing more, so no duplicate subscription survives; with no
    // radial recorded the call does nothing.
    if (auto* r = m_SubscribedRadial.get())
        while (r->OnSelectionComplete.remove(this, &ButtonBehavior::HandleOnSelected)) {
        }
    m_SubscribedRadial = nullptr;
}

void ButtonBehavior::describe(engine::TypeBuilder<ButtonBehavior>& t) {
    t.base<engine::Component>();
    t.field("m_SelectedColor", &ButtonBehavior::m_SelectedColor);
    t.field("m_NormalColor", &ButtonBehavior::m_NormalColor);
    t.field("OnOverEvent", &ButtonBehavior::OnOverEvent);
    t.field("OnOutEvent", &ButtonBehavior::OnOutEvent);
    t.field("m_NonSelectable", &ButtonBehavior::m_NonSelectable);
    t.field("sRadial", &ButtonBehavior::sRadial);
    t.op("HandleOnOver", &ButtonBehavior::HandleOnOver);
    t.op("HandleOnOut", &ButtonBehavior::HandleOnOut);
    t.op("HandleOnSelected", &ButtonBehavior::HandleOnSelected);
    t.op("HandleOnClick", &ButtonBehavior::HandleOnClick);
    t.op("ChangeButtonColor", &ButtonBehavior::ChangeButtonColor);
    t.op("EnableButtonBehavior", &ButtonBehavior::EnableButtonBehavior);
    t.op("debugMessage", &ButtonBehavior::debugMessage);
    // The method is static and needs a world, so the wrapper takes it from the instance the
    // operation is called on.
    t.op1<bool>("SetAllButtonsEnabled",
                [](ButtonBehavior& b, bool v) { ButtonBehavior::SetAllButtonsEnabled(b.world(), v); });
}
