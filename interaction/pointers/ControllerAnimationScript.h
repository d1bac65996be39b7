#pragma once
// The controller tutorial before a module: picks the controller model of the platform, highlights
// and animates its trigger, A and home buttons when the tutorial's scene events ask, switches on the
// follow-up tutorials, and at the end fades out and loads the module's scene.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

class MultiplatformSetup;

namespace engine {
class Animator;
class Material;
class MeshRenderer;
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class ControllerAnimationScript : public engine::Component {
public:
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    engine::Ref<engine::SceneObject> goController;
    engine::Ref<engine::SceneObject> questController;
    engine::Ref<engine::SceneObject> riftController;
    engine::Ref<engine::MeshRenderer> goTrigger;
    engine::Ref<engine::MeshRenderer> questTrigger;
    engine::Ref<engine::MeshRenderer> riftTrigger;
    engine::Ref<engine::MeshRenderer> goA;
    engine::Ref<engine::MeshRenderer> questA;
    engine::Ref<engine::MeshRenderer> riftA;
    engine::Ref<engine::MeshRenderer> goHome;
    engine::Ref<engine::MeshRenderer> questHome;
    engine::Ref<engine::MeshRenderer> riftHome;
    engine::Ref<engine::SceneObject> currentController;
    engine::Ref<engine::MeshRenderer> trigger;
    engine::Ref<engine::MeshRenderer> aButton;
    engine::Ref<engine::MeshRenderer> home;
    engine::Ref<engine::Animator> currentAnimator;
    engine::Ref<engine::Animator> containerAnimator;
    std::shared_ptr<engine::Material> normalMaterial;
    std::shared_ptr<engine::Material> selectedMaterial;
    std::shared_ptr<engine::Material> dontSelectMaterial;
    engine::Ref<engine::SceneObject> controllerStart;
    engine::Ref<engine::SceneObject> cardboardStart;
    engine::Ref<engine::SceneObject> triggerMovementTutorial;
    engine::Ref<engine::SceneObject> wayPointMovementTutorial;
    engine::Ref<engine::SceneObject> aTutorial;
    engine::Ref<engine::SceneObject> backButtonTutorial;
    bool usingTriggerMovement = false;

    void ShowTriggerButton();
    void ShowAButton();
    void ShowHomeButton();
    void Depart();
    void StartMovementTutorial();
    void StartTopButtonTutorial();
    void FinishTutorial();

    static void describe(engine::TypeBuilder<ControllerAnimationScript>& t);

protected:
    void start() override;

private:
    void Choose(const engine::Ref<engine::SceneObject>& model, const engine::Ref<engine::MeshRenderer>& t,
                const engine::Ref<engine::MeshRenderer>& a, const engine::Ref<engine::MeshRenderer>& h);
    void SelectButton(engine::MeshRenderer* toSelect);
    // Only a controller platform has the animators the Show operations drive.
    bool HasModel(const char* operation);
    void Animate(bool trigger, bool a, bool home, const char* containerTrigger);
    engine::Routine FinishSequence();

    engine::RoutineHandle finishing_;
};
