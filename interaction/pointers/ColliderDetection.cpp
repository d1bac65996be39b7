/*
 * Reports colliders that enter or leave this object's zone, passing on the other collider, but
 * only if its object carries a CollidableObject. Waking prepares the body and trigger that such
 * contacts depend on, and destruction raises an event of its own.
 */
#include "interaction/pointers/ColliderDetection.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {
bool carriesRelay(engine::Collider& c) {
    return c.sceneObject().getComponent<CollidableObject>() != nullptr;
}
} // namespace

void ColliderDetection::awake() {
    // A zone without a body would meet only other bodies' triggers: it gets a kinematic one.
    auto* body = getComponent<engine::Rigidbody>();
    if (!body) body = &addComponent<engine::Rigidbody>();
    // Applied to a body authored in the scene as well, so that neither gravity nor collisions move
    // the zone.
    body->isKinematic = true;
    body->useGravity = false;
    // Without a collider on the object this step is skipped.
    if (auto* c = getComponent<engine::Collider>()) c->setTrigger(true);
}

void ColliderDetection::onTriggerEnter(engine::Collider& other) {
    if (carriesRelay(other)) TriggerEnter.invoke(&other);
}

void ColliderDetection::onTriggerExit(engine::Collider& other) {
    if (carriesRelay(other)) TriggerExit.invoke(&other);
}

void ColliderDetection::onDestroy() {
    AtDestroy.invoke();
}

void ColliderDetection::describe(engine::TypeBuilder<ColliderDetection>& t) {
    t.base<engine::Component>();
    t.field("TriggerEnter", &ColliderDetection::TriggerEnter);
    t.field("TriggerExit", &ColliderDetection::TriggerExit);
}
