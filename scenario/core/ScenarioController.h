#pragma once
// The scenario context of a module scene: the platform's fader, step label and head, the scene's
// timer, warp controller, selection radial and feedback sounds, and the scene's start event.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "interaction/locomotion/LocomotionHooks.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
class AudioClip;
class AudioSource;
class Button;
class Camera;
class SceneObject;
class Text;
class Transform;
} // namespace engine

class ButtonBehavior;
class Fader;
class MultiplatformSetup;
class ScenarioTimer;
class SelectionRadial;
class WarpController;

class ScenarioController : public engine::Component, public UIParentSource {
public:
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    engine::Ref<engine::SceneObject> multiplatformPlayerController;
    engine::Ref<ScenarioTimer> scenarioTimer;
    engine::Ref<engine::SceneObject> adaSettingsPanel;
    engine::Ref<engine::Button> webglCCButtonOn;
    engine::Ref<engine::Button> webglCCButtonOff;
    engine::Ref<engine::Button> CCButtonOn;
    engine::Ref<engine::Button> CCButtonOff;
    engine::Ref<SelectionRadial> sRadial;
    engine::Ref<Fader> fader;
    engine::Ref<Fader> OVRFader;
    engine::Ref<Fader> cardboardFader;
    engine::Ref<Fader> webGLFader;
    engine::Ref<WarpController> warpController;
    // The trainee's head; set by the rig wiring when the scene is created.
    engine::Ref<engine::SceneObject> uIParent;
    engine::Ref<engine::SceneObject> gearUIParent;
    engine::Ref<engine::Camera> m_EventCamera;
    glm::vec3 startPosition{0.0f};
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> correctSound;
    std::shared_ptr<engine::AudioClip> tickSound;
    engine::Ref<engine::Text> OVRStepText;
    engine::Ref<engine::Text> CarboardStepText;
    engine::Ref<engine::Text> webGLStepText;
    // The step label in use; none in the browser build, which shows webGLStepText instead.
    engine::Ref<engine::Text> stepText;
    engine::Color defaultButtonColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_UseTrackToMenu = true;
    engine::SceneEvent<> StartScenario;

    engine::SceneObject* GetUIParent() override { return uIParent.get(); }
    void SetUIParent(engine::Ref<engine::SceneObject> uiTransform);
    void PlaySound(std::shared_ptr<engine::AudioClip> clip);
    void SetFlippedUI();
    void FadeOutAndIn();
    void FadeAndLoadLevel(std::string level);
    void SetSelectionRadial(engine::Ref<ButtonBehavior> buttonBehavior);
    void ChangePhaseAfterDelay(float timeToWait);
    void SetStepText(std::string text);

    static void describe(engine::TypeBuilder<ScenarioController>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine changePhaseAfterDelay(float timeToWait);
    std::string platformId() const;
};
