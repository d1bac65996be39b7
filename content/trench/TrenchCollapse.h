#pragma once
// The cave-in of an unprotected trench: the trainee is faded into the trench, and after a delay (or
// when the walking rig's body enters the collapse trigger) dust, sounds and loose rocks fill it, a
// smoke screen covers the view, the screen fades out and scene events carry the scenario on.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class AudioSource;
class Collider;
class Rigidbody;
class SceneObject;
class Transform;
} // namespace engine

class DynamicScenarioBuilder;
class ScenarioController;

class TrenchCollapse : public engine::Component {
public:
    // The trainee's head (the scenario's player position, taken at start); its parent is the rig.
    engine::Ref<engine::SceneObject> m_Player;
    engine::Ref<engine::SceneObject> collapsePosition;
    engine::Ref<engine::SceneObject> postCollapsePosition;
    engine::Ref<engine::SceneObject> collapseAudiosParent;
    engine::Ref<engine::SceneObject> dustParticlesParent;
    engine::Ref<engine::SceneObject> cameraSmokeScreen;
    engine::Ref<DynamicScenarioBuilder> Player_m;
    std::vector<engine::Ref<engine::Rigidbody>> rocks;
    std::vector<engine::Ref<engine::Collider>> rockColliders;
    float collapseTriggerTime = 3.0f;
    float cameraSmokeScreenTime = 1.0f;
    float cameraShakeDuration = 3.0f;
    int timeUntilTrenchCollapse = 10;
    engine::Ref<ScenarioController> scenarioController;
    engine::SceneEvent<> StartCollapse;
    engine::SceneEvent<> CollapseComplete;

    void SetTrenchCollapsible();
    void SetPlayerPosition();
    void OnCollapseComplete();
    void EnableCollapseDynamics(bool value);
    engine::Routine DelayedCollapse();
    engine::Routine CollapseSequence();
    bool collapsing() const { return collapse_.running(); }

    static void describe(engine::TypeBuilder<TrenchCollapse>& t);

protected:
    void awake() override;
    void start() override;
    void validate(engine::Validation& v) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void startCollapse();
    void showEffects(bool on);
    engine::RoutineHandle delayed_;
    engine::RoutineHandle collapse_;
};

// The short cave-in: fade, drop the trainee into the trench, play the collapse and jump the scenario
// to its phase 6.
class NewTrenchCollapse : public engine::Component {
public:
    std::vector<engine::Ref<engine::Rigidbody>> rocks;
    engine::Ref<engine::SceneObject> trenchTeleport;
    engine::Ref<engine::SceneObject> smokeParent;
    std::vector<engine::Ref<engine::AudioSource>> trenchSounds;
    engine::Ref<DynamicScenarioBuilder> DSB;

    void StartCollapse();
    engine::Routine ShortCollapse();

    static void describe(engine::TypeBuilder<NewTrenchCollapse>& t);

protected:
    void awake() override;
    void validate(engine::Validation& v) override;
};
