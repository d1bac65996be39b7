#pragma once
// The one countdown of a module scene: counts whole seconds on physics steps, shows minutes and
// seconds and an emptying bar on the platform's panel, and runs its one-shot subscribers at the end.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "interaction/locomotion/LocomotionHooks.h"

#include <chrono>
#include <string>

namespace engine {
class Image;
class SceneObject;
class Text;
class TextMesh;
template <class T> class TypeBuilder;
} // namespace engine

class MultiplatformSetup;

class ScenarioTimer : public engine::Component, public PhaseTimerControl {
public:
    // One-shot: run and emptied when the countdown reaches its end; emptied by StopTimer too.
    engine::CallbackList<> TimerComplete;
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    engine::Ref<engine::SceneObject> OVRTimerPanel;
    engine::Ref<engine::SceneObject> CarboardTimerPanel;
    engine::Ref<engine::SceneObject> WebGLTimerPanel;
    engine::Ref<engine::Text> WebGLText;
    engine::Ref<engine::TextMesh> timeText;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::SceneObject> timerPanel;
    int timeLeft = 0;
    int timerLength = 0;
    int counter = 0;
    std::chrono::seconds timeSpan{0};
    float normalizedDisplayTime = 0.0f;
    float timePassed = 0.0f;
    bool isCounting = false;

    void StartTimer(int duration);
    void StopTimer();
    void PauseTimer() override;
    void ResumeTimer() override;
    void SetTimerPanel(bool active);

    // "{0:D1}:{1:D2}" of a time span: the minutes within the hour and the seconds.
    static std::string FormatTime(std::chrono::seconds span);

    static void describe(engine::TypeBuilder<ScenarioTimer>& t);

protected:
    void start() override;
    void fixedUpdate() override;

private:
    void setLabel(const std::string& text);
    void setFill(float amount);
};
