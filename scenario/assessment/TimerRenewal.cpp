/*
 * Offers more time when a timed phase runs out and keeps the timer's panel where the head is
 * looking. PromptRenewal announces the end, shows the browser panel or the world panel and wires
 * the three buttons that start looked up. ResetTimer restarts the scenario timer and subscribes
 * PromptRenewal to its end, which closes the loop; adding time and finishing both hide the panel
 * through ResetRenewTimerCanvas. MoveTimerToView uses two routines, one that fades the panel out
 * when the head turns away and one that brings it back once the head is steady, with two flags to
 * keep them from piling up.
 */
#include "scenario/assessment/TimerRenewal.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/PlatformId.h"
#include "platform/util/ExtensionClass.h"
#include "scenario/assessment/AnswerButtons.h"
#include "scenario/core/PhaseHelpers.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"

#include <algorithm>
#include <cmath>

namespace {

// Child i of child 3 of a panel: where the three buttons sit.
engine::Button* panelButton(const engine::Ref<engine::SceneObject>& panel, int i) {
    // Null is passed on from step to step, so an unset panel or a null row gives a null button.
    engine::SceneObject* row = panel ? panel->child(3) : nullptr;
    engine::SceneObject* b = row ? row->child(i) : nullptr;
    return b ? b->getComponent<engine::Button>() : nullptr;
}

} // namespace

void TimerRenewal::describe(engine::TypeBuilder<TimerRenewal>& t) {
    t.base<engine::Component>();
    t.field("scenarioController", &TimerRenewal::scenarioController);
    t.field("DynamicScript", &TimerRenewal::DynamicScript);
    t.field("renewTimerCanvas", &TimerRenewal::renewTimerCanvas);
    t.field("SS_renewTimerCanvas", &TimerRenewal::SS_renewTimerCanvas);
    t.field("plus30Button", &TimerRenewal::plus30Button);
    t.field("SS_plus30Button", &TimerRenewal::SS_plus30Button);
    t.field("plus60Button", &TimerRenewal::plus60Button);
    t.field("SS_plus60Button", &TimerRenewal::SS_plus60Button);
    t.field("finishButton", &TimerRenewal::finishButton);
    t.field("SS_finishButton", &TimerRenewal::SS_finishButton);
    t.field("worldCanvas", &TimerRenewal::worldCanvas);
    t.field("isWebGL", &TimerRenewal::isWebGL);
    t.field("TimerComplete", &TimerRenewal::TimerComplete);
    t.field("TimerReset", &TimerRenewal::TimerReset);
    t.field("TerminateTimer", &TimerRenewal::TerminateTimer);
    t.op("PromptRenewal", &TimerRenewal::PromptRenewal);
    t.op("ResetTimer", &TimerRenewal::ResetTimer);
    t.op("ResetRenewTimerCanvas", &TimerRenewal::ResetRenewTimerCanvas);
}

// Buttons are found by position alone: children 0, 1 and 2 of the row must stay +30, +60 and
// finish in both panels. The lookup replaces whatever the button fields held, with null where
// nothing is found.
void TimerRenewal::start() {
    DynamicScript = getComponent<PhaseHost>();
    plus30Button = panelButton(renewTimerCanvas, 0);
    plus60Button = panelButton(renewTimerCanvas, 1);
    finishButton = panelButton(renewTimerCanvas, 2);
    SS_plus30Button = panelButton(SS_renewTimerCanvas, 0);
    SS_plus60Button = panelButton(SS_renewTimerCanvas, 1);
    SS_finishButton = panelButton(SS_renewTimerCanvas, 2);
}

void TimerRenewal::validate(engine::Validation& v) {
    if (!scenarioController)
        v.fail("scenarioController", "the scenario context gives the timer and the head");
    // Only the panel that the running platform offers is required, so a scene built for one
    // platform may leave the other's panel unset.
    if (platformId(world()) == "WebGL") {
        if (!SS_renewTimerCanvas) v.fail("SS_renewTimerCanvas", "the browser build offers this panel");
    } else {
        if (!renewTimerCanvas) v.fail("renewTimerCanvas", "headsets and phones offer this panel");
        if (!worldCanvas) v.fail("worldCanvas", "the panel is placed under it while shown");
    }
}

// Listeners of TimerComplete run before the panel appears. Without a PhaseHost there is no head to
// measure from, so the world panel keeps its own height and is not pushed back.
void TimerRenewal::PromptRenewal() {
    TimerComplete.invoke();
    engine::Button* plus30 = plus30Button.get();
    engine::Button* plus60 = plus60Button.get();
    engine::Button* finish = finishButton.get();
    if (isWebGL) {
        if (SS_renewTimerCanvas) SS_renewTimerCanvas->setActive(true);
        plus30 = SS_plus30Button.get(), plus60 = SS_plus60Button.get(), finish = SS_finishButton.get();
    } else if (engine::SceneObject* panel = renewTimerCanvas.get()) {
        panel->setActive(true);
        placeBeforeTrainee(*panel, transformOf(worldCanvas.get()),
                           DynamicScript ? DynamicScript->GetPlayerPosition() : nullptr);
    }
    wire(plus30, 30);
    wire(plus60, 60);
    wire(finish, 0);
}

// Zero seconds marks the finish button, which raises TerminateTimer and closes the panel; a
// positive value becomes the time handed to ResetTimer.
void TimerRenewal::wire(engine::Button* button, int seconds) {
    if (!ButtonBehavior::GetButtonBehavior(button)) return;
    // Each prompt wires the same buttons again. Without this clearing, a press at the second
    // prompt would run the action twice.
    button->onClick.removeAllListeners();
    if (seconds > 0)
        button->onClick.add(*this, [this, seconds] { ResetTimer(seconds); });
    else
        button->onClick.add(*this, [this] {
            TerminateTimer.invoke();
            ResetRenewTimerCanvas();
        });
    if (std::find(tinted_.begin(), tinted_.end(), engine::Ref<engine::Button>(button)) != tinted_.end())
        return;
    tinted_.emplace_back(button);
    const engine::Color base =
        scenarioController ? scenarioController->defaultButtonColor : engine::Color(1.0f);
    ExtensionClass::SetHoverColor(*button, base, kDisabledButtonGrey);
}

// With no timer the error is logged, yet the panel still closes and TimerReset is still raised, so
// the trainee is not left facing an open panel.
void TimerRenewal::ResetTimer(int time) {
    ScenarioTimer* timer = scenarioController ? scenarioController->scenarioTimer.get() : nullptr;
    if (timer) {
        timer->StartTimer(time);
        timer->TimerComplete.add(this, &TimerRenewal::PromptRenewal);
    } else {
        world().log().error("TimerRenewal: the scenario context has no timer");
    }
    ResetRenewTimerCanvas();
    TimerReset.invoke();
}

void TimerRenewal::ResetRenewTimerCanvas() {
    if (!isWebGL) {
        if (engine::SceneObject* panel = renewTimerCanvas.get()) {
            // Takes the panel out from under the world canvas, where PromptRenewal placed it;
            // without a uIParent it stays there and is only hidden.
            if (scenarioController && scenarioController->uIParent)
                panel->setParent(scenarioController->uIParent.get(), true);
            panel->setActive(false);
        }
    } else if (SS_renewTimerCanvas) {
        SS_renewTimerCanvas->setActive(false);
    }
}

void MoveTimerToView::describe(engine::TypeBuilder<MoveTimerToView>& t) {
    t.base<engine::Component>();
    t.field("mainCam", &MoveTimerToView::mainCam);
    t.field("timerPanelHolder", &MoveTimerToView::timerPanelHolder);
    t.field("timerPanel", &MoveTimerToView::timerPanel);
    t.field("waitBeforeFadeOut", &MoveTimerToView::waitBeforeFadeOut);
    t.field("waitBeforeFadeIn", &MoveTimerToView::waitBeforeFadeIn);
    t.field("FOVOut", &MoveTimerToView::FOVOut);
    t.field("FOVIn", &MoveTimerToView::FOVIn);
    t.field("timerPanelOffset", &MoveTimerToView::timerPanelOffset);
    t.field("checkingRotation", &MoveTimerToView::checkingRotation);
    t.field("comparingFrames", &MoveTimerToView::comparingFrames);
    t.field("finalRot", &MoveTimerToView::finalRot);
    t.field("currentFrameRot", &MoveTimerToView::currentFrameRot);
    t.field("startFrameRot", &MoveTimerToView::startFrameRot);
    t.field("mainCamRot", &MoveTimerToView::mainCamRot);
    t.field("panelRotY", &MoveTimerToView::panelRotY);
}

// Wrap(-90, 360) gives 270 and Wrap(725, 360) gives 5. A zero range or an infinite value is
// returned as it came, because the loops below would never end on it.
float MoveTimerToView::Wrap(float value, float range) {
    if (range <= 0.0f || !std::isfinite(value)) return value;
    while (value >= range)
        value -= range;
    while (value < 0.0f)
        value += range;
    return value;
}

// For 350 and 20 the plain difference is 330, which is over 180 and so becomes 30, the short way
// across north.
float MoveTimerToView::YawDistance(float a, float b) {
    float d = std::fabs(Wrap(a, 360.0f) - Wrap(b, 360.0f));
    return d > 180.0f ? 360.0f - d : d;
}

// A flag left set by an earlier routine would stop update from ever starting another check, so
// both are cleared.
void MoveTimerToView::onEnable() {
    checkingRotation = false;
    comparingFrames = false;
}

// A new check starts only when neither routine is marked as running, which spaces the checks by
// waitBeforeFadeOut instead of running one each frame.
void MoveTimerToView::update() {
    if (!checkingRotation && !comparingFrames) startRoutine(lookAwayCheck());
}

engine::Routine MoveTimerToView::lookAwayCheck() {
    checkingRotation = true;
    if (mainCam && timerPanelHolder) {
        panelRotY = Wrap(timerPanelHolder->transform().eulerAngles().y, 360.0f);
        mainCamRot = Wrap(mainCam->transform().eulerAngles().y, 360.0f);
        finalRot = YawDistance(panelRotY, mainCamRot);
        // With the default of 60, a panel at yaw 350 and a head at 20 are 30 apart and nothing
        // happens; a head at 60 is 70 apart and the panel fades out.
        if (finalRot > FOVOut) {
            playState("FadeOut");
            if (!comparingFrames) startRoutine(steadinessCheck());
        }
    }
    co_await engine::wait(waitBeforeFadeOut);
    checkingRotation = false;
}

// Waits for three samples in a row within FOVIn of a reference yaw. With the defaults, a reference
// of 0 and yaws of 90, 92, 95 and 91 taken half a second apart, the first misses and becomes the
// reference, the next three count, and the panel returns after 1.5 seconds.
engine::Routine MoveTimerToView::steadinessCheck() {
    comparingFrames = true;
    startFrameRot = currentFrameRot;
    int steady = 0;
    while (mainCam) {
        currentFrameRot = Wrap(mainCam->transform().eulerAngles().y, 360.0f);
        // Measured the short way round, so a head steady about north counts as steady.
        if (YawDistance(currentFrameRot, startFrameRot) < FOVIn) {
            ++steady;
        } else {
            // A head that moved too far starts the count again, measured from where it is now.
            steady = 0;
            startFrameRot = currentFrameRot;
        }
        if (steady > 2) break;
        co_await engine::wait(waitBeforeFadeIn / 3.0f);
    }
    // The camera may have gone during a wait, which also ends the loop; then there is no fade-in,
    // but the flag below is still cleared.
    if (mainCam && timerPanelHolder) {
        engine::Transform& holder = timerPanelHolder->transform();
        const glm::vec3 e = holder.eulerAngles();
        // Only the yaw follows the head; the holder keeps its tilt. The offset counts in the next
        // look-away check, so 20 degrees of it use up 20 of the 60 allowed on that side.
        holder.setEulerAngles({e.x, mainCam->transform().eulerAngles().y + timerPanelOffset, e.z});
        playState("FadeIn");
    }
    comparingFrames = false;
}

void MoveTimerToView::playState(const char* state) {
    if (auto* animator = timerPanel ? timerPanel->getComponent<engine::Animator>() : nullptr)
        animator->play(state);
}

void TimerPanelMovement::describe(engine::TypeBuilder<TimerPanelMovement>& t) {
    t.base<engine::Component>();
    t.field("mainCamera", &TimerPanelMovement::mainCamera);
    t.field("timerPanelCanvas", &TimerPanelMovement::timerPanelCanvas);
    t.field("startPoint", &TimerPanelMovement::startPoint);
    t.field("speed", &TimerPanelMovement::speed);
    t.field("isMoving", &TimerPanelMovement::isMoving);
    t.field("outOfView", &TimerPanelMovement::outOfView);
    t.field("startTime", &TimerPanelMovement::startTime);
    t.field("distance", &TimerPanelMovement::distance);
    t.field("cameraPos", &TimerPanelMovement::cameraPos);
}

// cameraPos refers to the camera's scene object, not to a position; if no camera is found it keeps
// its earlier value.
void TimerPanelMovement::start() {
    // Only the camera is taken: the per-frame move evaluates its fraction at 0 and never moves the
    // panel, so it is left out rather than starting a sequence and a log line every frame.
    mainCamera = world().findFirst<engine::Camera>();
    if (mainCamera) cameraPos = &mainCamera->sceneObject();
}
