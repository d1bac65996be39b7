/*
 * Opens a timed walking stage and relays its endings to scene listeners. StartFreeMove finds the
 * controller, labels the step, reveals the warp points and starts the countdown, whose end raises
 * FreeMoveTimerComplete. FreeMovePhaseComplete is raised separately by OnFreeMovePhaseComplete, so
 * here the end of the countdown does not by itself complete the phase. The stage text methods read
 * the controller reference that StartFreeMove stores.
 */
#include "scenario/driver/FreeMovePhase.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "interaction/locomotion/WarpController.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"

void FreeMovePhase::describe(engine::TypeBuilder<FreeMovePhase>& t) {
    t.base<engine::Component>();
    t.field("scenarioController", &FreeMovePhase::scenarioController);
    t.field("ScenarioScript", &FreeMovePhase::ScenarioScript);
    t.field("freeMoveTime", &FreeMovePhase::freeMoveTime);
    t.field("freeMoveStageLocalizationString", &FreeMovePhase::freeMoveStageLocalizationString);
    t.field("freeMoveStageLocalizationKey", &FreeMovePhase::freeMoveStageLocalizationKey);
    t.field("FreeMoveTimerComplete", &FreeMovePhase::FreeMoveTimerComplete);
    t.field("FreeMovePhaseComplete", &FreeMovePhase::FreeMovePhaseComplete);
    // Published to the scene localiser; not data.
    t.readOnly("FreeMoveStageLocalizationKey", &FreeMovePhase::FreeMoveStageLocalizationKey);
    t.op("StartFreeMove", &FreeMovePhase::StartFreeMove);
    t.op("OnFreeMovePhaseComplete", &FreeMovePhase::OnFreeMovePhaseComplete);
    t.op("SetStageString", &FreeMovePhase::SetStageString);
    t.op("ShowStageString", &FreeMovePhase::ShowStageString);
}

void FreeMovePhase::start() {
    ScenarioScript = world().findFirst<ScenarioController>();
}

// Searches for the controller afresh on each call and stores the result before the null check, so
// after a failed search scenarioController is null and not a leftover from an earlier start.
void FreeMovePhase::StartFreeMove() {
    ScenarioController* context = world().findFirst<ScenarioController>();
    if (context) {
        // One label is written, not both: webGLStepText is used just when stepText is null.
        engine::Text* label = context->stepText ? context->stepText.get() : context->webGLStepText.get();
        if (label) label->setText("Assessment");
    }
    scenarioController = context;
    if (!context) {
        world().log().error("FreeMovePhase: no ScenarioController in the scene");
        return;
    }
    // Missing warp points are passed over silently and the countdown still starts.
    if (WarpController* warp = context->warpController.get())
        if (engine::SceneObject* points = warp->warpPointsParent.get()) points->setActive(true);
    if (ScenarioTimer* timer = context->scenarioTimer.get()) {
        timer->StartTimer(freeMoveTime);
        // The timer's list is one-shot, so each start needs its own subscription.
        timer->TimerComplete.add(*this, [this] { FreeMoveTimerComplete.invoke(); });
    } else {
        world().log().error("FreeMovePhase: the ScenarioController has no scenarioTimer");
    }
}

void FreeMovePhase::OnFreeMovePhaseComplete() {
    FreeMovePhaseComplete.invoke();
}

void FreeMovePhase::SetStageString(std::string newStageString) {
    freeMoveStageLocalizationString = std::move(newStageString);
    ShowStageString();
}

// Without a controller or its stepText nothing is shown, but the string stays stored for a later
// call.
void FreeMovePhase::ShowStageString() {
    ScenarioController* context = scenarioController.get();
    if (context && context->stepText) context->stepText->setText(freeMoveStageLocalizationString);
}

std::string FreeMovePhase::FreeMoveStageLocalizationKey() const {
    return freeMoveStageLocalizationKey.empty() ? "ThatsBadErrorCoding" : "ThatsBadErrorCoding 2";
}
