/*
 * Turns the rig in steps from one hand's thumbstick or buttons. Start looks up the devices at the
 * chosen node, picks the controller object to show and resolves the button options; each update
 * then reads the first device and lets Turn rotate the container. Both input modes share the latch
 * turnedOnce: Turn sets it and input back at rest clears it, so holding makes one turn.
 */
#include "interaction/pointers/AnalogRotate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/TrackedPoseDriver.h"
#include "interaction/pointers/XRButtonOptions.h"
#include "platform/platform_setup/PlatformContainer.h"

const std::vector<std::pair<const char*, AnalogRotate::ButtonOption>>&
engine::EnumTraits<AnalogRotate::ButtonOption>::names() {
    using B = AnalogRotate::ButtonOption;
    // Start indexes kXRButtonOptionNames by the option's numeric value, so these pairs must agree
    // with the enum: secondaryButton is 2 and takes name 2.
    static const std::vector<std::pair<const char*, B>> n{{kXRButtonOptionNames[0], B::triggerButton},
                                                          {kXRButtonOptionNames[1], B::gripButton},
                                                          {kXRButtonOptionNames[2], B::secondaryButton},
                                                          {kXRButtonOptionNames[3], B::primaryButton}};
    return n;
}

const std::map<std::string, engine::XRButton>& AnalogRotate::availableButtons() {
    return xrButtonUsages();
}

void AnalogRotate::start() {
    ListDevices();
    // With no device the model is empty, which like any unlisted model leaves both controller
    // objects as the scene has them.
    const std::string model = inputDevices.empty()
                                  ? std::string()
                                  : engine::xrDevices(world()).device(inputDevices.front()).modelName;
    world().log().info("Current device is " + model);
    if (model == "Oculus Quest") {
        if (auto* o = controllerQuest1.get()) o->setActive(true);
        if (auto* o = controllerQuest2.get()) o->setActive(false);
    } else if (model == "Oculus Quest 2") {
        if (auto* o = controllerQuest1.get()) o->setActive(false);
        if (auto* o = controllerQuest2.get()) o->setActive(true);
    }
    if (!usingAnalog) {
        // Resolved once, since update reads the labels and not the options; at() throws if the map
        // lacks the name.
        leftFeatureLabel = availableButtons().at(kXRButtonOptionNames[static_cast<int>(leftButtonOption)]);
        rightFeatureLabel = availableButtons().at(kXRButtonOptionNames[static_cast<int>(rightButtonOption)]);
    }
}

void AnalogRotate::ListDevices() {
    inputDevices.clear();
    for (const engine::XRDeviceState* d : engine::xrDevices(world()).devicesAtNode(xrNode))
        inputDevices.push_back(d->node);
}

void AnalogRotate::update() {
    dropDisconnected(world(), inputDevices);
    // An empty list is refilled and this frame given up, so a controller that comes back can turn
    // the rig from the next update on.
    if (inputDevices.empty()) {
        ListDevices();
        return;
    }
    if (!allowTurn) return;
    const engine::XRDeviceState& device = engine::xrDevices(world()).device(inputDevices.front());
    if (usingAnalog) {
        inputValueAxis = device.primary2DAxis;
        const float x = inputValueAxis.x;
        // With numDegrees at 45, pushing to 0.8 turns by 45 once, and staying there does nothing
        // more; falling to 0.5 rearms the latch, and -0.8 then turns by -45. Exactly 0.75 already
        // counts as a push.
        if (-0.75f < x && x < 0.75f) {
            turnedOnce = false;
        } else if (!turnedOnce) {
            Turn(x <= -0.75f ? -numDegrees : numDegrees);
        }
        return;
    }
    // The assignments are intended: each stores the reading and tests it. Left wins when both are
    // down, and the latch clears only once neither is, so sliding from one button to the other
    // makes no second turn.
    if ((inputValueBool = device.button(leftFeatureLabel))) {
        if (!turnedOnce) Turn(-numDegrees);
    } else if ((inputValueBool = device.button(rightFeatureLabel))) {
        if (!turnedOnce) Turn(numDegrees);
    } else {
        turnedOnce = false;
    }
}

void AnalogRotate::Turn(int degrees) {
    turnedOnce = true;
    if (auto* rig = movementContainer.get()) rig->transform().rotate({0, 1, 0}, static_cast<float>(degrees));
}

void AnalogRotate::validate(engine::Validation& v) {
    if (!movementContainer) v.fail("movementContainer", "is required");
}

void AnalogRotate::describe(engine::TypeBuilder<AnalogRotate>& t) {
    t.base<engine::Component>();
    t.field("allowTurn", &AnalogRotate::allowTurn);
    t.field("usingAnalog", &AnalogRotate::usingAnalog);
    t.field("xrNode", &AnalogRotate::xrNode);
    t.field("movementContainer", &AnalogRotate::movementContainer);
    t.field("leftButtonOption", &AnalogRotate::leftButtonOption);
    t.field("rightButtonOption", &AnalogRotate::rightButtonOption);
    t.field("numDegrees", &AnalogRotate::numDegrees);
    t.field("controllerQuest1", &AnalogRotate::controllerQuest1);
    t.field("controllerQuest2", &AnalogRotate::controllerQuest2);
    t.field("inputValueAxis", &AnalogRotate::inputValueAxis);
    t.field("inputValueBool", &AnalogRotate::inputValueBool);
    t.field("turnedOnce", &AnalogRotate::turnedOnce);
}
