#pragma once
// The ground area under a suspended or overhead load where debris can land: a frustum built below
// the object's box, optionally a trigger volume that reports tracked bodies entering and leaving it,
// rebuilt while the load moves. The scene's controller counts the violations with a grace period.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "interaction/pointers/CollidableObject.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class AudioSource;
class Collider;
class Material;
class SceneObject;
} // namespace engine

class DebrisZone : public engine::Component {
public:
    bool showZoneOnStart = true;
    bool doUpdateDebrisZone = false;
    bool doColliderDetection = false;
    std::shared_ptr<engine::Material> zoneMaterialDefault;
    std::shared_ptr<engine::Material> zoneMaterialViolation;
    std::shared_ptr<engine::Material> zoneMaterialActive;
    engine::Ref<engine::SceneObject> zone;
    glm::vec3 lastZonePosition{0.0f};
    engine::Ref<engine::AudioSource> zoneViolationAudioSource;
    ColliderEvent DebrisZoneEnter;
    ColliderEvent DebrisZoneExit;
    engine::CallbackList<DebrisZone*> ZoneEnter;
    engine::CallbackList<DebrisZone*> ZoneExit;
    bool continueToNextTrigger = true;

    // The physics layer named "DebrisZone"; -1 when the scene defines none.
    int DebrisZoneLayer() const;

    void GenerateDebrisZone();
    void TriggerEnter(engine::Collider* collider);
    void TriggerExit(engine::Collider* collider);
    void SetDebrisZoneMaterial(bool isClear);
    void PlayZoneViolationAudio();
    void SetContinueToNextTrigger(bool value);
    void TurnOffDebrisZone();

    static void describe(engine::TypeBuilder<DebrisZone>& t);

protected:
    void start() override;
    void fixedUpdate() override;
    void validate(engine::Validation& v) override;

private:
    // Takes the zone out of the physics at once (its destruction waits for the end of the frame), so
    // an old and a new trigger never overlap.
    void removeZone();
};

class DebrisZoneController : public engine::Component {
public:
    std::vector<engine::Ref<DebrisZone>> debrisZones;
    bool doFinalDebrisZoneTrigger = false;
    int violationsAllowed = 1;
    int violationsOccurred = 0;
    float timeAllowedBetweenViolations = 5.0f;
    engine::SceneEvent<> OnViolation;
    engine::SceneEvent<> OnTooManyViolations;
    engine::Ref<DebrisZone> zoneFromLastFrame;
    bool isBetweenViolations = false;

    void EnteredDebrisZone(engine::Ref<DebrisZone> zone);
    void ExitedDebrisZone(engine::Ref<DebrisZone> zone);
    void ResetElapsedTime();
    void RemoveLastDebrisZone();
    void StopLastZoneAudio();
    void ResetViolationCount(int value);
    void SetViolationsAllowed(int value);
    void SetAllDebrisZonesEnabled(bool value);

    static void describe(engine::TypeBuilder<DebrisZoneController>& t);

protected:
    void awake() override;
};
