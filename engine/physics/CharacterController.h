#pragma once
// An upright capsule moved by move(motion) with collide-and-slide: it stops at solid colliders,
// slides along them, steps up onto ledges no higher than stepOffset and walks slopes up to
// slopeLimit. Triggers never block it but still see it enter and exit. Setting the transform's
// position teleports it.
#include "engine/physics/Collider.h"

namespace engine {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasFlag(CollisionFlags set, CollisionFlags f) {
    return (static_cast<int>(set) & static_cast<int>(f)) != 0;
}

class CharacterController : public Collider {
public:
    float slopeLimit = 45.0f; // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);

    CollisionFlags move(const glm::vec3& motion);
    bool isGrounded() const { return grounded_; }
    glm::vec3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    ColliderShape shape() const override;
    static void describe(TypeBuilder<CharacterController>& t);

private:
    glm::vec3 slide(Physics& p, glm::vec3 pos, const glm::vec3& motion, bool sidePass, CollisionFlags& flags,
                    float& highestHit);
    CollisionFlags classify(const glm::vec3& normal) const;
    glm::vec3 capsuleCenter() const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool grounded_ = false;
    glm::vec3 velocity_{0.0f};
    CollisionFlags flags_ = CollisionFlags::None;
};

} // namespace engine
