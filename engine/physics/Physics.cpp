#include "engine/physics/Physics.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>

static_assert(sizeof(btScalar) == 4, "link the single-precision Bullet libraries");

namespace engine {

namespace {

btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat gl(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform pose(const glm::vec3& p, const glm::quat& q) {
    return btTransform(bt(q), bt(p));
}

// Contacts closer than this count as touching; Bullet keeps points slightly apart as well.
constexpr float kContactSlop = 0.005f;
constexpr float kPoseEpsilon = 1e-5f;
constexpr float kFriction = 0.6f;

bool samePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kPoseEpsilon * kPoseEpsilon) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

bool samePose(const glm::vec3& p, const glm::quat& q, const glm::vec3& p2, const glm::quat& q2) {
    return glm::length(p - p2) <= kPoseEpsilon && std::fabs(glm::dot(q, q2)) > 1.0f - 1e-7f;
}

} // namespace

namespace detail {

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

} // namespace detail

using detail::BodyState;
using detail::ColliderBody;
using detail::Owner;

namespace {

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

ColliderBody* childAt(const BodyState* b, int index) {
    int n = b->compound.getNumChildShapes();
    if (n == 0) return nullptr;
    if (index < 0 || index >= n) index = 0; // a triangle index from a mesh child: the first child
    return static_cast<ColliderBody*>(b->compound.getChildShape(index)->getUserPointer());
}

ColliderBody* resolve(const btCollisionObject* o, int childIndex) {
    auto* owner = static_cast<Owner*>(o->getUserPointer());
    if (!owner) return nullptr;
    if (!owner->isBody) return static_cast<ColliderBody*>(owner);
    return childAt(static_cast<BodyState*>(owner), childIndex);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    bool all;
    ColliderBody* hit = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    struct Hit {
        ColliderBody* collider;
        float fraction;
        btVector3 normal;
        int triangle;
    };
    std::vector<Hit> hits;

    RayCallback(const QueryFilter& f, bool everyHit) : filter(f), all(everyHit) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        auto* owner = static_cast<const Owner*>(r.m_collisionObject->getUserPointer());
        int info = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderBody* c = owner->isBody ? childAt(static_cast<const BodyState*>(owner), info)
                                        : static_cast<ColliderBody*>(const_cast<Owner*>(owner));
        if (!filter.accept(c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        int tri = !owner->isBody && c->shape && c->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
                      ? info
                      : -1;
        if (all) {
            hits.push_back({c, r.m_hitFraction, n, tri});
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = n;
        triangle = tri;
        return r.m_hitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    btVector3 direction;
    bool skipStartOverlaps;
    ColliderBody* hit = nullptr;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};

    SweepCallback(const QueryFilter& f, const btVector3& dir, bool skipStart)
        : filter(f), direction(dir), skipStartOverlaps(skipStart) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        auto* owner = static_cast<const Owner*>(r.m_hitCollisionObject->getUserPointer());
        int info = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderBody* c = owner->isBody ? childAt(static_cast<const BodyState*>(owner), info)
                                        : static_cast<ColliderBody*>(const_cast<Owner*>(owner));
        if (!filter.accept(c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching surfaces the motion leaves do not block it.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        if (skipStartOverlaps && r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        normal = n;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<ColliderBody*> found;

    OverlapCallback(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0.0f) return 0;
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        int index = firstIsProbe ? i1 : i0;
        // The leaf wrapper of a compound carries the child shape, which knows its collider.
        auto* c = static_cast<ColliderBody*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = resolve(other->getCollisionObject(), index);
        if (filter.accept(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

} // namespace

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

    Impl(Physics& p, World& w) : self(p), world(w) {
        dyn.setForceUpdateAllAabbs(false);
        dyn.getPairCache()->setOverlapFilterCallback(this);
        dyn.setGravity(bt(p.gravity_));
    }

    ~Impl() override {
        for (auto& b : bodies)
            if (b->inWorld) dyn.removeRigidBody(b->body.get());
        for (auto& c : colliders) {
            if (c->inWorld) dyn.removeCollisionObject(c->object.get());
            if (c->collider) c->collider->body_ = nullptr;
        }
        for (auto& b : bodies)
            if (b->rb) b->rb->state_ = nullptr;
    }

    // ---- pair rules in the broadphase -----------------------------------------------------

    struct Role {
        bool moving = false;  // has a rigid body or is a character
        bool dynamic = false; // a non-kinematic rigid body
        bool trigger = false;
        bool hollow = false; // a body without colliders
        const BodyState* body = nullptr;
    };
    static Role roleOf(const btCollisionObject* o) {
        Role r;
        auto* owner = static_cast<const Owner*>(o->getUserPointer());
        if (!owner) return r;
        if (owner->isBody) {
            auto* b = static_cast<const BodyState*>(owner);
            r.moving = true;
            r.dynamic = !b->builtKinematic;
            r.hollow = b->children.empty();
            r.body = b;
            return r;
        }
        auto* c = static_cast<const ColliderBody*>(owner);
        r.body = c->attachedState;
        r.moving = c->isCC || r.body;
        r.trigger = c->builtTrigger;
        return r;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Role a = roleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Role b = roleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.hollow || b.hollow) return false;
        if (!a.moving && !b.moving) return false; // static against static never touches
        if (a.body && a.body == b.body) return false;
        if (!a.trigger && !b.trigger) return a.dynamic || b.dynamic;
        return true;
    }

    // ---- shapes ---------------------------------------------------------------------------

    static glm::vec3 scaleOf(const ColliderBody& b) {
        if (b.isCC) return glm::vec3(1.0f);
        return glm::abs(b.collider->transform().lossyScale());
    }

    void buildShape(ColliderBody& b) {
        b.shapeDirty = false;
        b.scale = scaleOf(b);
        const glm::vec3 s = glm::max(b.scale, glm::vec3(1e-6f));
        ColliderShape d = b.collider->shape();
        b.meshArray.reset();
        std::unique_ptr<btCollisionShape> shape;
        switch (d.kind) {
        case ColliderShape::Kind::None:
            break;
        case ColliderShape::Kind::Box:
            shape = std::make_unique<btBoxShape>(bt(glm::max(glm::abs(d.size) * s * 0.5f, glm::vec3(1e-4f))));
            break;
        case ColliderShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(
                std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f));
            break;
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float along = s[axis];
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(std::fabs(d.radius) * across, 1e-4f);
            float cyl = std::max(std::fabs(d.height) * along - 2.0f * r, 0.0f);
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1)
                shape = std::make_unique<btCapsuleShape>(r, cyl);
            else
                shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
        case ColliderShape::Kind::ConvexMesh:
        case ColliderShape::Kind::TriangleMesh: {
            const auto& verts = *d.vertices;
            const auto& tris = *d.triangles;
            b.builtVertices = verts;
            b.builtTriangles = tris;
            b.builtConvex = d.kind == ColliderShape::Kind::ConvexMesh;
            if (verts.empty()) break;
            // Concave meshes cannot be simulated on a moving body; they use their hull there.
            bool onDynamicBody = b.attached && !b.attached->isKinematic && !b.builtTrigger;
            bool triangleMesh = !b.builtConvex && !onDynamicBody && tris.size() >= 3;
            if (!triangleMesh) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (auto& v : verts)
                    hull->addPoint(bt(v * s), false);
                hull->setMargin(0.005f); // keeps the hull close to its points for queries
                hull->recalcLocalAabb();
                shape = std::move(hull);
                break;
            }
            b.meshVertices.clear();
            for (auto& v : verts) {
                glm::vec3 w = v * s;
                b.meshVertices.insert(b.meshVertices.end(), {w.x, w.y, w.z});
            }
            b.meshIndices.clear();
            int n = static_cast<int>(verts.size());
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                if (tris[i] < 0 || tris[i] >= n || tris[i + 1] < 0 || tris[i + 1] >= n || tris[i + 2] < 0 ||
                    tris[i + 2] >= n)
                    continue;
                b.meshIndices.insert(b.meshIndices.end(), {tris[i], tris[i + 1], tris[i + 2]});
            }
            if (b.meshIndices.empty()) break;
            btIndexedMesh mesh;
            mesh.m_numTriangles = static_cast<int>(b.meshIndices.size() / 3);
            mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(b.meshIndices.data());
            mesh.m_triangleIndexStride = 3 * sizeof(int);
            mesh.m_numVertices = n;
            mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(b.meshVertices.data());
            mesh.m_vertexStride = 3 * sizeof(btScalar);
            b.meshArray = std::make_unique<btTriangleIndexVertexArray>();
            b.meshArray->addIndexedMesh(mesh, PHY_INTEGER);
            shape = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
            break;
        }
        }
        if (shape) shape->setUserPointer(&b);
        // The old shape may still be referenced by the object or compound: swap it after.
        std::unique_ptr<btCollisionShape> old = std::move(b.shape);
        b.shape = std::move(shape);
        if (b.compound) {
            b.compound->compoundDirty = true;
            rebuildCompound(*b.compound); // drops the old child before it is freed
        } else if (b.inWorld) {
            removeStandalone(b);
            addStandalone(b);
        }
    }

    bool meshEdited(const ColliderBody& b) const {
        auto* m = static_cast<const MeshCollider*>(b.collider);
        return m->convex != b.builtConvex || m->vertices != b.builtVertices ||
               m->triangles != b.builtTriangles;
    }

    // ---- placement ------------------------------------------------------------------------

    static Rigidbody* findBody(const Collider& c) {
        for (SceneObject* o = &c.sceneObject(); o; o = o->parent())
            if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->state_) return rb;
        return nullptr;
    }

    btTransform worldPose(const ColliderBody& b) const {
        Transform& t = b.collider->transform();
        glm::vec3 s = b.collider->transform().lossyScale();
        if (b.isCC) return pose(t.position() + b.collider->center(), glm::quat(1, 0, 0, 0));
        glm::quat q = t.rotation();
        return pose(t.position() + q * (b.collider->center() * s), q);
    }

    btTransform localPose(const ColliderBody& b, const BodyState& s) const {
        const SceneObject& bodyObject = s.rb->sceneObject();
        if (&b.collider->sceneObject() == &bodyObject)
            return pose(b.collider->center() * b.collider->transform().lossyScale(), glm::quat(1, 0, 0, 0));
        Transform& bt = bodyObject.transform();
        return pose(bt.position(), bt.rotation()).inverse() * worldPose(b);
    }

    void addStandalone(ColliderBody& b) {
        if (!b.shape) return;
        if (!b.object) b.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *b.object;
        o.setUserPointer(&b);
        o.setCollisionShape(b.shape.get());
        o.setFriction(kFriction);
        int flags = 0;
        bool moving = b.isCC || b.attached;
        flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (b.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        o.setWorldTransform(worldPose(b));
        dyn.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
    }

    void removeStandalone(ColliderBody& b) {
        if (b.inWorld) dyn.removeCollisionObject(b.object.get());
        b.inWorld = false;
    }

    void unplace(ColliderBody& b) {
        if (b.compound) {
            auto& ch = b.compound->children;
            ch.erase(std::remove(ch.begin(), ch.end(), &b), ch.end());
            b.compound->compoundDirty = true;
            b.compound = nullptr;
        }
        removeStandalone(b);
        b.placed = false;
    }

    void place() {
        structureDirty = false;
        for (auto& up : colliders) {
            ColliderBody& b = *up;
            Rigidbody* rb = b.isCC ? nullptr : findBody(*b.collider);
            b.parentSeen = b.collider->sceneObject().parent();
            bool trigger = !b.isCC && b.collider->isTrigger();
            BodyState* want = rb && !trigger ? rb->state_ : nullptr;
            if (b.placed && want == b.compound && rb == b.attached && trigger == b.builtTrigger) continue;
            unplace(b);
            bool wasOnDynamic = b.attached && !b.attached->isKinematic;
            b.attached = rb;
            b.attachedState = rb ? rb->state_ : nullptr;
            b.builtTrigger = trigger;
            b.placed = true;
            // A concave mesh changes between hull and triangles with the body it is on.
            if (b.isMesh && (wasOnDynamic != (rb && !rb->isKinematic))) b.shapeDirty = true;
            if (b.shapeDirty) buildShape(b);
            if (want) {
                want->children.push_back(&b);
                b.compound = want;
                want->compoundDirty = true;
            } else {
                addStandalone(b);
            }
        }
    }

    void applyMass(BodyState& s) {
        btRigidBody& body = *s.body;
        Rigidbody& rb = *s.rb;
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic) {
            body.setMassProps(0.0f, btVector3(0, 0, 0));
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            float m = std::max(rb.mass, 1e-6f);
            btVector3 inertia(m * 0.1f, m * 0.1f, m * 0.1f);
            if (!s.children.empty()) s.compound.calculateLocalInertia(m, inertia);
            body.setMassProps(m, inertia);
            body.setCollisionFlags(flags);
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        body.updateInertiaTensor();
        s.builtKinematic = rb.isKinematic;
        s.builtMass = rb.mass;
    }

    void rebuildCompound(BodyState& s) {
        s.compoundDirty = false;
        if (s.inWorld) dyn.removeRigidBody(s.body.get());
        while (s.compound.getNumChildShapes() > 0)
            s.compound.removeChildShapeByIndex(s.compound.getNumChildShapes() - 1);
        for (ColliderBody* c : s.children) {
            if (!c->shape) continue;
            c->childLocal = localPose(*c, s);
            s.compound.addChildShape(c->childLocal, c->shape.get());
        }
        if (s.compound.getNumChildShapes() == 0)
            s.compound.addChildShape(btTransform::getIdentity(), &s.placeholder);
        s.body->setCollisionShape(&s.compound);
        applyMass(s);
        dyn.addRigidBody(s.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        s.inWorld = true;
    }

    // ---- sync -----------------------------------------------------------------------------

    void syncIfNeeded() {
        if (structureDirty || !pendingShapes.empty() || world.transformVersion() != syncedVersion)
            sync(false);
    }

    void sync(bool checkMeshes) {
        if (checkMeshes)
            for (auto& b : colliders)
                if (b->isMesh && !b->shapeDirty && meshEdited(*b)) {
                    b->shapeDirty = true;
                    pendingShapes.push_back(b.get());
                }
        if (structureDirty) place();
        for (ColliderBody* b : pendingShapes)
            if (b && b->shapeDirty) buildShape(*b);
        pendingShapes.clear();
        if (world.transformVersion() != syncedVersion) syncPoses();
        if (structureDirty) place();
        for (auto& s : bodies)
            if (s->compoundDirty) rebuildCompound(*s);
        syncedVersion = world.transformVersion();
    }

    void syncPoses() {
        for (auto& up : bodies) {
            BodyState& s = *up;
            Transform& t = s.rb->transform();
            if (!t.hasChanged || !s.inWorld) continue;
            glm::vec3 p = t.position();
            glm::quat q = t.rotation();
            if (s.hasWritten && samePose(p, q, s.writtenPos, s.writtenRot)) continue;
            // Moved from outside the simulation: a teleport (or, when kinematic, its motion).
            btTransform x = pose(p, q);
            s.body->setWorldTransform(x);
            if (!s.builtKinematic) {
                s.body->setInterpolationWorldTransform(x);
                s.body->activate(true);
            }
            s.writtenPos = p;
            s.writtenRot = q;
            s.hasWritten = true;
            dyn.updateSingleAabb(s.body.get());
        }
        for (auto& up : colliders) {
            ColliderBody& b = *up;
            Transform& t = b.collider->transform();
            if (!t.hasChanged) continue;
            if (b.collider->sceneObject().parent() != b.parentSeen) structureDirty = true;
            if (!b.isCC && scaleOf(b) != b.scale) buildShape(b);
            if (b.compound) {
                if (!b.shape) continue;
                btTransform local = localPose(b, *b.compound);
                if (samePose(local, b.childLocal)) continue;
                b.childLocal = local;
                for (int i = 0; i < b.compound->compound.getNumChildShapes(); ++i)
                    if (b.compound->compound.getChildShape(i) == b.shape.get())
                        b.compound->compound.updateChildTransform(i, local, true);
                if (b.compound->inWorld) dyn.updateSingleAabb(b.compound->body.get());
            } else if (b.inWorld) {
                b.object->setWorldTransform(worldPose(b));
                dyn.updateSingleAabb(b.object.get());
            }
        }
        for (auto& b : colliders)
            b->collider->transform().hasChanged = false;
        for (auto& s : bodies)
            s->rb->transform().hasChanged = false;
    }

    // ---- stepping -------------------------------------------------------------------------

    void step(float dt) {
        sync(true);
        dyn.setGravity(bt(self.gravity_));
        for (auto& up : bodies) {
            BodyState& s = *up;
            if (!s.inWorld) continue;
            Rigidbody& rb = *s.rb;
            if (rb.isKinematic != s.builtKinematic)
                rebuildCompound(s);
            else if (!rb.isKinematic && rb.mass != s.builtMass)
                applyMass(s);
            btRigidBody& body = *s.body;
            if (rb.isKinematic) {
                Transform& t = rb.transform();
                glm::vec3 p = rb.movePosition_ ? *rb.movePosition_ : t.position();
                glm::quat q = rb.moveRotation_ ? *rb.moveRotation_ : t.rotation();
                if (s.hasPrev) {
                    s.kinVelocity = (p - s.prevPos) / dt;
                    glm::quat dq = q * glm::inverse(s.prevRot);
                    if (dq.w < 0) dq = -dq;
                    float angle = 2.0f * std::acos(std::min(1.0f, dq.w));
                    glm::vec3 axis(dq.x, dq.y, dq.z);
                    float len = glm::length(axis);
                    s.kinAngular = len > 1e-7f ? axis / len * (angle / dt) : glm::vec3(0.0f);
                } else {
                    s.kinVelocity = s.kinAngular = glm::vec3(0.0f);
                }
                // Bullet derives the pushing velocity from the previous to the new pose.
                body.setInterpolationWorldTransform(
                    pose(s.hasPrev ? s.prevPos : p, s.hasPrev ? s.prevRot : q));
                body.setWorldTransform(pose(p, q));
                s.prevPos = p;
                s.prevRot = q;
                s.hasPrev = true;
                continue;
            }
            s.hasPrev = false;
            if (rb.movePosition_ || rb.moveRotation_) {
                btTransform x = body.getWorldTransform();
                if (rb.movePosition_) x.setOrigin(bt(*rb.movePosition_));
                if (rb.moveRotation_) x.setRotation(bt(*rb.moveRotation_));
                body.setWorldTransform(x);
                body.setInterpolationWorldTransform(x);
                body.activate(true);
                rb.movePosition_.reset();
                rb.moveRotation_.reset();
            }
            const btVector3 gravity = rb.useGravity ? bt(self.gravity_) : btVector3(0, 0, 0);
            using C = RigidbodyConstraints;
            auto c = rb.constraints;
            btVector3 lf(hasFlag(c, C::FreezePositionX) ? 0.f : 1.f,
                         hasFlag(c, C::FreezePositionY) ? 0.f : 1.f,
                         hasFlag(c, C::FreezePositionZ) ? 0.f : 1.f);
            btVector3 af(hasFlag(c, C::FreezeRotationX) ? 0.f : 1.f,
                         hasFlag(c, C::FreezeRotationY) ? 0.f : 1.f,
                         hasFlag(c, C::FreezeRotationZ) ? 0.f : 1.f);
            // A body asleep while frozen or weightless would not notice being freed.
            if (body.getLinearFactor() != lf || body.getAngularFactor() != af || body.getGravity() != gravity)
                body.activate(true);
            body.setGravity(gravity);
            body.setLinearFactor(lf);
            body.setAngularFactor(af);
            if (body.isActive()) {
                body.setLinearVelocity(body.getLinearVelocity() * lf / (1.0f + std::max(rb.drag, 0.0f) * dt));
                body.setAngularVelocity(body.getAngularVelocity() * af /
                                        (1.0f + std::max(rb.angularDrag, 0.0f) * dt));
            }
            s.preStepVelocity = gl(body.getLinearVelocity());
        }
        std::vector<std::pair<Rigidbody*, int>> wheelCounts;
        for (auto* w : wheels) {
            Rigidbody* rb = w->attachedRigidbody();
            auto it =
                std::find_if(wheelCounts.begin(), wheelCounts.end(), [&](auto& e) { return e.first == rb; });
            if (it == wheelCounts.end())
                wheelCounts.emplace_back(rb, 1);
            else
                ++it->second;
        }
        auto list = wheels; // a wheel's forces never add or remove wheels, but stay safe
        for (auto* w : list) {
            Rigidbody* rb = w->attachedRigidbody();
            auto it =
                std::find_if(wheelCounts.begin(), wheelCounts.end(), [&](auto& e) { return e.first == rb; });
            w->simulate(self, dt, it->second);
        }
        dyn.stepSimulation(dt, 0);
        writeBack();
    }

    void writeBack() {
        for (auto& up : bodies) {
            BodyState& s = *up;
            if (!s.inWorld) continue;
            Rigidbody& rb = *s.rb;
            if (s.builtKinematic) {
                if (rb.movePosition_ || rb.moveRotation_) {
                    rb.transform().setPositionAndRotation(s.prevPos, s.prevRot);
                    s.writtenPos = s.prevPos;
                    s.writtenRot = s.prevRot;
                    s.hasWritten = true;
                    rb.movePosition_.reset();
                    rb.moveRotation_.reset();
                }
                continue;
            }
            if (!s.body->isActive()) continue;
            const btTransform& x = s.body->getWorldTransform();
            glm::vec3 p = gl(x.getOrigin());
            glm::quat q = glm::normalize(gl(x.getRotation()));
            if (s.hasWritten && p == s.writtenPos && q == s.writtenRot) continue;
            rb.transform().setPositionAndRotation(p, q);
            s.writtenPos = p;
            s.writtenRot = q;
            s.hasWritten = true;
        }
    }

    // ---- events ---------------------------------------------------------------------------

    static bool hasMotion(const ColliderBody& c) { return c.isCC || c.attached; }
    static bool isDynamic(const ColliderBody& c) { return c.compound && !c.compound->builtKinematic; }

    void collectEvents() {
        std::map<PairKey, Pair> now;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int count = m->getNumContacts();
            if (count == 0) continue;
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() >= kContactSlop) continue;
                ColliderBody* a = resolve(m->getBody0(), pt.m_index0);
                ColliderBody* b = resolve(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b) continue;
                bool trigger = a->builtTrigger || b->builtTrigger;
                if (trigger ? !(hasMotion(*a) || hasMotion(*b)) : !(isDynamic(*a) || isDynamic(*b))) continue;
                btVector3 normal = pt.m_normalWorldOnB; // from b towards a
                btVector3 point = pt.getPositionWorldOnB();
                if (a->serial > b->serial) {
                    std::swap(a, b);
                    normal = -normal;
                    point = pt.getPositionWorldOnA();
                }
                Pair& p = now[PairKey{a->serial, b->serial}];
                p.a = a->collider;
                p.b = b->collider;
                p.trigger = trigger;
                if (!trigger) p.touches.push_back({point, normal, pt.getDistance(), pt.getAppliedImpulse()});
            }
        }
        events.clear();
        auto add = [&](EventKind k, const Pair& p) { events.push_back({k, p.a, p.b, p}); };
        for (auto& [key, p] : pairs)
            if (!now.count(key)) add(p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p);
        for (auto& [key, p] : now)
            if (!pairs.count(key)) add(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p);
        for (auto& [key, p] : now)
            if (pairs.count(key)) add(p.trigger ? EventKind::TriggerStay : EventKind::CollisionStay, p);
        pairs = std::move(now);
    }

    static std::vector<Ref<Component>> receivers(Collider& c) {
        std::vector<Ref<Component>> out;
        auto collect = [&](SceneObject& o) {
            for (auto& comp : o.components())
                out.emplace_back(comp.get());
        };
        collect(c.sceneObject());
        if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->sceneObject() != &c.sceneObject())
            collect(rb->sceneObject());
        return out;
    }

    glm::vec3 velocityOf(const Collider& c) const {
        auto* b = c.body_;
        if (!b) return glm::vec3(0.0f);
        if (b->compound)
            return b->compound->builtKinematic ? b->compound->kinVelocity : b->compound->preStepVelocity;
        if (auto* cc = dynamic_cast<const CharacterController*>(&c)) return cc->velocity();
        return glm::vec3(0.0f);
    }

    Collision collisionFor(const Pair& p, bool sideA) const {
        Collider* self = sideA ? p.a : p.b;
        Collider* other = sideA ? p.b : p.a;
        Collision c;
        c.collider = other;
        c.rigidbody = other->attachedRigidbody();
        c.sceneObject = &other->sceneObject();
        c.relativeVelocity = velocityOf(*other) - velocityOf(*self);
        for (auto& t : p.touches) {
            glm::vec3 n = gl(t.normal) * (sideA ? 1.0f : -1.0f);
            c.contacts.push_back({gl(t.point), n, t.separation, self, other});
            c.impulse += n * t.impulse;
        }
        return c;
    }

    void dispatch() {
        for (std::size_t i = 0; i < events.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                Event& e = events[i];
                if (!e.a || !e.b) break; // a collider of this pair went away
                Collider& self = side == 0 ? *e.a : *e.b;
                Collider& other = side == 0 ? *e.b : *e.a;
                bool isTrigger = e.kind <= EventKind::TriggerExit;
                Collision col;
                if (!isTrigger) col = collisionFor(e.data, side == 0);
                for (auto& r : receivers(self)) {
                    Event& cur = events[i];
                    if (!cur.a || !cur.b) break;
                    Component* comp = r.get();
                    if (!comp || comp->destroyPending()) continue;
                    switch (cur.kind) {
                    case EventKind::TriggerEnter:
                        Lifecycle::triggerEnter(*comp, other);
                        break;
                    case EventKind::TriggerStay:
                        Lifecycle::triggerStay(*comp, other);
                        break;
                    case EventKind::TriggerExit:
                        Lifecycle::triggerExit(*comp, other);
                        break;
                    case EventKind::CollisionEnter:
                        Lifecycle::collisionEnter(*comp, col);
                        break;
                    case EventKind::CollisionStay:
                        Lifecycle::collisionStay(*comp, col);
                        break;
                    case EventKind::CollisionExit:
                        Lifecycle::collisionExit(*comp, col);
                        break;
                    }
                }
            }
        }
        events.clear();
    }

    // Drops every pair of a collider that leaves, without exit events.
    void forget(Collider& c) {
        for (auto it = pairs.begin(); it != pairs.end();)
            it = (it->second.a == &c || it->second.b == &c) ? pairs.erase(it) : std::next(it);
        for (auto& e : events)
            if (e.a == &c || e.b == &c) e.a = e.b = nullptr;
    }

    // ---- queries --------------------------------------------------------------------------

    // Length of an unbounded ray: up to where it leaves everything in the world.
    float rayLength(const Ray& ray, float maxDistance) {
        if (std::isfinite(maxDistance)) return maxDistance;
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        float exit = 1e30f;
        for (int i = 0; i < 3; ++i) {
            float o = ray.origin[i], d = ray.direction[i];
            if (std::fabs(d) < 1e-12f) {
                if (o < lo[i] || o > hi[i]) return 0.0f;
                continue;
            }
            float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
            exit = std::min(exit, std::max(t1, t2));
        }
        return exit > 0 ? exit + 1.0f : 0.0f;
    }

    void fill(RaycastHit& hit, ColliderBody* c, const Ray& ray, float distance, const btVector3& normal,
              int tri) {
        hit.collider = c->collider;
        hit.rigidbody = c->attached;
        hit.sceneObject = &c->collider->sceneObject();
        hit.distance = distance;
        hit.point = ray.origin + ray.direction * distance;
        hit.normal = glm::normalize(gl(normal));
        hit.triangleIndex = tri;
    }

    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, const QueryFilter& f) {
        syncIfNeeded();
        float len = rayLength(ray, maxDistance);
        if (!(len > 0)) return false;
        btVector3 from = bt(ray.origin), to = bt(ray.origin + ray.direction * len);
        RayCallback cb(f, false);
        dyn.rayTest(from, to, cb);
        if (!cb.hit) return false;
        fill(hit, cb.hit, ray, cb.m_closestHitFraction * len, cb.normal, cb.triangle);
        return true;
    }
};

// ---- Physics ----------------------------------------------------------------------------------

Physics::Physics(World& world) : world_(world), impl_(std::make_unique<Impl>(*this, world)) {}
Physics::~Physics() = default;

Physics& physics(World& world) {
    if (auto* p = world.service<Physics>()) return *p;
    return world.setService(std::make_unique<Physics>(world));
}

LayerNames& layers(World& world) {
    return world.store<LayerNames>();
}

Transform* RaycastHit::transform() const {
    return sceneObject ? &sceneObject->transform() : nullptr;
}
Transform* Collision::transform() const {
    return sceneObject ? &sceneObject->transform() : nullptr;
}

btDiscreteDynamicsWorld* Physics::bulletWorld() {
    impl_->syncIfNeeded();
    return &impl_->dyn;
}

std::size_t Physics::colliderCount() const {
    return impl_->colliders.size();
}

void Physics::syncTransforms() {
    impl_->sync(true);
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
    QueryFilter f;
    f.mask = layerMask;
    f.triggers = triggers == QueryTriggers::Collide;
    return impl_->raycast(ray, hit, maxDistance, f);
}

bool Physics::raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return raycast(ray, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
    impl_->syncIfNeeded();
    std::vector<RaycastHit> out;
    float len = impl_->rayLength(ray, maxDistance);
    if (!(len > 0)) return out;
    QueryFilter f;
    f.mask = layerMask;
    f.triggers = triggers == QueryTriggers::Collide;
    RayCallback cb(f, true);
    impl_->dyn.rayTest(bt(ray.origin), bt(ray.origin + ray.direction * len), cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial < b.collider->serial;
    });
    for (auto& h : cb.hits) {
        if (std::any_of(out.begin(), out.end(), [&](auto& o) { return o.collider == h.collider->collider; }))
            continue;
        RaycastHit r;
        impl_->fill(r, h.collider, ray, h.fraction * len, h.normal, h.triangle);
        out.push_back(r);
    }
    return out;
}

bool Physics::sphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggers triggers) {
    impl_->syncIfNeeded();
    float len = impl_->rayLength(ray, maxDistance);
    if (!(len > 0) || radius <= 0) return false;
    QueryFilter f;
    f.mask = layerMask;
    f.triggers = triggers == QueryTriggers::Collide;
    btSphereShape sphere(radius);
    btVector3 dir = bt(ray.direction);
    SweepCallback cb(f, dir, true);
    btTransform from = pose(ray.origin, glm::quat(1, 0, 0, 0));
    btTransform to = pose(ray.origin + ray.direction * len, glm::quat(1, 0, 0, 0));
    impl_->dyn.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hit) return false;
    impl_->fill(hit, cb.hit, ray, cb.m_closestHitFraction * len, cb.normal, -1);
    hit.point = gl(cb.point);
    return true;
}

bool Physics::sweepCapsule(const glm::vec3& center, float radius, float height, const glm::vec3& direction,
                           float distance, const Collider* ignore, RaycastHit& hit) {
    impl_->syncIfNeeded();
    if (distance <= 0) return false;
    QueryFilter f;
    f.triggers = false;
    f.ignore = ignore ? ignore->body_ : nullptr;
    btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
    SweepCallback cb(f, bt(direction), false);
    impl_->dyn.convexSweepTest(&capsule, pose(center, glm::quat(1, 0, 0, 0)),
                               pose(center + direction * distance, glm::quat(1, 0, 0, 0)), cb);
    if (!cb.hit) return false;
    Ray ray{center, direction};
    impl_->fill(hit, cb.hit, ray, cb.m_closestHitFraction * distance, cb.normal, -1);
    hit.point = gl(cb.point);
    return true;
}

bool Physics::raycastIgnoring(const Ray& ray, float maxDistance, const Rigidbody* ignore, RaycastHit& hit) {
    QueryFilter f;
    f.triggers = false;
    f.mask = kDefaultRaycastLayers;
    f.ignoreBody = ignore ? ignore->state_ : nullptr;
    return impl_->raycast(ray, hit, maxDistance, f);
}

static std::vector<Collider*> overlap(Physics::Impl& impl, btCollisionShape& shape, const btTransform& x,
                                      int mask, QueryTriggers triggers) {
    impl.syncIfNeeded();
    QueryFilter f;
    f.mask = mask;
    f.triggers = triggers == QueryTriggers::Collide;
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(x);
    OverlapCallback cb(f, &probe);
    impl.dyn.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    for (auto* c : cb.found)
        out.push_back(c->collider);
    return out;
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QueryTriggers triggers) {
    btSphereShape s(std::max(radius, 1e-4f));
    return overlap(*impl_, s, pose(center, glm::quat(1, 0, 0, 0)), layerMask, triggers);
}

std::vector<Collider*> Physics::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, int layerMask,
                                           QueryTriggers triggers) {
    btBoxShape b(bt(glm::max(halfExtents, glm::vec3(1e-4f))));
    return overlap(*impl_, b, pose(center, orientation), layerMask, triggers);
}

void Physics::addCollider(Collider& c) {
    if (c.body_) return;
    if (c.shape().kind == ColliderShape::Kind::None) return; // wheels register through addWheel
    auto b = std::make_unique<ColliderBody>();
    b->collider = &c;
    b->owner = &c.sceneObject();
    b->serial = impl_->nextSerial++;
    b->isCC = dynamic_cast<CharacterController*>(&c) != nullptr;
    b->isMesh = dynamic_cast<MeshCollider*>(&c) != nullptr;
    b->index = impl_->colliders.size();
    c.body_ = b.get();
    impl_->colliders.push_back(std::move(b));
    impl_->structureDirty = true;
}

void Physics::removeCollider(Collider& c) {
    ColliderBody* b = c.body_;
    if (!b) return;
    impl_->forget(c);
    BodyState* owner = b->compound;
    impl_->unplace(*b);
    if (owner) impl_->rebuildCompound(*owner); // so queries never meet its shape again
    std::replace(impl_->pendingShapes.begin(), impl_->pendingShapes.end(), b,
                 static_cast<ColliderBody*>(nullptr));
    auto& v = impl_->colliders;
    std::size_t i = b->index;
    if (i + 1 != v.size()) {
        std::swap(v[i], v.back());
        v[i]->index = i;
    }
    v.pop_back();
    c.body_ = nullptr;
}

void Physics::colliderShapeChanged(Collider& c) {
    if (!c.body_ || c.body_->shapeDirty) return;
    c.body_->shapeDirty = true;
    impl_->pendingShapes.push_back(c.body_);
}

void Physics::colliderRoleChanged(Collider& c) {
    if (!c.body_) return;
    impl_->forget(c);
    impl_->unplace(*c.body_);
    impl_->structureDirty = true;
}

void Physics::addRigidbody(Rigidbody& rb) {
    if (rb.state_) return;
    auto s = std::make_unique<BodyState>();
    s->rb = &rb;
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-6f), nullptr, &s->compound);
    info.m_friction = kFriction;
    info.m_startWorldTransform = pose(rb.transform().position(), rb.transform().rotation());
    s->body = std::make_unique<btRigidBody>(info);
    s->body->setUserPointer(static_cast<Owner*>(s.get()));
    s->body->setLinearVelocity(bt(rb.pendingVelocity_));
    s->body->setAngularVelocity(bt(rb.pendingAngular_));
    s->writtenPos = rb.transform().position();
    s->writtenRot = rb.transform().rotation();
    s->hasWritten = true;
    s->index = impl_->bodies.size();
    rb.state_ = s.get();
    impl_->bodies.push_back(std::move(s));
    impl_->structureDirty = true;
}

void Physics::removeRigidbody(Rigidbody& rb) {
    BodyState* s = rb.state_;
    if (!s) return;
    rb.pendingVelocity_ = gl(s->body->getLinearVelocity());
    rb.pendingAngular_ = gl(s->body->getAngularVelocity());
    if (s->inWorld) impl_->dyn.removeRigidBody(s->body.get());
    s->inWorld = false;
    for (auto& c : impl_->colliders) {
        if (c->compound == s || c->attached == &rb) {
            impl_->forget(*c->collider);
            impl_->unplace(*c);
            c->compound = nullptr;
            c->attached = nullptr;
            c->attachedState = nullptr;
        }
    }
    auto& v = impl_->bodies;
    std::size_t i = s->index;
    if (i + 1 != v.size()) {
        std::swap(v[i], v.back());
        v[i]->index = i;
    }
    rb.state_ = nullptr;
    v.pop_back();
    impl_->structureDirty = true;
}

void Physics::addWheel(WheelCollider& w) {
    if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &w) == impl_->wheels.end())
        impl_->wheels.push_back(&w);
}

void Physics::removeWheel(WheelCollider& w) {
    auto& v = impl_->wheels;
    v.erase(std::remove(v.begin(), v.end(), &w), v.end());
}

void Physics::onFixedStep(World&, float dt) {
    impl_->step(dt);
}

void Physics::onAfterFixedStep(World&) {
    impl_->collectEvents();
    impl_->dispatch();
}

// ---- Collider and Rigidbody parts that touch Bullet -------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    if (body_) {
        if (body_->placed) return body_->attached;
        return Physics::Impl::findBody(*this);
    }
    return isActiveAndEnabled() ? Physics::Impl::findBody(*this) : nullptr;
}

Bounds Collider::bounds() const {
    Bounds out;
    if (!body_) return out;
    physics(world()).impl_->syncIfNeeded();
    if (!body_->shape) return out;
    btTransform x = body_->compound ? body_->compound->body->getWorldTransform() * body_->childLocal
                    : body_->object ? body_->object->getWorldTransform()
                                    : btTransform::getIdentity();
    btVector3 lo, hi;
    body_->shape->getAabb(x, lo, hi);
    out.center = gl((lo + hi) * 0.5f);
    out.extents = gl((hi - lo) * 0.5f);
    return out;
}

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    if (!body_) return false;
    Physics::Impl& impl = *physics(world()).impl_;
    impl.syncIfNeeded();
    if (!body_->shape) return false;
    float len = std::isfinite(maxDistance) ? maxDistance : 1e4f;
    btTransform x = body_->compound ? body_->compound->body->getWorldTransform() * body_->childLocal
                                    : body_->object->getWorldTransform();
    btCollisionObject probe;
    probe.setCollisionShape(body_->shape.get());
    probe.setWorldTransform(x);
    btVector3 from = bt(ray.origin), to = bt(ray.origin + ray.direction * len);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(pose(ray.origin, glm::quat(1, 0, 0, 0)),
                                    pose(ray.origin + ray.direction * len, glm::quat(1, 0, 0, 0)), &probe,
                                    body_->shape.get(), x, cb);
    if (!cb.hasHit()) return false;
    impl.fill(hit, body_, ray, cb.m_closestHitFraction * len, cb.m_hitNormalWorld, -1);
    return true;
}

glm::vec3 Rigidbody::velocity() const {
    if (!state_) return pendingVelocity_;
    if (state_->builtKinematic && state_->inWorld) return state_->kinVelocity;
    return gl(state_->body->getLinearVelocity());
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!state_) {
        pendingVelocity_ = v;
        return;
    }
    state_->body->setLinearVelocity(bt(v));
    state_->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (!state_) return pendingAngular_;
    if (state_->builtKinematic && state_->inWorld) return state_->kinAngular;
    return gl(state_->body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (!state_) {
        pendingAngular_ = w;
        return;
    }
    state_->body->setAngularVelocity(bt(w));
    state_->body->activate(true);
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (!state_ || isKinematic) return;
    btRigidBody& b = *state_->body;
    float m = std::max(mass, 1e-6f);
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(bt(force));
        break;
    case ForceMode::Acceleration:
        b.applyCentralForce(bt(force * m));
        break;
    case ForceMode::Impulse:
        b.setLinearVelocity(b.getLinearVelocity() + bt(force / m) * b.getLinearFactor());
        break;
    case ForceMode::VelocityChange:
        b.setLinearVelocity(b.getLinearVelocity() + bt(force) * b.getLinearFactor());
        break;
    }
    b.activate(true);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!state_ || isKinematic) return;
    btRigidBody& b = *state_->body;
    switch (mode) {
    case ForceMode::Force:
        b.applyTorque(bt(torque));
        break;
    case ForceMode::Acceleration:
        b.applyTorque(bt(torque) * std::max(mass, 1e-6f));
        break;
    case ForceMode::Impulse:
        b.applyTorqueImpulse(bt(torque));
        break;
    case ForceMode::VelocityChange:
        b.setAngularVelocity(b.getAngularVelocity() + bt(torque) * b.getAngularFactor());
        break;
    }
    b.activate(true);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    if (!state_ || isKinematic) return;
    btRigidBody& b = *state_->body;
    btVector3 rel = bt(position) - b.getWorldTransform().getOrigin();
    switch (mode) {
    case ForceMode::Force:
        b.applyForce(bt(force), rel);
        break;
    case ForceMode::Acceleration:
        b.applyForce(bt(force * std::max(mass, 1e-6f)), rel);
        break;
    case ForceMode::Impulse:
        b.applyImpulse(bt(force), rel);
        break;
    case ForceMode::VelocityChange:
        b.applyImpulse(bt(force * std::max(mass, 1e-6f)), rel);
        break;
    }
    b.activate(true);
}

void Rigidbody::movePosition(const glm::vec3& p) {
    movePosition_ = p;
}
void Rigidbody::moveRotation(const glm::quat& q) {
    moveRotation_ = glm::normalize(q);
}

glm::vec3 Rigidbody::position() const {
    if (!state_ || !state_->inWorld) return transform().position();
    return gl(state_->body->getWorldTransform().getOrigin());
}

glm::quat Rigidbody::rotation() const {
    if (!state_ || !state_->inWorld) return transform().rotation();
    return glm::normalize(gl(state_->body->getWorldTransform().getRotation()));
}

float Rigidbody::effectiveMassAt(const glm::vec3& point, const glm::vec3& direction) const {
    if (!state_ || isKinematic) return 0.0f;
    btScalar d = state_->body->computeImpulseDenominator(bt(point), bt(glm::normalize(direction)));
    return d > 0 ? 1.0f / d : 0.0f;
}

bool Rigidbody::isSleeping() const {
    return state_ && state_->inWorld && !state_->body->isActive();
}

void Rigidbody::wakeUp() {
    if (state_) state_->body->activate(true);
}

} // namespace engine
