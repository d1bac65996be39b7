#pragma once
// The desktop and browser camera: drag-look with the left mouse button like a hand-held panorama,
// clicks on the object under the pointer, and keyboard look and selection with a screen ring.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "interaction/cameras/CameraHooks.h"
#include "interaction/locomotion/ScriptHooks.h"
#include "platform/platform_setup/PlatformHooks.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
template <class T> class TypeBuilder;
class CanvasGroup;
class Canvas;
class LineRenderer;
class SceneObject;
class Transform;
} // namespace engine
namespace Ostrel::VRKeyboard {
class VRKeyboardButton;
}

class MultiplatformSetup;
class RingAnimationController;

namespace Veyrig {

class LaserPointerInteraction;

class StreetViewCamera : public engine::Component, public PointerClickTarget, public DesktopLook {
public:
    float speed = 3.5f; // degrees per unit of mouse axis
    float X = 0.0f;
    float Y = 0.0f;
    bool lookingUp = false;
    bool lookingDown = false;
    bool clampVerticalRotation = true;
    bool smooth = false;
    float smoothTime = 5.0f;
    float minimumX = -90.0f;
    float maximumX = 90.0f;
    engine::Ref<engine::CanvasGroup> warpLocations;
    engine::Ref<engine::CanvasGroup> topDownUI;
    engine::Ref<engine::CanvasGroup> perspUI;
    engine::Ref<engine::CanvasGroup> uiSpriteDisplay;
    engine::Ref<MultiplatformSetup> m_MultiplatformSetup;
    bool firstTime = true;
    float timer = 0.0f;
    glm::quat m_CharacterTargetRot{1, 0, 0, 0};
    glm::quat m_CameraTargetRot{1, 0, 0, 0};
    engine::Ref<engine::LineRenderer> lineRenderer;
    // The keyboard ring: an overlay element, so its position is in screen pixels.
    engine::Ref<engine::SceneObject> reticle;
    float reticleScale = 0.0f;
    engine::Ref<engine::Canvas> reticleCanvas;
    engine::Color colorOff{0.5f, 0.5f, 0.5f, 0.5f};
    engine::Color colorOn{0.0f, 1.0f, 0.0f, 0.5f};
    engine::Ref<engine::SceneObject> cameraTransform;
    engine::Ref<Ostrel::VRKeyboard::VRKeyboardButton> keyButton;
    bool objectPointerIsClicked = false;
    bool hitPointedObject = false;
    bool hazardSelection = false;
    engine::Ref<RingAnimationController> ringAnimator;
    bool keyboardControlsActive = false;
    float maxDistance = 20.0f;
    int ignoredLayers = 0;
    engine::Ref<engine::SceneObject> pointedObject;
    engine::Ref<LaserPointerInteraction> m_CurrentInteractibleLaser;
    engine::Ref<LaserPointerInteraction> m_LastInteractibleLaser;
    engine::Ref<ObjectPopup> lastObjectHighlight;
    float defaultSpeed = -1.0f; // -1: not taken yet

    void SetSpeed(float newSpeed) { speed = newSpeed; }
    void SetDefaultSpeed() { speed = defaultSpeed; }
    // The floor-plan view's prompt hands the looking back through this.
    void SetLookEnabled(bool on) override { setEnabled(on); }
    // The platform's click event for this camera (virtual so the relay's tests can count it).
    void SetObjectPointerClicked() override;
    void Click();
    void LookRotation(engine::Transform& character, engine::Transform& camera);
    void KeyLookRotation(engine::Transform& character, engine::Transform& camera, float rotation);
    void LookUpDown(engine::Transform& character, engine::Transform& camera, float rotation);
    LaserPointerInteraction* CurrentInteractibleLaser() const { return m_CurrentInteractibleLaser.get(); }

    static void describe(engine::TypeBuilder<StreetViewCamera>& t);

protected:
    void start() override;
    void update() override;
    void validate(engine::Validation& v) override;

private:
    struct Pick {
        bool hit = false;
        engine::SceneObject* hitObject = nullptr;
        LaserPointerInteraction* marker = nullptr;
    };
    Pick pick(const glm::vec2& screenPoint);
    void keyboardRingPass();
    void keyboardViewPass();
    void mousePass();
    void askForClick();
    bool pointerOverUI() const;
    void rereadTargets(engine::Transform& character, engine::Transform& camera);
    engine::Routine clickSequence();

    // The object the press picked: a click needs the release on the same one.
    engine::Ref<engine::SceneObject> m_PressedObject;
    // A press that the UI event system took is its click; the camera adds none.
    bool m_PressOverUI = false;
};

} // namespace Veyrig
