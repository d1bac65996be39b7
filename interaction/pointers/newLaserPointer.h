/*
 * Declares a laser whose per-frame work runs in update and whose click arrives through separate
 * calls. The references to scene objects can turn out empty, so the methods test them before use.
 */
#pragma once
// The simpler laser: it draws its beam every frame but points, selects and places its reticle only
// while the platform's submit input is held.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class MultiplatformSetup;

namespace engine {
class LineRenderer;
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

namespace Veyrig {

class LaserPointerInteraction;

class newLaserPointer : public engine::Component {
public:
    engine::Ref<engine::SceneObject> reticle;
    // Overwritten at start with the reticle's own x scale when a reticle is set.
    float reticleScale = 0.0f;
    float maxDistance = 20.0f;
    // A bit mask of layers the ray passes through, not a layer number.
    int ignoredLayers = 0;
    bool displayLineRenderer = true;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<MultiplatformSetup> m_MultiplatformSetup;
    // True from SetObjectPointerClicked until the end of that frame.
    bool objectPointerIsClicked = false;
    bool hazardSelection = false;
    engine::Color colorOff{0.5f, 0.5f, 0.5f, 0.5f};
    engine::Color colorOn{0.0f, 1.0f, 0.0f, 0.5f};

    // Takes a reference and not a raw pointer, so the routine can check the target when it runs.
    engine::Routine SendNewSubmitEvent(engine::Ref<engine::SceneObject> pointed);
    void SetObjectPointerClicked();
    void Click();
    void HazardSelectionToggle() { hazardSelection = !hazardSelection; }

    engine::SceneObject* pointedObject() const { return m_PointedObject.get(); }
    LaserPointerInteraction* CurrentInteractibleLaser() const { return m_CurrentInteractibleLaser.get(); }

    static void describe(engine::TypeBuilder<newLaserPointer>& t);

protected:
    void start() override;
    void update() override;
    void validate(engine::Validation& v) override;

private:
    void SetColors(const engine::Color& c);

    // The object struck most recently while the input was held; a miss does not clear it.
    engine::Ref<engine::SceneObject> m_PointedObject;
    engine::Ref<LaserPointerInteraction> m_CurrentInteractibleLaser;
    // The marker of the previous selection, compared with the new one to decide on over and out.
    engine::Ref<LaserPointerInteraction> m_LastInteractibleLaser;
};

} // namespace Veyrig
