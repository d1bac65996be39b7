/*
 * Turns scripted actions into edits of the scripted backends' pending state. The constructor finds
 * or adds those backends and keeps plain pointers to them, which the other methods write through.
 * XRDevices copies the pending XR state only when it polls, so a press and release made between
 * two polls leave no button edge. Setters for poses, buttons and axes mark the device connected
 * first, because XRDevices reads a disconnected device's buttons as up.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/TrackedPoseDriver.h"

#include <algorithm>

namespace engine {

ScriptedInput::ScriptedInput(World& world) : input_(&engine::input(world)), devices_(&xrDevices(world)) {
    if (!input_->scripted()) input_->addBackend(std::make_unique<ScriptedInputBackend>());
    if (!devices_->scripted()) devices_->addBackend(std::make_unique<ScriptedXRBackend>());
    keys_ = input_->scripted();
    // The service owns this backend and XRDevices::setBackend destroys it, so make a new
    // ScriptedInput after calling that.
    xr_ = devices_->scripted();
}

bool ScriptedInput::setKey(std::string_view name, bool down) {
    KeyCode k = keyFromName(name);
    if (k == KeyCode::None) return false;
    keys_->setKey(k, down);
    return true;
}

void ScriptedInput::touch(int fingerId, const glm::vec2& position) {
    // Edits a copy of the touch list and hands it back whole; a finger already down moves instead
    // of appearing twice.
    auto t = keys_->touches();
    auto it = std::find_if(t.begin(), t.end(), [&](const TouchPoint& p) { return p.fingerId == fingerId; });
    if (it == t.end())
        t.push_back({fingerId, position});
    else
        it->position = position;
    keys_->setTouches(std::move(t));
}

void ScriptedInput::releaseTouch(int fingerId) {
    auto t = keys_->touches();
    t.erase(std::remove_if(t.begin(), t.end(), [&](const TouchPoint& p) { return p.fingerId == fingerId; }),
            t.end());
    keys_->setTouches(std::move(t));
}

XRDeviceState& ScriptedInput::connected(XRNode node) {
    XRDeviceState& d = xr_->device(node);
    d.connected = true;
    return d;
}

void ScriptedInput::setPose(XRNode node, const glm::vec3& position, const glm::quat& rotation) {
    XRDeviceState& d = connected(node);
    d.isTracked = true;
    d.position = position;
    d.rotation = glm::normalize(rotation);
    if (node == XRNode::Head) xr_->next().hmdPresent = true;
}

void ScriptedInput::connect(XRNode node, bool on, std::string_view modelName) {
    XRDeviceState& d = xr_->device(node);
    d.connected = on;
    // An empty model name keeps the one already stored.
    if (!modelName.empty()) d.modelName = std::string(modelName);
}

bool ScriptedInput::aimAt(XRNode node, const glm::vec3& worldPoint) {
    XRDeviceState& d = connected(node);
    d.isTracked = true;
    TrackedPoseDriver* driver = devices_->driverFor(node);
    Transform* parent = driver ? driver->transform().parent() : nullptr;
    // Where the tracked object will stand once this pose is applied.
    glm::vec3 local = driver && !driver->trackPosition ? driver->transform().localPosition() : d.position;
    // Without a driver or a parent, the tracking-space position serves as the world position.
    glm::vec3 from = parent ? parent->transformPoint(local) : local;
    glm::vec3 dir = worldPoint - from;
    if (glm::length(dir) < 1e-6f) return false;
    glm::quat world = lookRotation(dir);
    // The pose is applied as a local rotation, so the parent's world rotation is taken out first.
    d.rotation = glm::normalize(parent ? glm::inverse(parent->rotation()) * world : world);
    return true;
}

void ScriptedInput::setTrigger(XRNode node, float value) {
    XRDeviceState& d = connected(node);
    d.trigger = std::clamp(value, 0.0f, 1.0f);
    // The button follows the clamped value: 1.7 is stored as 1.0 and presses it, 0.49 releases it.
    d.buttons[static_cast<int>(XRButton::Trigger)] = d.trigger >= 0.5f;
}

void ScriptedInput::setGrip(XRNode node, float value) {
    XRDeviceState& d = connected(node);
    d.grip = std::clamp(value, 0.0f, 1.0f);
    d.buttons[static_cast<int>(XRButton::Grip)] = d.grip >= 0.5f;
}

void ScriptedInput::setButton(XRNode node, XRButton button, bool down) {
    connected(node).buttons[static_cast<int>(button)] = down;
}

void ScriptedInput::setThumbstick(XRNode node, const glm::vec2& value) {
    connected(node).primary2DAxis = value;
}

} // namespace engine
