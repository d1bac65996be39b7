/*
 * Applies phone settings once, in start: one component keeps its object across scene loads and
 * writes the screen, gyro and frame-rate state, the other selects the XR device "none" and then
 * disables XR. Neither has an update, so a value changed elsewhere later is not restored here.
 */
#include "platform/phone_view/CardboardVRStateController.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/XRDevices.h"
#include "engine/render/Screen.h"

void CardboardVRStateController::describe(engine::TypeBuilder<CardboardVRStateController>& t) {
    t.base<engine::Component>();
}

void CardboardVRStateController::start() {
    world().dontDestroyOnLoad(sceneObject());
    auto& screen = engine::Screen::of(world());
    screen.sleepTimeout = engine::Screen::kNeverSleep;
    screen.brightness = 1.0f;
    engine::input(world()).gyro().enabled = true;
    screen.vSyncCount = 0;
    screen.targetFrameRate = kTargetFrameRate;
}

void CardboardInitializer::describe(engine::TypeBuilder<CardboardInitializer>& t) {
    t.base<engine::Component>();
}

void CardboardInitializer::start() {
    auto& settings = engine::xrDevices(world()).settings();
    settings.loadDeviceByName("none");
    settings.setEnabled(false);
}
