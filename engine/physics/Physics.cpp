/*
 * Keeps a Bullet world matched to the engine's colliders, rigid bodies and transforms.
 * Registration and change calls mostly mark work as dirty, and sync() settles it in order: shapes,
 * placement, poses, then compounds. Solid colliders under a body become children of that body's
 * compound shape, while triggers, character controllers and bodiless colliders get a collision
 * object of their own. A fixed step syncs, copies component settings to the bodies, runs the
 * wheels, advances Bullet and writes poses back; events go out afterwards. The last written pose
 * of each body is remembered so that the simulation's own results are not mistaken for outside
 * moves.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

using namespace detail;

// With the forced update off, Bullet refreshes the bounding boxes of active objects only, so code
// that moves an object by hand must call updateSingleAabb() itself. This object also serves as the
// pair filter, through needBroadphaseCollision().
Physics::Impl::Impl(Physics& p, World& w) : self(p), world(w) {
    dyn.setForceUpdateAllAabbs(false);
    dyn.getPairCache()->setOverlapFilterCallback(this);
    dyn.setGravity(bt(p.gravity_));
}

// Objects leave the Bullet world before their owners are freed. The back pointers are then
// cleared, so components that outlive the service see themselves as unregistered and do not call
// into it.
Physics::Impl::~Impl() {
    for (auto& b : bodies)
        if (b->inWorld) dyn.removeRigidBody(b->body.get());
    for (auto& c : colliders) {
        if (c->inWorld) dyn.removeCollisionObject(c->object.get());
        if (c->collider) c->collider->body_ = nullptr;
    }
    for (auto& b : bodies)
        if (b->rb) b->rb->state_ = nullptr;
}

// Uses the built values, not the live component fields, so the answer matches what Bullet holds
// right now. A body without collider children is hollow; a standalone collider counts as moving
// when it is a character controller or hangs under a body.
Physics::Impl::Role Physics::Impl::roleOf(const btCollisionObject* o) {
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

// Two solids need at least one dynamic side, so a kinematic platform against a static wall makes
// no pair, while the same platform against a trigger does. Hollow bodies are dropped first because
// their placeholder shape must not touch anything, and parts of one body never pair with each
// other.
bool Physics::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    Role a = roleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    Role b = roleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a.hollow || b.hollow) return false;
    if (!a.moving && !b.moving) return false; // static against static never touches
    if (a.body && a.body == b.body) return false;
    if (!a.trigger && !b.trigger) return a.dynamic || b.dynamic;
    return true;
}

// Starts at the collider's own object and walks up. A Rigidbody without state_ is not registered,
// so the search passes over it to the next ancestor.
Rigidbody* Physics::Impl::findBody(const Collider& c) {
    for (SceneObject* o = &c.sceneObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->state_) return rb;
    return nullptr;
}

// The center is scaled, then rotated: with scale (2,1,1), center (1,0,0) lies 2 units along the
// object's x axis. A character controller ignores both rotation and scale, which keeps its capsule
// upright.
btTransform Physics::Impl::worldPose(const ColliderBody& b) const {
    Transform& t = b.collider->transform();
    glm::vec3 s = b.collider->transform().lossyScale();
    if (b.isCC) return pose(t.position() + b.collider->center(), glm::quat(1, 0, 0, 0));
    glm::quat q = t.rotation();
    return pose(t.position() + q * (b.collider->center() * s), q);
}

// Pose of the collider relative to its body's object. On the same object it is just the scaled
// center, with no trip through world space and its rounding. Otherwise, with no rotation and a
// zero center, a body at (5,0,0) and a collider at (5,2,0) give (0,2,0).
btTransform Physics::Impl::localPose(const ColliderBody& b, const BodyState& s) const {
    const SceneObject& bodyObject = s.rb->sceneObject();
    if (&b.collider->sceneObject() == &bodyObject)
        return pose(b.collider->center() * b.collider->transform().lossyScale(), glm::quat(1, 0, 0, 0));
    Transform& bt = bodyObject.transform();
    return pose(bt.position(), bt.rotation()).inverse() * worldPose(b);
}

// A collider without a built shape stays out of the Bullet world, and inWorld stays false, so a
// later removal skips it.
void Physics::Impl::addStandalone(ColliderBody& b) {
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
    // Moving objects are kept awake so that bodies touching them are not left asleep; static ones
    // are marked sleeping so they do not count as active.
    o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setWorldTransform(worldPose(b));
    dyn.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void Physics::Impl::removeStandalone(ColliderBody& b) {
    if (b.inWorld) dyn.removeCollisionObject(b.object.get());
    b.inWorld = false;
}

// For a compound child this edits only the list of children; Bullet's compound keeps the raw shape
// pointer until rebuildCompound() runs, so the shape must live until then. Clearing placed makes
// the next place() handle the collider again.
void Physics::Impl::unplace(ColliderBody& b) {
    if (b.compound) {
        auto& ch = b.compound->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &b), ch.end());
        b.compound->compoundDirty = true;
        b.compound = nullptr;
    }
    removeStandalone(b);
    b.placed = false;
}

// Decides anew, for each collider, which body it hangs under and whether it is a compound child or
// a standalone object. Those whose answer has not changed are skipped, so their contacts survive.
void Physics::Impl::place() {
    structureDirty = false;
    for (auto& up : colliders) {
        ColliderBody& b = *up;
        Rigidbody* rb = b.isCC ? nullptr : findBody(*b.collider);
        // Remembered so that syncPoses() can notice a change of parent, which may mean a different
        // body.
        b.parentSeen = b.collider->sceneObject().parent();
        bool trigger = !b.isCC && b.collider->isTrigger();
        BodyState* want = rb && !trigger ? rb->state_ : nullptr;
        // Comparing the compound alone would miss a trigger that moved to another body, because
        // its compound is null in both cases; attached catches that.
        if (b.placed && want == b.compound && rb == b.attached && trigger == b.builtTrigger) continue;
        unplace(b);
        // Must be read before attached is overwritten on the next line. It dereferences the old
        // body, which is why removeRigidbody() clears this pointer.
        bool wasOnDynamic = b.attached && !b.attached->isKinematic;
        b.attached = rb;
        b.attachedState = rb ? rb->state_ : nullptr;
        b.builtTrigger = trigger;
        b.placed = true;
        // A concave mesh changes between hull and triangles with the body it is on.
        if (b.isMesh && (wasOnDynamic != (rb && !rb->isKinematic))) b.shapeDirty = true;
        // Built before placing, because addStandalone() gives up on a collider that has no shape.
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

// Brings mass, inertia and collision flags in line with the component. The static and kinematic
// bits are stripped first so that neither survives a switch between kinematic and dynamic.
void Physics::Impl::applyMass(BodyState& s) {
    btRigidBody& body = *s.body;
    Rigidbody& rb = *s.rb;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Written after setMassProps(), which flags a body of zero mass as static; the other order
        // would leave that bit set.
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet takes zero mass to mean immovable, so a dynamic body gets a tiny minimum. Without
        // children the inertia is a tenth of the mass on each axis: mass 2 gives 0.2.
        float m = std::max(rb.mass, 1e-6f);
        btVector3 inertia(m * 0.1f, m * 0.1f, m * 0.1f);
        if (!s.children.empty()) s.compound.calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
        body.setCollisionFlags(flags);
        // Leaving the kinematic state needs the forced call, since Bullet ignores ordinary state
        // changes while deactivation is disabled.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    // step() compares these with the live fields to notice direct edits. The raw mass is stored,
    // not the raised one, so a mass of 0 does not look changed on every step.
    s.builtKinematic = rb.isKinematic;
    s.builtMass = rb.mass;
}

// Takes the body out of the Bullet world, refills its compound and adds it again. Re-adding drops
// the old pairs and runs them through the filter afresh, which matters when the body has gained
// its first collider or turned kinematic.
void Physics::Impl::rebuildCompound(BodyState& s) {
    s.compoundDirty = false;
    if (s.inWorld) dyn.removeRigidBody(s.body.get());
    while (s.compound.getNumChildShapes() > 0)
        s.compound.removeChildShapeByIndex(s.compound.getNumChildShapes() - 1);
    for (ColliderBody* c : s.children) {
        if (!c->shape) continue;
        c->childLocal = localPose(*c, s);
        s.compound.addChildShape(c->childLocal, c->shape.get());
    }
    // With no usable child the placeholder stands in, so the compound is never empty.
    if (s.compound.getNumChildShapes() == 0)
        s.compound.addChildShape(btTransform::getIdentity(), &s.placeholder);
    s.body->setCollisionShape(&s.compound);
    applyMass(s);
    dyn.addRigidBody(s.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.inWorld = true;
}

// The order matters: later stages use the shapes and memberships that earlier ones settle.
// Comparing mesh lists costs a pass over the colliders, so callers choose whether to do it.
void Physics::Impl::sync(bool checkMeshes) {
    if (checkMeshes)
        for (auto& b : colliders)
            if (b->isMesh && !b->shapeDirty && meshEdited(*b)) {
                b->shapeDirty = true;
                pendingShapes.push_back(b.get());
            }
    if (structureDirty) place();
    // Entries can be null, left by removeCollider(), or already built by the place() call above,
    // so both are checked.
    for (ColliderBody* b : pendingShapes)
        if (b && b->shapeDirty) buildShape(*b);
    pendingShapes.clear();
    if (world.transformVersion() != syncedVersion) syncPoses();
    // syncPoses() marks the structure dirty when it sees a new parent, hence the second pass.
    // Compounds come last, so each is rebuilt once with its final children.
    if (structureDirty) place();
    for (auto& s : bodies)
        if (s->compoundDirty) rebuildCompound(*s);
    syncedVersion = world.transformVersion();
}

void Physics::Impl::syncPoses() {
    for (auto& up : bodies) {
        BodyState& s = *up;
        Transform& t = s.rb->transform();
        if (!t.hasChanged || !s.inWorld) continue;
        glm::vec3 p = t.position();
        glm::quat q = t.rotation();
        // writeBack() also raises hasChanged. Comparing with the last written pose keeps the
        // simulation's own result from counting as a teleport, which would wake the body.
        if (s.hasWritten && samePose(p, q, s.writtenPos, s.writtenRot)) continue;
        // Moved from outside the simulation: a teleport (or, when kinematic, its motion).
        btTransform x = pose(p, q);
        s.body->setWorldTransform(x);
        // Moving the interpolation pose too keeps the jump from being read as motion. For a
        // kinematic body step() sets that pose itself.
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
        // Scale is baked into the built shape, so a new scale needs a new shape, not just a new
        // pose.
        if (!b.isCC && scaleOf(b) != b.scale) buildShape(b);
        if (b.compound) {
            if (!b.shape) continue;
            btTransform local = localPose(b, *b.compound);
            // A child carried along by its body keeps the same local pose: both moving 3 units
            // along x changes nothing here. Only movement relative to the body goes further.
            if (samePose(local, b.childLocal)) continue;
            b.childLocal = local;
            // Looked up by shape pointer because colliders without a shape are left out of the
            // compound, so indices in the two lists can differ.
            for (int i = 0; i < b.compound->compound.getNumChildShapes(); ++i)
                if (b.compound->compound.getChildShape(i) == b.shape.get())
                    b.compound->compound.updateChildTransform(i, local, true);
            if (b.compound->inWorld) dyn.updateSingleAabb(b.compound->body.get());
        } else if (b.inWorld) {
            b.object->setWorldTransform(worldPose(b));
            dyn.updateSingleAabb(b.object.get());
        }
    }
    // Cleared only after both loops, since a body and its colliders often share one transform;
    // clearing it earlier would hide the move from whichever is visited later.
    for (auto& b : colliders)
        b->collider->transform().hasChanged = false;
    for (auto& s : bodies)
        s->rb->transform().hasChanged = false;
}

// Advances the simulation by exactly one step of dt, which must be above zero because the
// kinematic velocities divide by it.
void Physics::Impl::step(float dt) {
    sync(true);
    dyn.setGravity(bt(self.gravity_));
    for (auto& up : bodies) {
        BodyState& s = *up;
        if (!s.inWorld) continue;
        Rigidbody& rb = *s.rb;
        // A kinematic switch changes which pairs are allowed, so the body has to be re-added; a
        // new mass needs no more than applyMass().
        if (rb.isKinematic != s.builtKinematic)
            rebuildCompound(s);
        else if (!rb.isKinematic && rb.mass != s.builtMass)
            applyMass(s);
        btRigidBody& body = *s.body;
        if (rb.isKinematic) {
            Transform& t = rb.transform();
            // A requested move wins over the transform. The requests are not reset here, because
            // writeBack() uses them to decide whether the transform has to follow.
            glm::vec3 p = rb.movePosition_ ? *rb.movePosition_ : t.position();
            glm::quat q = rb.moveRotation_ ? *rb.moveRotation_ : t.rotation();
            if (s.hasPrev) {
                // Going from x = 0 to x = 0.1 with dt 0.02 gives 5 units per second.
                s.kinVelocity = (p - s.prevPos) / dt;
                glm::quat dq = q * glm::inverse(s.prevRot);
                // dq and -dq are the same rotation; the one with positive w takes the shorter way
                // round. The min() below guards acos against a w rounded slightly above 1. A
                // quarter turn has w of about 0.707, so the angle is about 1.571 radians.
                if (dq.w < 0) dq = -dq;
                float angle = 2.0f * std::acos(std::min(1.0f, dq.w));
                glm::vec3 axis(dq.x, dq.y, dq.z);
                float len = glm::length(axis);
                // Almost no rotation leaves no usable axis, and dividing by such a length would
                // blow up.
                s.kinAngular = len > 1e-7f ? axis / len * (angle / dt) : glm::vec3(0.0f);
            } else {
                s.kinVelocity = s.kinAngular = glm::vec3(0.0f);
            }
            // Bullet derives the pushing velocity from the previous to the new pose.
            body.setInterpolationWorldTransform(pose(s.hasPrev ? s.prevPos : p, s.hasPrev ? s.prevRot : q));
            body.setWorldTransform(pose(p, q));
            s.prevPos = p;
            s.prevRot = q;
            s.hasPrev = true;
            continue;
        }
        // Forgets the kinematic history, so a body that turns kinematic again later does not get a
        // huge velocity from an old pose.
        s.hasPrev = false;
        // On a dynamic body a requested move is a jump: both poses are set, so it adds no
        // velocity. The request is used up at once.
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
        btVector3 lf(hasFlag(c, C::FreezePositionX) ? 0.f : 1.f, hasFlag(c, C::FreezePositionY) ? 0.f : 1.f,
                     hasFlag(c, C::FreezePositionZ) ? 0.f : 1.f);
        btVector3 af(hasFlag(c, C::FreezeRotationX) ? 0.f : 1.f, hasFlag(c, C::FreezeRotationY) ? 0.f : 1.f,
                     hasFlag(c, C::FreezeRotationZ) ? 0.f : 1.f);
        // A body asleep while frozen or weightless would not notice being freed.
        if (body.getLinearFactor() != lf || body.getAngularFactor() != af || body.getGravity() != gravity)
            body.activate(true);
        // Must follow dyn.setGravity() and any re-adding of the body, since both put the world's
        // gravity on it and would undo useGravity being off.
        body.setGravity(gravity);
        body.setLinearFactor(lf);
        body.setAngularFactor(af);
        if (body.isActive()) {
            // Multiplying by the factor removes speed already present on frozen axes. Dividing by
            // 1 + drag * dt slows without ever reversing the motion, however large the drag: speed
            // 10 with drag 1 and dt 0.02 becomes about 9.8. Negative drag counts as zero.
            body.setLinearVelocity(body.getLinearVelocity() * lf / (1.0f + std::max(rb.drag, 0.0f) * dt));
            body.setAngularVelocity(body.getAngularVelocity() * af /
                                    (1.0f + std::max(rb.angularDrag, 0.0f) * dt));
        }
        // Taken before the solver runs, because contacts alter the velocity and the approach speed
        // could not be recovered afterwards.
        s.preStepVelocity = gl(body.getLinearVelocity());
    }
    // Wheels are counted per body before any is simulated, so each one gets the full total: four
    // wheels on one body all receive 4.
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
    // Zero substeps makes Bullet take a single step of dt instead of splitting or accumulating
    // time. Wheel forces must be applied before this call to count in this step.
    dyn.stepSimulation(dt, 0);
    writeBack();
}

// Copies simulated poses to the transforms, and records each so that syncPoses() can recognise it.
void Physics::Impl::writeBack() {
    for (auto& up : bodies) {
        BodyState& s = *up;
        if (!s.inWorld) continue;
        Rigidbody& rb = *s.rb;
        // A kinematic body's transform is input, so it is written only when a move was requested.
        // Then it takes the pose the step used, and the request is cleared.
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
        // An exact match means nothing moved; skipping the write avoids needless transform
        // changes.
        if (s.hasWritten && p == s.writtenPos && q == s.writtenRot) continue;
        rb.transform().setPositionAndRotation(p, q);
        s.writtenPos = p;
        s.writtenRot = q;
        s.hasWritten = true;
    }
}

// gravity_ is declared before impl_ and so is already set when the Impl constructor reads it; that
// member order must stay.
Physics::Physics(World& world) : world_(world), impl_(std::make_unique<Impl>(*this, world)) {}
Physics::~Physics() = default;

Physics& physics(World& world) {
    if (auto* p = world.service<Physics>()) return *p;
    return world.setService(std::make_unique<Physics>(world));
}

LayerNames& layers(World& world) {
    return world.store<LayerNames>();
}

// Null when nothing was hit.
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

// Also compares mesh lists, so direct edits to them count too, not just changes reported by
// setters.
void Physics::syncTransforms() {
    impl_->sync(true);
}

// Registering twice is harmless. Nothing reaches the Bullet world yet; that waits for the next
// sync.
void Physics::addCollider(Collider& c) {
    if (c.body_) return;
    if (c.shape().kind == ColliderShape::Kind::None) return; // wheels register through addWheel
    auto b = std::make_unique<ColliderBody>();
    b->collider = &c;
    b->owner = &c.sceneObject();
    // Keeps the registration order, which the position in the list loses once removeCollider()
    // swaps entries.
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
    // Saved first, because unplace() clears the link. The rebuild cannot wait for a sync: the
    // shape is freed below while Bullet's compound would still point to it.
    BodyState* owner = b->compound;
    impl_->unplace(*b);
    if (owner) impl_->rebuildCompound(*owner); // so queries never meet its shape again
    // Nulled so that the next sync does not follow a pointer to a freed entry.
    std::replace(impl_->pendingShapes.begin(), impl_->pendingShapes.end(), b,
                 static_cast<ColliderBody*>(nullptr));
    auto& v = impl_->colliders;
    std::size_t i = b->index;
    // Removes in constant time by swapping with the last entry, whose index must then be
    // corrected. With four entries, removing index 1 moves entry 3 into its place.
    if (i + 1 != v.size()) {
        std::swap(v[i], v.back());
        v[i]->index = i;
    }
    v.pop_back();
    c.body_ = nullptr;
}

// The dirty flag doubles as a guard against queueing twice: changing radius and then height leaves
// one entry.
void Physics::colliderShapeChanged(Collider& c) {
    if (!c.body_ || c.body_->shapeDirty) return;
    c.body_->shapeDirty = true;
    impl_->pendingShapes.push_back(c.body_);
}

// Unplaced right away, so place() cannot skip it and picks compound or standalone from the new
// role.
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
    // Velocities set before registration, or saved by removeRigidbody(), carry over, so removing
    // and re-adding a body keeps its motion.
    s->body->setLinearVelocity(bt(rb.pendingVelocity_));
    s->body->setAngularVelocity(bt(rb.pendingAngular_));
    // The starting pose counts as already written, so the first sync does not treat it as a
    // teleport.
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
    // Covers compound children and also triggers, which are linked through attached alone. All
    // links are cleared because the state they point to is freed below.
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
    // Lets the next place() find these colliders another body further up, or make them standalone.
    impl_->structureDirty = true;
}

// Adding a wheel twice has no effect, so its forces are not applied twice in a step.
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

// Runs after the step has written its poses back; events are collected before the first one is
// sent.
void Physics::onAfterFixedStep(World&) {
    impl_->collectEvents();
    impl_->dispatch();
}

} // namespace engine
