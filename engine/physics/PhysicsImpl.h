#pragma once
// The physics service's private side, shared by its source files: the Bullet objects behind each
// collider and rigid body, and the service's state. Only engine/physics includes it.
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <map>

static_assert(sizeof(btScalar) == 4, "link the single-precision Bullet libraries");

namespace engine {

namespace detail {

inline btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat gl(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform pose(const glm::vec3& p, const glm::quat& q) {
    return btTransform(bt(q), bt(p));
}

// Contacts closer than this count as touching; Bullet keeps points slightly apart as well.
inline constexpr float kContactSlop = 0.005f;
inline constexpr float kPoseEpsilon = 1e-5f;
inline constexpr float kFriction = 0.6f;

inline bool samePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseEpsilon * kPoseEpsilon) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

inline bool samePose(const glm::vec3& p, const glm::quat& q, const glm::vec3& p2, const glm::quat& q2) {
    return glm::length(p - p2) <= kPoseEpsilon && std::fabs(glm::dot(q, q2)) > 1.0f - 1e-7f;
}

struct Owner {
    bool isBody = false;
};

struct BodyState;

struct ColliderBody : Owner {
    // Read by every query first.
    bool builtTrigger = false;
    Collider* collider = nullptr;
    const SceneObject* owner = nullptr;
    std::uint64_t serial = 0;
    std::size_t index = 0;
    bool isCC = false;
    bool isMesh = false;

    std::unique_ptr<btCollisionShape> shape;
    // Triangle-mesh storage that the shape points into.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // What the mesh shape was built from, to notice edits of the public lists.
    std::vector<glm::vec3> builtVertices;
    std::vector<int> builtTriangles;
    bool builtConvex = false;
    glm::vec3 scale{std::nanf("")};
    bool shapeDirty = true;

    bool placed = false;
    Rigidbody* attached = nullptr;
    BodyState* attachedState = nullptr;
    SceneObject* parentSeen = nullptr;
    std::unique_ptr<btCollisionObject> object; // standalone colliders
    bool inWorld = false;
    BodyState* compound = nullptr; // solid colliders of a rigid body
    btTransform childLocal = btTransform::getIdentity();
};

struct BodyState : Owner {
    BodyState() { isBody = true; }
    Rigidbody* rb = nullptr;
    std::size_t index = 0;
    btCompoundShape compound{true, 0};
    btSphereShape placeholder{0.01f};
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderBody*> children;
    bool inWorld = false;
    bool compoundDirty = true;
    bool builtKinematic = false;
    float builtMass = -1.0f;
    bool hasWritten = false;
    glm::vec3 writtenPos{0.0f};
    glm::quat writtenRot{1, 0, 0, 0};
    bool hasPrev = false;
    glm::vec3 prevPos{0.0f};
    glm::quat prevRot{1, 0, 0, 0};
    glm::vec3 kinVelocity{0.0f}, kinAngular{0.0f};
    glm::vec3 preStepVelocity{0.0f};
};

// Which colliders a query sees.
struct QueryFilter {
    int mask = kAllLayers;
    bool triggers = true;
    const ColliderBody* ignore = nullptr;
    const BodyState* ignoreBody = nullptr;

    bool accept(const ColliderBody* c) const {
        if (!c || c == ignore || !c->collider) return false;
        if (ignoreBody && (c->compound == ignoreBody || c->attachedState == ignoreBody)) return false;
        if (!triggers && c->builtTrigger) return false;
        // Layers are read live: an object's layer can change at any time.
        return mask == kAllLayers || ((static_cast<unsigned>(mask) >> c->owner->layer()) & 1u) != 0;
    }
    bool acceptObject(const btCollisionObject* o) const {
        auto* owner = static_cast<const Owner*>(o->getUserPointer());
        if (!owner) return false;
        if (owner->isBody) return static_cast<const BodyState*>(owner) != ignoreBody;
        return accept(static_cast<const ColliderBody*>(owner));
    }
};

inline ColliderBody* childAt(const BodyState* b, int index) {
    int n = b->compound.getNumChildShapes();
    if (n == 0) return nullptr;
    if (index < 0 || index >= n) index = 0; // a triangle index from a mesh child: the first child
    return static_cast<ColliderBody*>(b->compound.getChildShape(index)->getUserPointer());
}

inline ColliderBody* resolve(const btCollisionObject* o, int childIndex) {
    auto* owner = static_cast<Owner*>(o->getUserPointer());
    if (!owner) return nullptr;
    if (!owner->isBody) return static_cast<ColliderBody*>(owner);
    return childAt(static_cast<BodyState*>(owner), childIndex);
}

} // namespace detail

using detail::BodyState;
using detail::ColliderBody;
using detail::Owner;
using detail::QueryFilter;

struct Physics::Impl : btOverlapFilterCallback {
    Physics& self;
    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderBody>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<WheelCollider*> wheels;
    std::vector<ColliderBody*> pendingShapes;
    bool structureDirty = false;
    std::uint64_t syncedVersion = ~std::uint64_t(0);
    std::uint64_t nextSerial = 1;

    struct PairKey {
        std::uint64_t a, b;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct Touch {
        btVector3 point, normal; // normal from b towards a
        float separation, impulse;
    };
    struct Pair {
        Collider* a = nullptr; // lower serial
        Collider* b = nullptr;
        bool trigger = false;
        std::vector<Touch> touches;
    };
    std::map<PairKey, Pair> pairs; // touching after the last step
    enum class EventKind {
        TriggerEnter,
        TriggerStay,
        TriggerExit,
        CollisionEnter,
        CollisionStay,
        CollisionExit
    };
    struct Event {
        EventKind kind;
        Collider* a;
        Collider* b;
        Pair data;
    };
    std::vector<Event> events; // being dispatched

    Impl(Physics& p, World& w);
    ~Impl() override;

    // What an object is to the pair rules of the broadphase.
    struct Role {
        bool moving = false;  // has a rigid body or is a character
        bool dynamic = false; // a non-kinematic rigid body
        bool trigger = false;
        bool hollow = false; // a body without colliders
        const BodyState* body = nullptr;
    };
    static Role roleOf(const btCollisionObject* o);
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    static glm::vec3 scaleOf(const ColliderBody& b) {
        if (b.isCC) return glm::vec3(1.0f);
        return glm::abs(b.collider->transform().lossyScale());
    }
    void buildShape(ColliderBody& b);
    bool meshEdited(const ColliderBody& b) const;

    static Rigidbody* findBody(const Collider& c);
    btTransform worldPose(const ColliderBody& b) const;
    btTransform localPose(const ColliderBody& b, const BodyState& s) const;
    void addStandalone(ColliderBody& b);
    void removeStandalone(ColliderBody& b);
    void unplace(ColliderBody& b);
    void place();
    void applyMass(BodyState& s);
    void rebuildCompound(BodyState& s);

    void syncIfNeeded() {
        if (structureDirty || !pendingShapes.empty() || world.transformVersion() != syncedVersion)
            sync(false);
    }
    void sync(bool checkMeshes);
    void syncPoses();

    void step(float dt);
    void writeBack();

    static bool hasMotion(const ColliderBody& c) { return c.isCC || c.attached; }
    static bool isDynamic(const ColliderBody& c) { return c.compound && !c.compound->builtKinematic; }
    void collectEvents();
    static std::vector<Ref<Component>> receivers(Collider& c);
    glm::vec3 velocityOf(const Collider& c) const;
    Collision collisionFor(const Pair& p, bool sideA) const;
    void dispatch();
    // Drops every pair of a collider that leaves, without exit events.
    void forget(Collider& c);

    // Length of an unbounded ray: up to where it leaves everything in the world.
    float rayLength(const Ray& ray, float maxDistance);
    void fill(RaycastHit& hit, ColliderBody* c, const Ray& ray, float distance, const btVector3& normal,
              int tri);
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, const QueryFilter& f);
};

} // namespace engine
