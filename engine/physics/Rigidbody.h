#pragma once
// A simulated body: its colliders (on its object and on children without a body of their own) move
// with it, and it drives its object's transform after each fixed step. Kinematic bodies follow
// their transform or movePosition/moveRotation and report the velocity of that motion.
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace engine {

template <class T> class TypeBuilder;
template <class E> struct EnumTraits;

namespace detail {
struct BodyState;
}

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints f) {
    return (static_cast<int>(set) & static_cast<int>(f)) == static_cast<int>(f);
}

template <> struct EnumTraits<RigidbodyConstraints> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, RigidbodyConstraints>>& names();
};

class Rigidbody : public Component {
public:
    // Read at each fixed step.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Stored for callers; the simulation uses the principal axes of the body frame.
    glm::quat inertiaTensorRotation{1, 0, 0, 0};

    ~Rigidbody() override;

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    // Radians per second.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    // Kinematic bodies reach the pose at the next fixed step; dynamic ones are placed there.
    void movePosition(const glm::vec3& p);
    void moveRotation(const glm::quat& q);

    // The body's pose as last simulated.
    glm::vec3 position() const;
    glm::quat rotation() const;
    bool isSleeping() const;
    void wakeUp();
    // The mass a push along direction at a world point meets, its turning included.
    float effectiveMassAt(const glm::vec3& point, const glm::vec3& direction) const;

    static void describe(TypeBuilder<Rigidbody>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;
    friend struct Physics::Impl;
    detail::BodyState* state_ = nullptr; // owned by the physics service while registered
    glm::vec3 pendingVelocity_{0.0f}, pendingAngular_{0.0f};
    std::optional<glm::vec3> movePosition_;
    std::optional<glm::quat> moveRotation_;
};

} // namespace engine
