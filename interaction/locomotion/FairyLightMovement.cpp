/*
 * Pushes a rigidbody with a fresh random force on every update, halves its velocity when it gets
 * too fast, and adds a pull toward a target while targeting is set. That flag is raised from
 * outside, as MovementCompleteScript does, and the jitter carries on during the pull. Entering a
 * goal trigger moves the object to ReturnTo without clearing the flag, so a targeted light sets
 * off again from there.
 */
#include "interaction/locomotion/FairyLightMovement.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <glm/glm.hpp>

namespace {
constexpr int kLeastPush = -5;
constexpr int kMostPush = 5;

// The tag may sit on the collider's own object or on the body it is attached to, so a goal made of
// several child colliders needs it only on the body's object.
bool taggedGoal(engine::Collider& c) {
    if (c.sceneObject().compareTag("Goal")) return true;
    engine::Rigidbody* body = c.attachedRigidbody();
    return body && body->sceneObject().compareTag("Goal");
}
} // namespace

void FairyLightMovement::describe(engine::TypeBuilder<FairyLightMovement>& t) {
    t.base<engine::Component>();
    t.field("fairyLight", &FairyLightMovement::fairyLight);
    t.field("targetLocation", &FairyLightMovement::targetLocation);
    t.field("x", &FairyLightMovement::x);
    t.field("y", &FairyLightMovement::y);
    t.field("z", &FairyLightMovement::z);
    t.field("speed", &FairyLightMovement::speed);
    t.field("maxSpeed", &FairyLightMovement::maxSpeed);
    t.field("targeting", &FairyLightMovement::targeting);
    t.field("ReturnTo", &FairyLightMovement::ReturnTo);
}

void FairyLightMovement::validate(engine::Validation& v) {
    if (!getComponent<engine::Rigidbody>()) v.fail("fairyLight", "needs a Rigidbody on the same object");
}

void FairyLightMovement::start() {
    fairyLight = &sceneObject();
}

void FairyLightMovement::update() {
    auto* body = getComponent<engine::Rigidbody>();
    if (!body) return;
    auto& random = world().random();
    x = speed * static_cast<float>(random.range(kLeastPush, kMostPush + 1));
    y = speed * static_cast<float>(random.range(kLeastPush, kMostPush + 1));
    z = speed * static_cast<float>(random.range(kLeastPush, kMostPush + 1));
    body->addForce({x, y, z});
    const glm::vec3 v = body->velocity();
    const auto beyond = [this](float c) { return c > maxSpeed || c < -maxSpeed; };
    // One axis over the limit is enough, but the whole vector is halved, which keeps the
    // direction: with maxSpeed 2, (3, 1, 0) becomes (1.5, 0.5, 0).
    if (beyond(v.x) || beyond(v.y) || beyond(v.z)) body->setVelocity(v * 0.5f);
    if (targeting && targetLocation) {
        const glm::vec3 toTarget = targetLocation->transform().position() - transform().position();
        const float length = glm::length(toTarget);
        // Dividing by the length gives a pull of strength 1 at any distance; at zero length there
        // is no direction to divide out, so no force is added.
        if (length > 0.0f) body->addForce(toTarget / length);
    }
}

void FairyLightMovement::onTriggerEnter(engine::Collider& other) {
    if (!taggedGoal(other) || !ReturnTo) return;
    // Moving the transform teleports the body; its velocity stays as it was.
    transform().setPosition(ReturnTo->transform().position());
}
