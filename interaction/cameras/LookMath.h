#pragma once
// Rotation helpers shared by the desktop cameras' mouse looks.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace camera_look {

// Limits the pitch of a rotation about its x axis to [minimumX, maximumX] degrees.
glm::quat clampRotationAroundXAxis(glm::quat q, float minimumX, float maximumX);

// Moves a local rotation to its target: eased by fraction (clamped to 1) when smooth, else at once.
glm::quat approach(const glm::quat& current, const glm::quat& target, bool smooth, float fraction);

} // namespace camera_look
