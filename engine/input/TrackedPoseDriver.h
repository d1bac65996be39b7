#pragma once
// Sets its object's local pose from a tracked device each frame, after input and before the fixed
// steps, so what the head or a controller does moves what the rest of the frame reads.
#include "engine/core/Component.h"
#include "engine/input/XRDevices.h"

namespace engine {

template <class T> class TypeBuilder;
template <class E> struct EnumTraits;

template <> struct EnumTraits<XRNode> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, XRNode>>& names();
};

class TrackedPoseDriver : public Component {
public:
    XRNode source = XRNode::Head;
    bool trackPosition = true;
    bool trackRotation = true;

    // Leaves the pose alone while the device is not tracked.
    void applyPose(const XRDevices& xr);
    static void describe(TypeBuilder<TrackedPoseDriver>& t);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
