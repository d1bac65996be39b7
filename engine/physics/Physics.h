#pragma once
// The per-world physics service: Bullet (single precision) behind the engine's own types. It syncs
// colliders and bodies from their transforms, steps on fixed steps, answers queries and sends the
// trigger and collision events of each step.
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;
class WheelCollider;
class SceneObject;
class Transform;

enum class QueryTriggers { Collide, Ignore };
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Every layer but "Ignore Raycast" (layer 2).
constexpr int kDefaultRaycastLayers = ~(1 << 2);
constexpr int kAllLayers = ~0;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* sceneObject = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    int triangleIndex = -1; // triangle meshes only
    Transform* transform() const;
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f}; // from the other collider towards this one
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What one side of a touching pair receives; the fields describe the other side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* sceneObject = nullptr;
    glm::vec3 relativeVelocity{0.0f};
    glm::vec3 impulse{0.0f};
    std::vector<ContactPoint> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    Transform* transform() const;
};

class Physics : public WorldService {
public:
    explicit Physics(World& world);
    ~Physics() override;

    World& world() const { return world_; }
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g) { gravity_ = g; }

    // Nearest hit along the ray within maxDistance.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    bool raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
    // One hit per collider, nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       int layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
    // A sphere swept along the ray; colliders the sphere overlaps at the start are not reported.
    bool sphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                    int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // Colliders touching the volume, in registration order.
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, int layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                      int layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    // Applies moved transforms and changed shapes now (queries and steps do it themselves).
    void syncTransforms();

    // A capsule swept from centre along direction (unit) for distance, ignoring triggers and the
    // given collider; for the character controller.
    bool sweepCapsule(const glm::vec3& center, float radius, float height, const glm::vec3& direction,
                      float distance, const Collider* ignore, RaycastHit& hit);
    // Ray cast for wheels: skips triggers and the colliders of the given body.
    bool raycastIgnoring(const Ray& ray, float maxDistance, const Rigidbody* ignore, RaycastHit& hit);

    // The Bullet world, for benchmarks that compare with raw Bullet on the same data.
    btDiscreteDynamicsWorld* bulletWorld();
    std::size_t colliderCount() const;

    // Called by the physics components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderShapeChanged(Collider& c);
    void colliderRoleChanged(Collider& c);
    void addRigidbody(Rigidbody& rb);
    void removeRigidbody(Rigidbody& rb);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);

    void onFixedStep(World& world, float dt) override;
    void onAfterFixedStep(World& world) override;

    struct Impl;

private:
    friend class Rigidbody;
    friend class Collider;
    World& world_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<Impl> impl_;
};

// The world's physics service, made on first use.
Physics& physics(World& world);
// The world's layer names (shared with the scene loader, which adds the ones scenes define).
LayerNames& layers(World& world);

} // namespace engine
