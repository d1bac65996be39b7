#pragma once
// Steps the assessment phases share: putting a panel before the trainee, refreshing a panel, and
// turning an examined object a quarter turn.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <optional>

namespace engine {
class Component;
class SceneObject;
class Transform;
} // namespace engine

enum class PhaseType : std::int32_t;

// Levels the panel to its yaw, fixes it under the world canvas, brings it to a height, and pushes
// it as pushIfNear does. height: the world height to take; none for the head's own height.
// Returns the distance pushIfNear measured; none without a head.
std::optional<float> placeBeforeTrainee(engine::SceneObject& panel, engine::Transform* worldCanvas,
                                        const engine::SceneObject* head,
                                        std::optional<float> height = std::nullopt);

// Pushes the panel one unit further along its facing, its roll levelled, when it is closer than 1.5
// to the head. Returns the distance to the head before the push; none without a head.
std::optional<float> pushIfNear(engine::SceneObject& panel, const engine::SceneObject* head);

// Every enabled component of the object runs its enable step again, as when the object is enabled,
// so components that gather visible children when enabled take in new ones.
void refreshPanel(engine::SceneObject* panel);

// The transform of a scene object or of a component's object; null for none.
template <class T> engine::Transform* transformOf(T* p) {
    return p ? &p->transform() : nullptr;
}

// Turns the object by degrees about its own vertical axis, spherically interpolated over duration
// seconds at the end of every frame; *rotating is true until the turn has reached its target.
engine::Routine turnAboutOwnUp(engine::Ref<engine::SceneObject> object, float degrees, float duration,
                               bool* rotating);

// Whether the scenario driver on the runner's object lists a phase of that kind: a runner's scene
// references only matter then.
bool driverHasPhase(const engine::Component& runner, PhaseType type);
