#pragma once
// The control-scheme asset: which input method each slot of the three controller kinds answers to.
#include "interaction/pointers/ControllerEnums.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace Veyrig {

struct GearVRTouchpad {
    InputMethod touch = InputMethod::Button1;
    InputMethod touchUp = InputMethod::Button1;
    InputMethod touchDown = InputMethod::Button1;
    InputMethod swipeUp = InputMethod::Button1;
    InputMethod swipeDown = InputMethod::Button1;
    InputMethod swipeLeft = InputMethod::Button1;
    InputMethod swipeRight = InputMethod::Button1;
    InputMethod interactButton = InputMethod::Button1;
    static void describe(engine::TypeBuilder<GearVRTouchpad>& t);
};

// The touchpad slots the touch controller and the daydream controller share; each record lists them
// after its own first three.
struct TouchpadSlots {
    InputMethod touchpadClick = InputMethod::Button1;
    InputMethod touchpadClickDown = InputMethod::Button1;
    InputMethod touchpadClickUp = InputMethod::Button1;
    InputMethod touchpad = InputMethod::Button1;
    InputMethod touchpadUp = InputMethod::Button1;
    InputMethod touchpadDown = InputMethod::Button1;
    InputMethod swipeUp = InputMethod::Button1;
    InputMethod swipeDown = InputMethod::Button1;
    InputMethod swipeLeft = InputMethod::Button1;
    InputMethod swipeRight = InputMethod::Button1;
    InputMethod interactButton = InputMethod::Button1;
};

struct GearVRTouchController : TouchpadSlots {
    InputMethod trigger = InputMethod::Button1;
    InputMethod triggerUp = InputMethod::Button1;
    InputMethod triggerDown = InputMethod::Button1;
    static void describe(engine::TypeBuilder<GearVRTouchController>& t);
};

struct DaydreamController : TouchpadSlots {
    InputMethod appbutton = InputMethod::Button1;
    InputMethod appbuttonUp = InputMethod::Button1;
    InputMethod appbuttonDown = InputMethod::Button1;
    static void describe(engine::TypeBuilder<DaydreamController>& t);
};

// A record asset, loaded once per world and shared by every scene that names it.
struct ControlScheme {
    GearVRTouchpad gearVRTouchpad;
    GearVRTouchController gearVRTouchController;
    DaydreamController daydreamController;
    static void describe(engine::TypeBuilder<ControlScheme>& t);
};

} // namespace Veyrig
