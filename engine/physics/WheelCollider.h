#pragma once
// A ray-cast wheel on a rigid body: a spring-damper suspension along the object's down axis, motor
// and brake torque along the steered forward axis and sideways grip. It is not itself hit by
// queries.
#include "engine/physics/Collider.h"

namespace engine {

class Rigidbody;

struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f; // kept for scene data; the spring rests where it carries the load
    static void describe(TypeBuilder<JointSpring>& t);
};

struct WheelHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
};

class WheelCollider : public Collider {
public:
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f; // degrees about the object's up axis
    float sidewaysStiffness = 1.0f;

    bool isGrounded() const { return grounded_; }
    float rpm() const { return rpm_; }
    bool getGroundHit(WheelHit& hit) const;
    // The wheel centre at its current suspension travel, and its steered rotation.
    void getWorldPose(glm::vec3& position, glm::quat& rotation) const;

    ColliderShape shape() const override { return {}; }
    static void describe(TypeBuilder<WheelCollider>& t);

    // Suspension and tyre forces for one fixed step; called by the physics service.
    void simulate(Physics& p, float dt, int wheelsOnBody);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool grounded_ = false;
    float rpm_ = 0.0f;
    float compression_ = 0.0f; // metres of travel used
    WheelHit hit_;
};

} // namespace engine
