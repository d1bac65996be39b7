#pragma once
// The controller laser: every frame a ray from the pointer, a short beam and a reticle near the hit,
// colours by whether the target is pointable, over/out and "Select" to pointable objects, and one
// platform click per press of the submit input. The click comes back through the platform's click
// relay as SetObjectPointerClicked and reaches the pointed object as the message "Click".
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "platform/platform_setup/PlatformHooks.h"

#include <string>

class MultiplatformSetup;
namespace Ostrel::VRKeyboard {
class VRKeyboardButton;
}

namespace engine {
class Canvas;
class LineRenderer;
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

namespace Veyrig {

class LaserPointerInteraction;

class LaserPointer : public engine::Component, public PointerClickTarget {
public:
    // Written to the log on each accepted press when not empty.
    std::string simpleTestMessage;
    engine::Ref<engine::SceneObject> reticle;
    float reticleScale = 0.0f;
    engine::Ref<engine::Canvas> reticleCanvas;
    float maxDistance = 20.0f;
    int ignoredLayers = 0;
    bool displayLineRenderer = true;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<MultiplatformSetup> m_MultiplatformSetup;
    engine::Ref<Ostrel::VRKeyboard::VRKeyboardButton> keyButton;
    engine::Color colorOff{0.5f, 0.5f, 0.5f, 0.5f};
    engine::Color colorOn{0.0f, 1.0f, 0.0f, 0.5f};
    bool triggerPressed = false;
    bool hazardSelection = false;
    bool inputAllowed = true;

    void RaycastAndCheckInput();
    // Virtual so that a rig can answer the relay's click its own way.
    void SetObjectPointerClicked() override;
    void Click();
    void HazardSelectionToggle() { hazardSelection = !hazardSelection; }

    engine::SceneObject* pointedObject() const { return m_PointedObject.get(); }
    LaserPointerInteraction* CurrentInteractibleLaser() const { return m_CurrentInteractibleLaser.get(); }

    static void describe(engine::TypeBuilder<LaserPointer>& t);

protected:
    void start() override;
    void update() override;

private:
    void LeaveLast();
    void ColorsOn();
    void ColorsOff();
    void SetBeam(const glm::vec3& from, const glm::vec3& to);
    void CheckSubmit();

    engine::Ref<engine::SceneObject> m_PointedObject;
    engine::Ref<LaserPointerInteraction> m_CurrentInteractibleLaser;
    engine::Ref<LaserPointerInteraction> m_LastInteractibleLaser;
};

// The beam's material (made when the renderer has none) takes the colour as "_TintColor"; the line's
// own colours follow so the drawn beam shows it too.
void tintBeam(engine::LineRenderer& line, const engine::Color& c);

} // namespace Veyrig
