#pragma once
// Fall protection beside the fall script: the trainee picks an anchor for the harness rope (which also
// readies the fall sound on the rig's audio source), and the end sequence places the trainee before
// the finish panel. Uses the rig the fall script chose.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>

namespace engine {
template <class T> class TypeBuilder;
class AudioClip;
class AudioSource;
class SceneObject;
} // namespace engine

class FallingScript;
class Fader;
class MultiplatformSetup;
class NavigationController;

class HarnessScript : public engine::Component {
public:
    engine::Ref<engine::SceneObject> hookPanel;
    engine::Ref<engine::SceneObject> choicePanel;
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    engine::Ref<engine::SceneObject> cardboardHookPoint;
    engine::Ref<engine::SceneObject> OVRHookPoint;
    engine::Ref<engine::SceneObject> webGLHookpoint;
    engine::Ref<engine::SceneObject> finishPanel;
    engine::Ref<FallingScript> fallingScript;
    std::shared_ptr<engine::AudioClip> fallingAudio;
    engine::Ref<engine::AudioSource> playerAudio;
    engine::Ref<engine::SceneObject> teleportLocation;
    engine::Ref<engine::SceneObject> playerController;
    engine::Ref<engine::SceneObject> playerCamera;
    // The harness hook of the current platform's rig; scenes may end a rope there.
    engine::Ref<engine::SceneObject> playerHookPoint;
    engine::Ref<Fader> fader;
    engine::Ref<NavigationController> navController;

    void StartFadeAndSpawnRope(engine::Ref<engine::SceneObject> point);
    void StartFadeAndTeleportToEnd();
    engine::Routine FadeAndSpawnRope(engine::Ref<engine::SceneObject> point);
    engine::Routine FadeAndTeleportToEnd();

    static void describe(engine::TypeBuilder<HarnessScript>& t);

protected:
    void awake() override;
    // After every awake, so the fall script has chosen its rig.
    void start() override;
    void validate(engine::Validation& v) override;

private:
    void allowWalking(bool on);
};
