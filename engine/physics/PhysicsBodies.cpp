/*
 * Reads and drives the Bullet objects behind colliders and rigid bodies. While a rigid body has no
 * state_, its velocities wait in pending fields, its pose comes from the transform, and forces are
 * dropped. Once state_ exists, setters and forces act on the Bullet body and then wake it, and
 * kinematic bodies ignore forces. movePosition and moveRotation only record a target here.
 */
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

using namespace detail;

// A placed collider answers from the cached pointer. Otherwise the body is looked up anew, except
// that an inactive collider without body_ gets null at once.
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
    // A child of a compound has no world pose of its own, so it is composed: a body at (10,0,0)
    // without rotation and a child at (0,2,0) give (10,2,0).
    btTransform x = body_->compound ? body_->compound->body->getWorldTransform() * body_->childLocal
                    : body_->object ? body_->object->getWorldTransform()
                                    : btTransform::getIdentity();
    btVector3 lo, hi;
    body_->shape->getAabb(x, lo, hi);
    out.center = gl((lo + hi) * 0.5f);
    // Extents are half sizes: lo (1,0,0) and hi (3,4,2) give centre (2,2,1) and extents (1,2,1).
    out.extents = gl((hi - lo) * 0.5f);
    return out;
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
    // Bullet does not integrate a sleeping body, so without this the new velocity would have no
    // visible effect.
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
    // The floor keeps force / m finite when mass is zero.
    float m = std::max(mass, 1e-6f);
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(bt(force));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass when it steps, so the factor cancels: acceleration 3 at mass
        // 4 is applied as force 12.
        b.applyCentralForce(bt(force * m));
        break;
    case ForceMode::Impulse:
        // Takes effect at once, not at the next step: impulse 6 at mass 2 adds 3. An axis whose
        // linear factor is 0 keeps its velocity.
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
    // Bullet expects the lever arm from the body's origin, in world axes, not a world point.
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
        // The mass cancels for the linear part only; the spin gained still depends on the inertia.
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
    // The denominator is the inverse of the effective mass. A push through the centre of a mass 2
    // body gives 0.5, hence 2; off centre the rotation adds to it and the result drops.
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
