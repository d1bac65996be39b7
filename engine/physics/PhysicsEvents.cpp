/*
 * Turns the contact points Bullet holds after a step into enter, stay and exit events and delivers
 * them to components. collectEvents gathers the pairs touching now, compares them with the pairs
 * kept from the previous call and fills the event queue. dispatch then walks that queue and calls
 * the receivers on both sides of each pair. forget may blank queued events in place, so dispatch
 * checks the colliders again before each callback.
 */
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace detail;

void Physics::Impl::collectEvents() {
    std::map<PairKey, Pair> now;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // A pair whose points are all at or beyond the slop never enters the new map, so it
            // counts as separated.
            if (pt.getDistance() >= kContactSlop) continue;
            // Resolved per point, not per manifold: one manifold can hold points of several child
            // colliders of a compound.
            ColliderBody* a = resolve(m->getBody0(), pt.m_index0);
            ColliderBody* b = resolve(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            bool trigger = a->builtTrigger || b->builtTrigger;
            // A trigger pair needs a rigid body or character on either side, a solid pair a
            // non-kinematic body. A kinematic crate on a static floor thus raises nothing, unless
            // one of the two is a trigger.
            if (trigger ? !(hasMotion(*a) || hasMotion(*b)) : !(isDynamic(*a) || isDynamic(*b))) continue;
            btVector3 normal = pt.m_normalWorldOnB; // from b towards a
            btVector3 point = pt.getPositionWorldOnB();
            // Gives each pair a single key whichever way Bullet orders it: serials 7 and 3 become
            // {3, 7}. The normal flips and the point moves to the other surface, so both still
            // describe the new b.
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
    // The event stores a copy of the pair, so it stays valid when pairs is replaced below.
    auto add = [&](EventKind k, const Pair& p) { events.push_back({k, p.a, p.b, p}); };
    // Exits come first and carry the touches of the last step in which the pair still touched.
    for (auto& [key, p] : pairs)
        if (!now.count(key)) add(p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p);
    for (auto& [key, p] : now)
        if (!pairs.count(key)) add(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p);
    for (auto& [key, p] : now)
        if (pairs.count(key)) add(p.trigger ? EventKind::TriggerStay : EventKind::CollisionStay, p);
    pairs = std::move(now);
}

std::vector<Ref<Component>> Physics::Impl::receivers(Collider& c) {
    std::vector<Ref<Component>> out;
    auto collect = [&](SceneObject& o) {
        for (auto& comp : o.components())
            out.emplace_back(comp.get());
    };
    collect(c.sceneObject());
    // A body on a parent object hears its child colliders too. The object test keeps components
    // from being called twice when both sit on one object.
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->sceneObject() != &c.sceneObject())
        collect(rb->sceneObject());
    return out;
}

glm::vec3 Physics::Impl::velocityOf(const Collider& c) const {
    auto* b = c.body_;
    if (!b) return glm::vec3(0.0f);
    if (b->compound)
        return b->compound->builtKinematic ? b->compound->kinVelocity : b->compound->preStepVelocity;
    if (auto* cc = dynamic_cast<const CharacterController*>(&c)) return cc->velocity();
    return glm::vec3(0.0f);
}

Collision Physics::Impl::collisionFor(const Pair& p, bool sideA) const {
    Collider* self = sideA ? p.a : p.b;
    Collider* other = sideA ? p.b : p.a;
    Collision c;
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    c.sceneObject = &other->sceneObject();
    c.relativeVelocity = velocityOf(*other) - velocityOf(*self);
    for (auto& t : p.touches) {
        // Stored normals point from b towards a; the sign makes them point from the other collider
        // towards self on either side.
        glm::vec3 n = gl(t.normal) * (sideA ? 1.0f : -1.0f);
        c.contacts.push_back({gl(t.point), n, t.separation, self, other});
        c.impulse += n * t.impulse;
    }
    return c;
}

void Physics::Impl::dispatch() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            Event& e = events[i];
            if (!e.a || !e.b) break; // a collider of this pair went away
            Collider& self = side == 0 ? *e.a : *e.b;
            Collider& other = side == 0 ? *e.b : *e.a;
            // Relies on the three trigger kinds being declared before the collision kinds.
            bool isTrigger = e.kind <= EventKind::TriggerExit;
            Collision col;
            if (!isTrigger) col = collisionFor(e.data, side == 0);
            for (auto& r : receivers(self)) {
                // Read again for each receiver, because an earlier callback may have blanked the
                // pair.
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
void Physics::Impl::forget(Collider& c) {
    for (auto it = pairs.begin(); it != pairs.end();)
        it = (it->second.a == &c || it->second.b == &c) ? pairs.erase(it) : std::next(it);
    // Blanked, not erased: erasing would shift the entries under the index that dispatch is using.
    for (auto& e : events)
        if (e.a == &c || e.b == &c) e.a = e.b = nullptr;
}

} // namespace engine
