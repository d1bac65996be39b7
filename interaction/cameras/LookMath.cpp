#include "interaction/cameras/LookMath.h"

#include <algorithm>
#include <cmath>

namespace camera_look {

glm::quat clampRotationAroundXAxis(glm::quat q, float minimumX, float maximumX) {
    // A half turn leaves w at zero; nudge it so the division below stays finite.
    if (std::fabs(q.w) < 1e-6f) q.w = std::copysign(1e-6f, q.w);
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    float angleX = 2.0f * glm::degrees(std::atan(q.x));
    angleX = std::min(std::max(angleX, minimumX), maximumX); // no UB when the limits cross
    q.x = std::tan(0.5f * glm::radians(angleX));
    return glm::normalize(q);
}

glm::quat approach(const glm::quat& current, const glm::quat& target, bool smooth, float fraction) {
    if (!smooth) return target;
    return glm::normalize(glm::slerp(current, target, std::clamp(fraction, 0.0f, 1.0f)));
}

} // namespace camera_look
