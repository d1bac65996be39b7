/*
 * Answers ray, sweep and overlap queries against the Bullet world and translates the results into
 * engine colliders. Public calls build a QueryFilter, sync pending changes into Bullet, run a
 * callback that keeps the accepted hits, and let fill write the RaycastHit. Bullet reports hits as
 * fractions of the cast, so the length used must travel along to turn them back into distances.
 * Collider::raycast goes around the world and the filter and tests a single shape.
 */
#include "engine/physics/PhysicsImpl.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>

namespace engine {

using namespace detail;

namespace {

// What every query callback shares: it visits only what the filter accepts.
template <class Callback> struct Filtered : Callback {
    // Held by reference, so the filter must outlive the callback.
    const QueryFilter& filter;
    explicit Filtered(const QueryFilter& f) : filter(f) {}
    // A coarse test per object. A rigid body passes as a whole, since the child hit is not known
    // yet, so results are filtered again once the collider is resolved.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

// A ray or sweep result: the collider hit (a rigid body's compound names its child by the shape
// index) and the normal in world space.
struct ResultHit {
    ColliderBody* collider;
    int shapeIndex;
    bool ownObject; // a standalone collider, not a child of a body
    btVector3 normal;
};
ResultHit resultHit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                    const btVector3& normal, bool normalInWorldSpace) {
    // Without shape info the index is -1, which childAt maps to the first child.
    int index = info ? info->m_triangleIndex : -1;
    auto* owner = static_cast<const Owner*>(o->getUserPointer());
    // Only the rotation is applied to a local normal; it is a direction, so the position must stay
    // out.
    return {resolve(o, index), index, owner && !owner->isBody,
            normalInWorldSpace ? normal : o->getWorldTransform().getBasis() * normal};
}

// Collects either the closest hit or, with all set, every accepted hit in the order Bullet finds
// them.
struct RayCallback : Filtered<btCollisionWorld::RayResultCallback> {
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

    RayCallback(const QueryFilter& f, bool everyHit) : Filtered(f), all(everyHit) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ResultHit h =
            resultHit(r.m_collisionObject, r.m_localShapeInfo, r.m_hitNormalLocal, normalInWorldSpace);
        ColliderBody* c = h.collider;
        // Returning the unchanged fraction drops this hit without shortening the ray, so colliders
        // behind it can still be found.
        if (!filter.accept(c)) return m_closestHitFraction;
        // For a child of a body the index does not reliably name a triangle, so a triangle is
        // given only for standalone triangle meshes.
        int tri = h.ownObject && c->shape && c->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
                      ? h.shapeIndex
                      : -1;
        if (all) {
            hits.push_back({c, r.m_hitFraction, h.normal, tri});
            // The fraction is not lowered here, otherwise Bullet would cull everything behind this
            // hit.
            return m_closestHitFraction;
        }
        // Lowering the fraction makes Bullet skip farther candidates, so the last hit stored is
        // the closest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = h.normal;
        triangle = tri;
        return r.m_hitFraction;
    }
};

struct SweepCallback : Filtered<btCollisionWorld::ConvexResultCallback> {
    btVector3 direction;
    bool skipStartOverlaps;
    ColliderBody* hit = nullptr;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};

    SweepCallback(const QueryFilter& f, const btVector3& dir, bool skipStart)
        : Filtered(f), direction(dir), skipStartOverlaps(skipStart) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ResultHit h =
            resultHit(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitNormalLocal, normalInWorldSpace);
        if (!filter.accept(h.collider)) return m_closestHitFraction;
        // Touching surfaces the motion leaves do not block it.
        if (h.normal.dot(direction) >= -1e-4f) return m_closestHitFraction;
        // Fraction 0 means the shape already overlaps at the start. Sphere casts look past such
        // colliders, while capsule sweeps let them block.
        if (skipStartOverlaps && r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = h.collider;
        normal = h.normal;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : Filtered<btCollisionWorld::ContactResultCallback> {
    const btCollisionObject* probe;
    std::vector<ColliderBody*> found;

    OverlapCallback(const QueryFilter& f, const btCollisionObject* p) : Filtered(f), probe(p) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points that are near but still apart; only touching or penetrating
        // ones count as overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may pass the probe as either side, so the other one has to be picked by identity.
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        int index = firstIsProbe ? i1 : i0;
        // The leaf wrapper of a compound carries the child shape, which knows its collider.
        auto* c = static_cast<ColliderBody*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = resolve(other->getCollisionObject(), index);
        // One collider can yield several points; the search keeps it in the result once.
        if (filter.accept(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

QueryFilter filterOf(int layerMask, QueryTriggers triggers) {
    QueryFilter f;
    f.mask = layerMask;
    f.triggers = triggers == QueryTriggers::Collide;
    return f;
}

btTransform at(const glm::vec3& position) {
    return pose(position, glm::quat(1, 0, 0, 0));
}

// Casts the ray as far as it can reach; the length used, 0 when it reaches nothing.
float castRay(Physics::Impl& impl, const Ray& ray, float maxDistance, RayCallback& cb) {
    // Must come before rayLength, which measures the broadphase bounds, and before the cast, which
    // sees only synced poses.
    impl.syncIfNeeded();
    float len = impl.rayLength(ray, maxDistance);
    // Written as a negation so that NaN is refused together with zero and negative lengths.
    if (!(len > 0)) return 0.0f;
    impl.dyn.rayTest(bt(ray.origin), bt(ray.origin + ray.direction * len), cb);
    return len;
}

// Sweeps a shape from the ray's origin along it for distance.
bool sweep(Physics::Impl& impl, const btConvexShape& shape, const Ray& ray, float distance,
           const QueryFilter& f, bool skipStartOverlaps, RaycastHit& hit) {
    SweepCallback cb(f, bt(ray.direction), skipStartOverlaps);
    // Both end poses have no rotation, so the shape keeps its own axes for the whole sweep.
    impl.dyn.convexSweepTest(&shape, at(ray.origin), at(ray.origin + ray.direction * distance), cb);
    if (!cb.hit) return false;
    impl.fill(hit, cb.hit, ray, cb.m_closestHitFraction * distance, cb.normal, -1);
    // fill has set the point on the path of the shape's centre; this replaces it with the contact.
    // A sphere of radius 1 meeting a wall 6 ahead has distance 5, but its point lies at 6.
    hit.point = gl(cb.point);
    return true;
}

std::vector<Collider*> overlap(Physics::Impl& impl, btCollisionShape& shape, const btTransform& x, int mask,
                               QueryTriggers triggers) {
    impl.syncIfNeeded();
    QueryFilter f = filterOf(mask, triggers);
    // Never added to the world, so it can live on the stack and disturbs nothing.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(x);
    OverlapCallback cb(f, &probe);
    impl.dyn.contactTest(&probe, cb);
    // Serial order makes the result independent of the order in which Bullet visits objects.
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    for (auto* c : cb.found)
        out.push_back(c->collider);
    return out;
}

} // namespace

// Length of an unbounded ray: up to where it leaves everything in the world.
float Physics::Impl::rayLength(const Ray& ray, float maxDistance) {
    // A finite limit passes through unchecked, even zero or negative; callers test the result.
    if (std::isfinite(maxDistance)) return maxDistance;
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float exit = 1e30f;
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // Parallel to this pair of planes: dividing would blow up, and a ray starting outside them
        // can never get in.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[i] || o > hi[i]) return 0.0f;
            continue;
        }
        float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
        // The larger value is where the ray leaves this axis, and the smallest over the axes is
        // where it leaves the box. With bounds of -10 to 10 and a ray from the origin along x, y
        // and z are skipped, x gives 10, and the result is 11.
        exit = std::min(exit, std::max(t1, t2));
    }
    // An exit at or below zero puts the whole world behind the ray. The extra unit keeps surfaces
    // on the border within reach.
    return exit > 0 ? exit + 1.0f : 0.0f;
}

void Physics::Impl::fill(RaycastHit& hit, ColliderBody* c, const Ray& ray, float distance,
                         const btVector3& normal, int tri) {
    hit.collider = c->collider;
    hit.rigidbody = c->attached;
    hit.sceneObject = &c->collider->sceneObject();
    // The distance is measured in lengths of ray.direction, so it is a true distance only for a
    // unit direction.
    hit.distance = distance;
    hit.point = ray.origin + ray.direction * distance;
    hit.normal = glm::normalize(gl(normal));
    hit.triangleIndex = tri;
}

bool Physics::Impl::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, const QueryFilter& f) {
    RayCallback cb(f, false);
    float len = castRay(*this, ray, maxDistance, cb);
    if (!cb.hit) return false;
    // A hit at fraction 0.25 of a ray 40 long lies at distance 10.
    fill(hit, cb.hit, ray, cb.m_closestHitFraction * len, cb.normal, cb.triangle);
    return true;
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
    return impl_->raycast(ray, hit, maxDistance, filterOf(layerMask, triggers));
}

bool Physics::raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return raycast(ray, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
    QueryFilter f = filterOf(layerMask, triggers);
    RayCallback cb(f, true);
    float len = castRay(*impl_, ray, maxDistance, cb);
    std::vector<RaycastHit> out;
    // Sorting must precede the duplicate check below, which keeps the first entry of each collider
    // and so its nearest hit. Serials settle equal fractions.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial < b.collider->serial;
    });
    for (auto& h : cb.hits) {
        // A mesh can be hit in several triangles: fractions 0.2 and 0.6 on one collider leave only
        // the 0.2 hit.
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
    // Needed before rayLength, since sweep itself does not sync.
    impl_->syncIfNeeded();
    float len = impl_->rayLength(ray, maxDistance);
    if (!(len > 0) || radius <= 0) return false;
    btSphereShape sphere(radius);
    return sweep(*impl_, sphere, ray, len, filterOf(layerMask, triggers), true, hit);
}

bool Physics::sweepCapsule(const glm::vec3& center, float radius, float height, const glm::vec3& direction,
                           float distance, const Collider* ignore, RaycastHit& hit) {
    impl_->syncIfNeeded();
    if (distance <= 0) return false;
    QueryFilter f;
    f.triggers = false;
    f.ignore = ignore ? ignore->body_ : nullptr;
    // Bullet's capsule height leaves out the two caps: height 2 with radius 0.5 gives a middle
    // part of 1. A height below the diameter is clamped to 0, which leaves a sphere.
    btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
    return sweep(*impl_, capsule, Ray{center, direction}, distance, f, false, hit);
}

bool Physics::raycastIgnoring(const Ray& ray, float maxDistance, const Rigidbody* ignore, RaycastHit& hit) {
    QueryFilter f;
    f.triggers = false;
    f.mask = kDefaultRaycastLayers;
    // Skips every collider attached to that body; a null or stateless body skips nothing.
    f.ignoreBody = ignore ? ignore->state_ : nullptr;
    return impl_->raycast(ray, hit, maxDistance, f);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QueryTriggers triggers) {
    // The floor turns a zero or negative radius into a tiny probe, practically a point test.
    btSphereShape s(std::max(radius, 1e-4f));
    return overlap(*impl_, s, at(center), layerMask, triggers);
}

std::vector<Collider*> Physics::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, int layerMask,
                                           QueryTriggers triggers) {
    // Clamped per axis, so a flat box keeps its other two sizes.
    btBoxShape b(bt(glm::max(halfExtents, glm::vec3(1e-4f))));
    return overlap(*impl_, b, pose(center, orientation), layerMask, triggers);
}

// Tests this collider alone: layers, trigger state and whatever stands in front play no part.
bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    if (!body_) return false;
    Physics::Impl& impl = *physics(world()).impl_;
    impl.syncIfNeeded();
    if (!body_->shape) return false;
    // An unbounded ray is cut at 10000 units here instead of at the world's bounds.
    float len = std::isfinite(maxDistance) ? maxDistance : 1e4f;
    btTransform x = body_->compound ? body_->compound->body->getWorldTransform() * body_->childLocal
                                    : body_->object->getWorldTransform();
    // A child of a compound has no collision object of its own, so a temporary one carries its
    // shape and world pose through Bullet's single-object test.
    btCollisionObject probe;
    probe.setCollisionShape(body_->shape.get());
    probe.setWorldTransform(x);
    btVector3 from = bt(ray.origin), to = bt(ray.origin + ray.direction * len);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(at(ray.origin), at(ray.origin + ray.direction * len), &probe,
                                    body_->shape.get(), x, cb);
    if (!cb.hasHit()) return false;
    impl.fill(hit, body_, ray, cb.m_closestHitFraction * len, cb.m_hitNormalWorld, -1);
    return true;
}

} // namespace engine
