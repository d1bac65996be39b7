#pragma once
// Places a three-degree-of-freedom controller as if held by an arm: from the controller's
// orientation and the head's pose it derives neck, elbow, wrist and the controller pose relative to
// the head, every physics step, and moves its own object there after every frame. It also fades the
// controller near the face and shows tooltips when the controller is held up before the eyes.
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
template <class T> class TypeBuilder;
}

namespace Veyrig {

class ArmModel : public engine::Component {
public:
    static constexpr float kExtensionWeight = 0.4f;
    static constexpr float kOpacityRate = 4.0f; // per second
    static constexpr float kMinExtensionAngle = 7.0f;
    static constexpr float kMaxExtensionAngle = 60.0f;
    static constexpr glm::vec3 kNeckOffset{0.0f, 0.075f, 0.08f};

    glm::vec3 elbowRestPosition{0.195f, -0.5f, 0.005f};
    glm::vec3 wristRestPosition{0.0f, 0.0f, 0.25f};
    glm::vec3 controllerRestPosition{0.0f, 0.0f, 0.05f};
    glm::vec3 armExtensionOffset{-0.13f, 0.14f, 0.08f};
    float elbowBendRatio = 0.6f;
    float fadeControllerOffset = 0.0f;
    float fadeDistanceFromHeadForward = 0.25f;
    float fadeDistanceFromHeadSide = 0.15f;
    float tooltipMinDistanceFromFace = 0.45f;
    int tooltipMaxAngleFromCamera = 80;
    bool isLockedToNeck = false;

    const glm::vec3& controllerPositionFromHead() const { return controllerPositionFromHead_; }
    const glm::quat& controllerRotationFromHead() const { return controllerRotationFromHead_; }
    float preferredAlpha() const { return preferredAlpha_; }
    float tooltipAlphaValue() const { return tooltipAlphaValue_; }
    const glm::vec3& neckPosition() const { return neckPosition_; }
    const glm::vec3& elbowPosition() const { return elbowPosition_; }
    const glm::quat& elbowRotation() const { return elbowRotation_; }
    const glm::vec3& wristPosition() const { return wristPosition_; }
    const glm::quat& wristRotation() const { return wristRotation_; }
    const glm::vec3& handedMultiplier() const { return handedMultiplier_; }
    const glm::vec3& torsoDirection() const { return torsoDirection_; }
    const glm::quat& torsoRotation() const { return torsoRotation_; }

    static void describe(engine::TypeBuilder<ArmModel>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void OnControllerInputUpdated();
    void OnPostControllerInputUpdated();
    void UpdateHandedness();
    void UpdateTorsoDirection(bool forceImmediate);
    void UpdateNeckPosition();
    void ApplyArmModel();
    void UpdateTransparency();
    glm::vec3 headForward() const;

    glm::vec3 controllerPositionFromHead_{0.0f};
    glm::quat controllerRotationFromHead_{1, 0, 0, 0};
    float preferredAlpha_ = 0.0f;
    float tooltipAlphaValue_ = 0.0f;
    glm::vec3 neckPosition_{0.0f};
    glm::vec3 elbowPosition_{0.0f};
    glm::quat elbowRotation_{1, 0, 0, 0};
    glm::vec3 wristPosition_{0.0f};
    glm::quat wristRotation_{1, 0, 0, 0};
    glm::vec3 handedMultiplier_{0.0f, 1.0f, 1.0f};
    // Facing forward until the head first gives a horizontal direction.
    glm::vec3 torsoDirection_{0.0f, 0.0f, 1.0f};
    glm::quat torsoRotation_{1, 0, 0, 0};
};

} // namespace Veyrig
