/*
 * Runs a countdown on physics steps and shows it on the panel that suits the platform. The start
 * step picks the panel and finds its label and bar by child position; StartTimer then sets the
 * length and lets fixedUpdate work. Each step derives the seconds left from the time passed,
 * updates bar and label, and only then adds the step's time. Reaching the end runs the
 * subscribers, while StopTimer drops them without running them.
 */
#include "scenario/core/ScenarioTimer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <fmt/format.h>

namespace {

// The component of type T on child `first`, or on child `second` of that child; null when missing.
template <class T> T* onChild(engine::SceneObject* panel, int first, int second = -1) {
    // The default of -1 for second stops at the first child.
    engine::SceneObject* o = panel ? panel->child(first) : nullptr;
    if (o && second >= 0) o = o->child(second);
    return o ? o->getComponent<T>() : nullptr;
}

} // namespace

void ScenarioTimer::describe(engine::TypeBuilder<ScenarioTimer>& t) {
    t.base<engine::Component>();
    // TimerComplete is a run-time list: phases subscribe in code.
    t.field("multiplatformSetup", &ScenarioTimer::multiplatformSetup);
    t.field("OVRTimerPanel", &ScenarioTimer::OVRTimerPanel);
    t.field("CarboardTimerPanel", &ScenarioTimer::CarboardTimerPanel);
    t.field("WebGLTimerPanel", &ScenarioTimer::WebGLTimerPanel);
    t.field("WebGLText", &ScenarioTimer::WebGLText);
    t.field("timeText", &ScenarioTimer::timeText);
    t.field("progressBar", &ScenarioTimer::progressBar);
    t.field("timerPanel", &ScenarioTimer::timerPanel);
    t.field("timeLeft", &ScenarioTimer::timeLeft);
    t.field("timerLength", &ScenarioTimer::timerLength);
    t.field("counter", &ScenarioTimer::counter);
    // Exposed as a plain int of whole seconds, converted both ways.
    t.property<int>(
        "timeSpan", [](const ScenarioTimer& s) { return static_cast<int>(s.timeSpan.count()); },
        [](ScenarioTimer& s, int v) { s.timeSpan = std::chrono::seconds(v); });
    t.field("normalizedDisplayTime", &ScenarioTimer::normalizedDisplayTime);
    t.field("timePassed", &ScenarioTimer::timePassed);
    t.field("isCounting", &ScenarioTimer::isCounting);
    t.op("StartTimer", &ScenarioTimer::StartTimer);
    t.op("StopTimer", &ScenarioTimer::StopTimer);
    t.op("PauseTimer", &ScenarioTimer::PauseTimer);
    t.op("ResumeTimer", &ScenarioTimer::ResumeTimer);
    t.op("SetTimerPanel", &ScenarioTimer::SetTimerPanel);
}

void ScenarioTimer::start() {
    multiplatformSetup = world().findFirst<MultiplatformSetup>();
    const std::string id = platformId(world());
    if (isStereo(id)) {
        timerPanel = isPhoneViewer(id) ? CarboardTimerPanel : OVRTimerPanel;
        // The bar's image sits on child 1 and the label on that child's own child 1, so reordering
        // the panel's children breaks the lookup. The browser panel has the same layout under
        // child 0.
        timeText = onChild<engine::TextMesh>(timerPanel, 1, 1);
        progressBar = onChild<engine::Image>(timerPanel, 1);
    } else if (id == "WebGL") {
        timerPanel = WebGLTimerPanel;
        WebGLText = onChild<engine::Text>(timerPanel, 0, 1);
        progressBar = onChild<engine::Image>(timerPanel, 0);
    } else {
        // With no panel here the display calls find null and skip, while the countdown itself
        // still runs and completes.
        timeText.reset();
        progressBar.reset();
        timerPanel.reset();
    }
}

void ScenarioTimer::fixedUpdate() {
    if (!isCounting) return;
    ++counter;
    // The cast drops the fraction, so the full length shows for the whole first second. With a
    // length of 90 and 1.5 seconds passed, 89 are left: the label reads 1:29 and the bar is filled
    // to 89/90.
    const int left = timerLength - static_cast<int>(timePassed);
    // Also guards the division: a length of 0 never gets in here and completes on the first step.
    if (left >= 1) {
        timeLeft = left;
        normalizedDisplayTime = static_cast<float>(left) / static_cast<float>(timerLength);
        setFill(normalizedDisplayTime);
        counter = 0;
    }
    if (timePassed >= static_cast<float>(timerLength)) {
        // Stops the count, so the end is handled once per start.
        isCounting = false;
        setFill(0.0f);
        setLabel("0:00");
        // Asked before invokeOnce, because that call empties the list.
        if (!TimerComplete.empty()) {
            TimerComplete.invokeOnce();
            // Without subscribers the panel stays up showing 0:00.
            SetTimerPanel(false);
        }
        return;
    }
    timeSpan = std::chrono::seconds(timeLeft);
    setLabel(FormatTime(timeSpan));
    timePassed += world().time().fixedDeltaTime();
}

// Leaves TimerComplete alone, so subscribers may be added before or after this call. Label and bar
// change at the next physics step.
void ScenarioTimer::StartTimer(int duration) {
    SetTimerPanel(true);
    timerLength = duration;
    counter = 0;
    timePassed = 0.0f;
    isCounting = true;
}

void ScenarioTimer::StopTimer() {
    timeLeft = 0;
    timerLength = 0;
    counter = 0;
    isCounting = false;
    TimerComplete.clear();
    SetTimerPanel(false);
}

void ScenarioTimer::PauseTimer() {
    // Time passed, panel and subscribers stay as they are, so ResumeTimer carries on from the same
    // point.
    isCounting = false;
}

void ScenarioTimer::ResumeTimer() {
    isCounting = true;
}

void ScenarioTimer::SetTimerPanel(bool active) {
    if (timerPanel) timerPanel->setActive(active);
}

std::string ScenarioTimer::FormatTime(std::chrono::seconds span) {
    const auto total = span.count();
    // Whole hours are dropped: 3725 seconds are 62 minutes and 5 seconds, shown as 2:05.
    const auto minutes = (total / 60) % 60;
    const auto seconds = total % 60;
    return fmt::format("{0:d}:{1:02d}", minutes, seconds);
}

void ScenarioTimer::setLabel(const std::string& text) {
    // The stereo label takes precedence; the browser's is used when there is none.
    if (timeText)
        timeText->text = text;
    else if (WebGLText)
        WebGLText->setText(text);
}

void ScenarioTimer::setFill(float amount) {
    if (progressBar) progressBar->setFillAmount(amount);
}
