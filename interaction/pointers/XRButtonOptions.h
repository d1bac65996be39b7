#pragma once
// The four controller buttons that scene data names by option ("triggerButton", "gripButton",
// "secondaryButton", "primaryButton"), the XR button each stands for, and the polled-device list
// both button readers keep.
#include "engine/input/XRDevices.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class World;
}

// Option names in the order of the option enumerations (0 to 3).
extern const char* const kXRButtonOptionNames[4];
const std::map<std::string, engine::XRButton>& xrButtonUsages();

// Drops listed devices that are no longer connected, so a controller that comes back is listed
// afresh instead of never being read again.
void dropDisconnected(engine::World& world, std::vector<engine::XRNode>& devices);
