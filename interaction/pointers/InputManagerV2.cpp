/*
 * Turns XR button states into scene events and moves a map panel between two parents. Each update
 * refreshes the device list and runs Poll for every device and button option. Poll compares the
 * reading with the stored flag for that button and raises an event when they differ. Press events
 * wait for SetStart. OpenMap and CloseMap are separate from the polling and are registered as
 * operations, so scene events can call them.
 */
#include "interaction/pointers/InputManagerV2.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/XRCharacteristicsValue.h"
#include "engine/render/Screen.h"
#include "interaction/pointers/XRButtonOptions.h"
#include "platform/platform_setup/PlatformContainer.h"

#include <fmt/format.h>

const std::vector<std::pair<const char*, InputManagerV2::ButtonOption>>&
engine::EnumTraits<InputManagerV2::ButtonOption>::names() {
    using B = InputManagerV2::ButtonOption;
    // Each option's number is its index in the name table, and Poll indexes the table the same
    // way. Reordering the enum or the table alone would attach names to the wrong buttons.
    static const std::vector<std::pair<const char*, B>> n{{kXRButtonOptionNames[0], B::triggerButton},
                                                          {kXRButtonOptionNames[1], B::gripButton},
                                                          {kXRButtonOptionNames[2], B::secondaryButton},
                                                          {kXRButtonOptionNames[3], B::primaryButton}};
    return n;
}

const std::map<std::string, engine::XRButton>& InputManagerV2::availableButtons() {
    return xrButtonUsages();
}

void InputManagerV2::awake() {
    // Scales the eye textures to 1.8 times their default width and height, about 3.2 times the
    // pixels, for the whole world and not just this component.
    engine::XRSettings::of(world()).eyeTextureResolutionScale = 1.8f;
    ListDevices();
}

void InputManagerV2::ListDevices() {
    inputDevices.clear();
    for (const engine::XRDeviceState* d :
         engine::xrDevices(world()).devicesWithCharacteristics(deviceCharacteristic))
        inputDevices.push_back(d->node);
}

void InputManagerV2::update() {
    dropDisconnected(world(), inputDevices);
    // The list is refilled only when it is empty, so a controller that connects while another is
    // still listed is not added.
    if (inputDevices.empty()) ListDevices();
    auto& xr = engine::xrDevices(world());
    for (engine::XRNode node : inputDevices)
        for (int option = 0; option < 4; ++option)
            Poll(xr.device(node), static_cast<ButtonOption>(option));
}

void InputManagerV2::Poll(const engine::XRDeviceState& device, ButtonOption option) {
    // The lookup throws if the usage table lacks the name, so every option name must have an entry
    // there. The feature and the value read below are members and keep the last poll's result.
    inputFeature = availableButtons().at(kXRButtonOptionNames[static_cast<int>(option)]);
    bool* pressed = nullptr;
    engine::SceneEvent<>* press = nullptr;
    // Picks the flag and the event that belong to the option, so that the comparison below is
    // written once for all four buttons.
    switch (option) {
    case ButtonOption::triggerButton:
        pressed = &triggerPressed, press = &OnPressTrigger;
        break;
    case ButtonOption::gripButton:
        pressed = &gripPressed, press = &OnPressGrip;
        break;
    case ButtonOption::secondaryButton:
        pressed = &secondaryPressed, press = &OnPressSecondaryReceiverPlacement;
        break;
    case ButtonOption::primaryButton:
        pressed = &primaryPressed, press = &OnPressPrimaryReceiverPlacement;
        break;
    }
    // A device that is not connected gives no reading.
    if (!device.connected) return;
    // Reached only with a connected device; otherwise the flags keep their last state and no
    // release is raised.
    inputValue = device.button(inputFeature);
    if (inputValue && !*pressed) {
        *pressed = true;
        // The flag is set even before SetStart. With one controller polled, a button already held
        // when SetStart is called therefore raises nothing until it is let go and pressed again.
        if (hasStarted) press->invoke();
    } else if (!inputValue && *pressed) {
        *pressed = false;
        // Only the grip reports its release, and it does so whether or not SetStart has been
        // called.
        if (option == ButtonOption::gripButton) OnReleaseGrip.invoke();
    }
}

void InputManagerV2::OpenMap() {
    engine::SceneObject* m = map.get();
    if (!m) return;
    engine::Transform& t = m->transform();
    // The offset is set before the reparenting because it is measured from the parent the map has
    // now; set afterwards, it would place the map relative to the canvas.
    t.setLocalPosition({0, 0, 2});
    glm::vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles({0, e.y, e.z});
    world().log().info("DSB Reparenting");
    t.setParent(worldCanvas ? &worldCanvas->transform() : nullptr, true);
    engine::SceneObject* cam = mainCam.get();
    // Without a camera the distance counts as 0, so the map is still pushed forward below and ends
    // with a yaw of 0.
    const float d = cam ? glm::distance(t.position(), cam->transform().position()) : 0.0f;
    world().log().info(fmt::format("distance: {:.7g}", d));
    if (d < 1.5f) {
        // Moves the map one unit along its own forward axis. If that axis points straight away
        // from the camera, a map at 1.2 ends at 2.2.
        t.setPosition(t.position() + t.forward());
        glm::vec3 le = t.localEulerAngles();
        t.setLocalEulerAngles({le.x, le.y, 0});
    }
    const float yaw = cam ? cam->transform().eulerAngles().y : 0.0f;
    // Only the camera's yaw is taken, so the panel stands upright: camera angles (30, 90, 10) give
    // the map (0, 90, 0).
    t.setEulerAngles({0, yaw, 0});
    m->setActive(true);
}

void InputManagerV2::CloseMap() {
    engine::SceneObject* m = map.get();
    if (!m) return;
    m->setActive(false);
    m->transform().setParent(uiScaler ? &uiScaler->transform() : nullptr, true);
    // Set after the reparenting, unlike in OpenMap, so the two units are measured from the scaler.
    // The next OpenMap starts from this parent.
    m->transform().setLocalPosition({0, 0, 2});
}

void InputManagerV2::describe(engine::TypeBuilder<InputManagerV2>& t) {
    using M = InputManagerV2;
    t.base<engine::Component>();
    t.field("deviceCharacteristic", &M::deviceCharacteristic);
    t.field("OnPressTrigger", &M::OnPressTrigger);
    t.field("OnPressGrip", &M::OnPressGrip);
    t.field("OnPressPrimaryReceiverPlacement", &M::OnPressPrimaryReceiverPlacement);
    t.field("OnPressSecondaryReceiverPlacement", &M::OnPressSecondaryReceiverPlacement);
    t.field("OnReleaseGrip", &M::OnReleaseGrip);
    t.field("triggerPressed", &M::triggerPressed);
    t.field("gripPressed", &M::gripPressed);
    t.field("primaryPressed", &M::primaryPressed);
    t.field("secondaryPressed", &M::secondaryPressed);
    t.field("inputValue", &M::inputValue);
    t.field("inputFeature", &M::inputFeature);
    t.field("map", &M::map);
    t.field("worldCanvas", &M::worldCanvas);
    t.field("mainCam", &M::mainCam);
    t.field("uiScaler", &M::uiScaler);
    // Saved with the scene, so a scene can have press events on from the beginning.
    t.field("hasStarted", &M::hasStarted);
    t.op("OpenMap", &M::OpenMap);
    t.op("CloseMap", &M::CloseMap);
    t.op("SetStart", &M::SetStart);
}
