/*
 * Turns the owning object from its own update, either by a fixed spin or toward a scene object
 * that is looked up again each frame. The two that face a target hold still while their reference
 * is empty. The last three types only register themselves and their fields.
 */
#include "interaction/cameras/FacingBehaviours.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace {
// At 60 frames per second this makes 180 degrees a second, at 30 half that.
constexpr float kSpinPerFrame = -3.0f;
} // namespace

void RotationScript::describe(engine::TypeBuilder<RotationScript>& t) {
    t.base<engine::Component>();
}

void RotationScript::update() {
    transform().rotate({0, 0, 1}, kSpinPerFrame, engine::Space::Self);
}

void lookAt::describe(engine::TypeBuilder<lookAt>& t) {
    t.base<engine::Component>();
    t.field("player", &lookAt::player);
}

void lookAt::update() {
    if (auto* target = player.get()) transform().lookAt(target->transform());
}

void Billboard::describe(engine::TypeBuilder<Billboard>& t) {
    t.base<engine::Component>();
    t.field("characterController", &Billboard::characterController);
}

void Billboard::update() {
    engine::SceneObject* target = characterController.get();
    if (!target) return;
    const glm::vec3 at = target->transform().position();
    // With this object at height 2 and the target at (4, 7, 1), the point looked at is (4, 2, 1).
    transform().lookAt({at.x, transform().position().y, at.z});
}

void Billboard1::describe(engine::TypeBuilder<Billboard1>& t) {
    t.base<engine::Component>();
}

void RotationTracker::describe(engine::TypeBuilder<RotationTracker>& t) {
    t.base<engine::Component>();
    t.field("frameCount", &RotationTracker::frameCount);
}

void EditorLook::describe(engine::TypeBuilder<EditorLook>& t) {
    t.base<engine::Component>();
}
