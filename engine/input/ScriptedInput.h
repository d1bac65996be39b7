#pragma once
// What the scripted trainee (and tests) do to the world's input: keys, mouse, touches, gyroscope,
// head and controller poses and buttons. The scripted backends feed Input and XRDevices beside any
// device backend, so what they inject takes every path a device's input takes. Everything injected
// shows in the next frame's input pass.
#include "engine/input/Input.h"
#include "engine/input/XRDevices.h"

#include <string_view>

namespace engine {

class ScriptedInput {
public:
    // Adds the scripted backends beside the world's device backends when they are not there yet.
    explicit ScriptedInput(World& world);

    // Returns false for an unknown key name.
    bool setKey(std::string_view name, bool down);
    void setKey(KeyCode key, bool down) { keys_->setKey(key, down); }
    void pressKey(KeyCode key) { setKey(key, true); }
    void releaseKey(KeyCode key) { setKey(key, false); }
    void setMouseButton(int button, bool down) { keys_->setMouseButton(button, down); }
    void moveMouseTo(const glm::vec2& pixels) { keys_->setMousePosition(pixels); }
    void moveMouseBy(const glm::vec2& delta) { keys_->moveMouse(delta); }
    void scroll(const glm::vec2& delta) { keys_->addScroll(delta); }
    void touch(int fingerId, const glm::vec2& position);
    void releaseTouch(int fingerId);
    void setGyro(const glm::quat& attitude) { keys_->setGyro(attitude); }
    void typeText(std::string_view s) { keys_->typeText(s); }

    void setHmdPresent(bool present) { xr_->next().hmdPresent = present; }
    // Connects the device and marks it tracked at that pose (tracking space).
    void setPose(XRNode node, const glm::vec3& position, const glm::quat& rotation);
    void setHeadPose(const glm::vec3& position, const glm::quat& rotation) {
        setPose(XRNode::Head, position, rotation);
    }
    void setTracked(XRNode node, bool tracked) { xr_->device(node).isTracked = tracked; }
    void connect(XRNode node, bool connected, std::string_view modelName = {});
    // Turns the tracked head or controller so that its world forward points at the world point,
    // computed through the world pose of the tracked object's parent. False when the device is at it.
    bool aimAt(XRNode node, const glm::vec3& worldPoint);

    void setTrigger(XRNode node, float value); // the button follows at half travel
    void pressTrigger(XRNode node) { setTrigger(node, 1.0f); }
    void releaseTrigger(XRNode node) { setTrigger(node, 0.0f); }
    void setGrip(XRNode node, float value);
    void pressGrip(XRNode node) { setGrip(node, 1.0f); }
    void releaseGrip(XRNode node) { setGrip(node, 0.0f); }
    void setButton(XRNode node, XRButton button, bool down);
    void setThumbstick(XRNode node, const glm::vec2& value);
    void setBattery(XRNode node, float level) { xr_->device(node).batteryLevel = level; }

    Input& input() { return *input_; }
    XRDevices& xr() { return *devices_; }

private:
    XRDeviceState& connected(XRNode node);
    Input* input_;
    XRDevices* devices_;
    ScriptedInputBackend* keys_;
    ScriptedXRBackend* xr_;
};

} // namespace engine
