#pragma once
// The handling of a ladder model before its inspection: quarter turns, tipping it up to show its
// shoes and back down, sliding it aside when the inspection is over, the opening of the ladder part
// of the scenario and a turn of the trainee's view.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T> class TypeBuilder;
class BoxCollider;
class CanvasGroup;
class SceneObject;
class Text;
class Transform;
} // namespace engine

class DynamicScenarioBuilder;
class Fader;

class LadderRotation : public engine::Component {
public:
    // Seconds of a quarter turn and of a tip; the slide aside takes two more.
    float animationTime = 1.0f;
    engine::Ref<engine::SceneObject> ladderUpTransform;
    engine::Ref<engine::SceneObject> ladderDownTransform;
    engine::Ref<engine::SceneObject> ladderRightTransform;
    engine::Ref<engine::SceneObject> rotationButtonsParent;
    engine::Ref<engine::SceneObject> SS_RotationButtons;
    engine::Ref<engine::SceneObject> leftRightButtonsParent;
    engine::Ref<engine::SceneObject> leftCollider;
    engine::Ref<engine::SceneObject> rightCollider;
    engine::Ref<engine::SceneObject> frontCollider;
    engine::Ref<engine::SceneObject> backCollider;
    bool isSideways = false;
    engine::Ref<engine::BoxCollider> rotationButtonCollider;
    engine::Ref<engine::Text> buttonText;
    engine::Ref<engine::Text> SS_buttonText;
    engine::Ref<engine::SceneObject> checkList;
    engine::Ref<engine::CanvasGroup> buttonsCanvasGroup;
    engine::Ref<DynamicScenarioBuilder> DSB;
    engine::Ref<engine::SceneObject> ladderTransform;
    engine::Ref<Fader> fader;
    bool currentlyRotating = false;
    bool currentlyRotatedUp = false;

    void StartRotateRight();
    void StartRotateLeft();
    void RotateUpOrDown();
    void ToggleObject(engine::Ref<engine::SceneObject> obj);
    void StartMoveLadderToRight();
    void StartLadderScenario();
    void CameraRotate(float rotationAmount);

    engine::Routine RotateLadder(float degrees, bool swapColliders, bool waitFirst);
    engine::Routine RotateUp();
    engine::Routine RotateDown();
    engine::Routine MoveLadderToRight();
    engine::Routine LadderScenario();
    engine::Routine RotateCamera(float rotationAmount);

    static void describe(engine::TypeBuilder<LadderRotation>& t);

protected:
    void awake() override;
    void validate(engine::Validation& v) override;

private:
    // Eases towards the marker while the turn buttons fade to the given alpha; the label follows.
    engine::Routine tip(engine::Ref<engine::SceneObject> target, float toAlpha, const char* label);
    void swapSideColliders();
    void showSideColliders(bool frontBack, bool leftRight);
    Fader* sceneFader();
    bool isBrowser() const;
};
