/*
 * Makes a scene object follow an XR device. Enabling registers the component with the world's
 * XRDevices, whose tracking pass then calls applyPose; disabling takes it out again, which matters
 * because the registry holds plain pointers.
 */
#include "engine/input/TrackedPoseDriver.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

const std::vector<std::pair<const char*, XRNode>>& EnumTraits<XRNode>::names() {
    static const std::vector<std::pair<const char*, XRNode>> n{
        {"Head", XRNode::Head}, {"LeftHand", XRNode::LeftHand}, {"RightHand", XRNode::RightHand}};
    return n;
}

void TrackedPoseDriver::onEnable() {
    xrDevices(world()).addDriver(*this);
}
void TrackedPoseDriver::onDisable() {
    xrDevices(world()).removeDriver(*this);
}

void TrackedPoseDriver::applyPose(const XRDevices& xr) {
    if (!xr.isTracked(source)) return;
    const XRDeviceState& d = xr.device(source);
    Transform& t = transform();
    // The device pose is written as a local pose, so a parent object places the tracking space in
    // the world. With both flags off nothing is written.
    if (trackPosition && trackRotation)
        t.setLocalPose(d.position, d.rotation);
    else if (trackPosition)
        t.setLocalPosition(d.position);
    else if (trackRotation)
        t.setLocalRotation(d.rotation);
}

void TrackedPoseDriver::describe(TypeBuilder<TrackedPoseDriver>& t) {
    t.base<Component>();
    t.field("source", &TrackedPoseDriver::source);
    t.field("trackPosition", &TrackedPoseDriver::trackPosition);
    t.field("trackRotation", &TrackedPoseDriver::trackRotation);
}

} // namespace engine
