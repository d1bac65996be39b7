/*
 * Registers each input slot of the control-scheme records with the engine's type builder, pairing
 * a text name with a member pointer. Each controller record lists its own slots, and two of them
 * finish through one shared template for the slots they inherit. The scheme itself then registers
 * the three records as nested fields.
 */
#include "interaction/pointers/ControlScheme.h"

#include "engine/core/TypeBuilder.h"

namespace Veyrig {

namespace {
// The touchpad slots that the touch controller and the daydream controller share, in their order.
template <class S> void describeTouchpadSlots(engine::TypeBuilder<S>& t) {
    using F = InputMethod S::*;
    // The slots live in the base TouchpadSlots, so a bare &S::touchpadClick has the type
    // InputMethod TouchpadSlots::*. Converting it to F gives the builder a member pointer of the
    // record S it is describing.
    t.field("touchpadClick", F(&S::touchpadClick));
    t.field("touchpadClickDown", F(&S::touchpadClickDown));
    t.field("touchpadClickUp", F(&S::touchpadClickUp));
    t.field("touchpad", F(&S::touchpad));
    t.field("touchpadUp", F(&S::touchpadUp));
    t.field("touchpadDown", F(&S::touchpadDown));
    t.field("swipeUp", F(&S::swipeUp));
    t.field("swipeDown", F(&S::swipeDown));
    t.field("swipeLeft", F(&S::swipeLeft));
    t.field("swipeRight", F(&S::swipeRight));
    t.field("interactButton", F(&S::interactButton));
}
} // namespace

void GearVRTouchpad::describe(engine::TypeBuilder<GearVRTouchpad>& t) {
    using S = GearVRTouchpad;
    t.field("touch", &S::touch);
    t.field("touchUp", &S::touchUp);
    t.field("touchDown", &S::touchDown);
    t.field("swipeUp", &S::swipeUp);
    t.field("swipeDown", &S::swipeDown);
    t.field("swipeLeft", &S::swipeLeft);
    t.field("swipeRight", &S::swipeRight);
    t.field("interactButton", &S::interactButton);
}

void GearVRTouchController::describe(engine::TypeBuilder<GearVRTouchController>& t) {
    using S = GearVRTouchController;
    t.field("trigger", &S::trigger);
    t.field("triggerUp", &S::triggerUp);
    t.field("triggerDown", &S::triggerDown);
    // The inherited slots follow the three trigger slots, which keeps the order the shared record
    // promises.
    describeTouchpadSlots(t);
}

void DaydreamController::describe(engine::TypeBuilder<DaydreamController>& t) {
    using S = DaydreamController;
    t.field("appbutton", &S::appbutton);
    t.field("appbuttonUp", &S::appbuttonUp);
    t.field("appbuttonDown", &S::appbuttonDown);
    describeTouchpadSlots(t);
}

void ControlScheme::describe(engine::TypeBuilder<ControlScheme>& t) {
    t.field("gearVRTouchpad", &ControlScheme::gearVRTouchpad);
    t.field("gearVRTouchController", &ControlScheme::gearVRTouchController);
    t.field("daydreamController", &ControlScheme::daydreamController);
}

} // namespace Veyrig
