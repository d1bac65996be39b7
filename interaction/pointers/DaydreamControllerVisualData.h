#pragma once
// What the controller visual shows: battery, the three buttons and the touch point. The input manager
// answers it; without a controller backend it is empty.
#include "interaction/pointers/ControllerEnums.h"

#include <glm/vec2.hpp>

namespace Veyrig {

struct DaydreamControllerVisualData {
    ControllerBatteryLevel batteryLevel = ControllerBatteryLevel::Unknown;
    bool batteryCharging = false;
    bool clickButton = false;
    bool appButton = false;
    bool homeButton = false;
    bool touching = false;
    glm::vec2 touchPos{0.0f};
};

} // namespace Veyrig
