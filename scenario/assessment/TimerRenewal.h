#pragma once
// The more-time panel of timed phases: when time runs out the trainee may add 30 or 60 seconds or
// finish. MoveTimerToView keeps the timer's own panel in view; TimerPanelMovement is a second,
// inert mover of that panel.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Button;
class Camera;
class Canvas;
class SceneObject;
} // namespace engine

class PhaseHost;
class ScenarioController;

class TimerRenewal : public engine::Component {
public:
    engine::Ref<ScenarioController> scenarioController;
    engine::Ref<PhaseHost> DynamicScript;
    engine::Ref<engine::SceneObject> renewTimerCanvas;
    engine::Ref<engine::SceneObject> SS_renewTimerCanvas;
    engine::Ref<engine::Button> plus30Button;
    engine::Ref<engine::Button> SS_plus30Button;
    engine::Ref<engine::Button> plus60Button;
    engine::Ref<engine::Button> SS_plus60Button;
    engine::Ref<engine::Button> finishButton;
    engine::Ref<engine::Button> SS_finishButton;
    engine::Ref<engine::Canvas> worldCanvas;
    bool isWebGL = false;
    engine::SceneEvent<> TimerComplete;
    engine::SceneEvent<> TimerReset;
    engine::SceneEvent<> TerminateTimer;

    void PromptRenewal();
    void ResetTimer(int time);
    void ResetRenewTimerCanvas();

    static void describe(engine::TypeBuilder<TimerRenewal>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    void wire(engine::Button* button, int seconds);

    // Buttons already given their hover colours: the adapter's hover lists only grow.
    std::vector<engine::Ref<engine::Button>> tinted_;
};

class MoveTimerToView : public engine::Component {
public:
    engine::Ref<engine::SceneObject> mainCam;
    engine::Ref<engine::SceneObject> timerPanelHolder;
    engine::Ref<engine::SceneObject> timerPanel;
    float waitBeforeFadeOut = 1.0f;
    float waitBeforeFadeIn = 1.5f;
    float FOVOut = 60.0f;
    float FOVIn = 10.0f;
    float timerPanelOffset = 0.0f;
    bool checkingRotation = false;
    bool comparingFrames = false;
    float finalRot = 0.0f;
    float currentFrameRot = 0.0f;
    float startFrameRot = 5000.0f;
    float mainCamRot = 0.0f;
    float panelRotY = 0.0f;

    // Wraps into [0, range): adds or subtracts whole ranges.
    static float Wrap(float value, float range);
    // The angle between two yaws, 0 to 180.
    static float YawDistance(float a, float b);

    static void describe(engine::TypeBuilder<MoveTimerToView>& t);

protected:
    void onEnable() override;
    void update() override;

private:
    engine::Routine lookAwayCheck();
    engine::Routine steadinessCheck();
    void playState(const char* state);
};

class TimerPanelMovement : public engine::Component {
public:
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::SceneObject> timerPanelCanvas;
    engine::Ref<engine::SceneObject> startPoint;
    float speed = 1.0f;
    bool isMoving = false;
    bool outOfView = false;
    float startTime = 0.0f;
    float distance = 0.0f;
    engine::Ref<engine::SceneObject> cameraPos;

    static void describe(engine::TypeBuilder<TimerPanelMovement>& t);

protected:
    void start() override;
};
