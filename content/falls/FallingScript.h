#pragma once
// The unprotected fall: a body entering the fall trigger makes the weak planks give way; the trainee
// rides the falling block down, the screen cuts to black, the impact sounds and the trainee stands
// before the finish panel. Chooses the platform's rig at start, which the harness copies.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>

namespace engine {
template <class T> class TypeBuilder;
class AudioClip;
class AudioSource;
class Collider;
class SceneObject;
} // namespace engine
namespace Veyrig {
class LaserPointer;
}

class DynamicScenarioBuilder;
class Fader;
class MultiplatformSetup;
class NavigationController;

class FallingScript : public engine::Component {
public:
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    engine::Ref<engine::SceneObject> multiplatformCharacterParent;
    engine::Ref<engine::SceneObject> warpPointsParent;
    engine::Ref<engine::SceneObject> OVRController;
    engine::Ref<engine::SceneObject> OVRCamera;
    engine::Ref<engine::SceneObject> cardboardController;
    engine::Ref<engine::SceneObject> cardboardCamera;
    engine::Ref<engine::SceneObject> webGLController;
    engine::Ref<engine::SceneObject> webGLCamera;
    std::shared_ptr<engine::AudioClip> hitGround;
    engine::Ref<engine::SceneObject> fallingCube;
    engine::Ref<engine::SceneObject> teleportLocation;
    engine::Ref<engine::SceneObject> FinishPanel;
    engine::Ref<engine::SceneObject> fallingPlanks;
    engine::Ref<engine::AudioSource> planksAudio;
    engine::Ref<Veyrig::LaserPointer> laserPointer;
    bool warpMovementEnabled = false;
    engine::Ref<DynamicScenarioBuilder> DSB;
    engine::Ref<engine::AudioSource> playerAudio;
    engine::Ref<Fader> fader;
    engine::Ref<engine::SceneObject> playerController;
    engine::Ref<engine::SceneObject> playerCamera;
    engine::Ref<NavigationController> navController;
    bool hasFallen = false;

    void WarpMovementSwitch();
    engine::Routine FallSequence();

    // Moves the rig so that its camera stands at the location, shows the panel and turns the rig
    // about the camera's vertical line to face it; returns the turn the view still misses (degrees).
    static float PlaceAtEnd(engine::SceneObject& rig, engine::SceneObject& camera,
                            engine::SceneObject& location, engine::SceneObject& panel);
    // Turns the rig about the camera's vertical line, so that the view faces where the rig does.
    static void TurnView(engine::SceneObject& rig, engine::SceneObject& camera, float missingDegrees);

    static void describe(engine::TypeBuilder<FallingScript>& t);

protected:
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void chooseRig();
};
