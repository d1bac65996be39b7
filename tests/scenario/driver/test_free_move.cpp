/*
 * Checks the free-move phase in a small scene built in code: what it writes on the platform's
 * label, when its countdown ends and which event it raises. The rig wires the phase to a timer and
 * a hidden warp-point parent and counts both events. Tests start the phase, advance the world by
 * fixed steps and compare labels and counters, with the step count worked out beforehand by
 * repeating the timer's rounding.
 */
#include "../core/ContextRig.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "interaction/locomotion/WarpController.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"
#include "scenario/driver/FreeMovePhase.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::ContextRig;

namespace {

// A module scene with the context, its timer and warp points, and the free-move runner.
struct FreeMoveRig : ContextRig {
    ScenarioTimer* timer = nullptr;
    SceneObject* warpPoints = nullptr;
    FreeMovePhase* phase = nullptr;
    int timeUp = 0;
    int completed = 0;

    explicit FreeMoveRig(const std::string& platform) : ContextRig(platform, false) {
        timer = &scene->createObject("Timer").addComponent<ScenarioTimer>();
        WarpController& warp = scene->createObject("Warp").addComponent<WarpController>();
        warpPoints = &scene->createObject("WarpPoints");
        // Starts hidden, so that an active parent later on shows that StartFreeMove switched it
        // on.
        warpPoints->setActive(false);
        warp.warpPointsParent = warpPoints;
        phase = &scene->createObject("DynamicScenerioBuilder").addComponent<FreeMovePhase>();
        // The handlers capture this, so the rig must stay where it was built for as long as the
        // phase can raise events.
        phase->FreeMoveTimerComplete.add([this] { ++timeUp; });
        phase->FreeMovePhaseComplete.add([this] { ++completed; });
        world.step();
    }
};

// Fixed steps until a countdown of `seconds` ends, with the timer's own float accumulation.
int stepsUntilTimeUp(int seconds) {
    float passed = 0.0f;
    // Starts at 1 because the event comes one step after the sum reaches the limit. Repeated
    // additions of 0.02f drift, so seconds * 50 + 1 need not be the right step. For 0 seconds the
    // loop is skipped and the result is 1.
    int steps = 1;
    while (passed < static_cast<float>(seconds)) {
        passed += 0.02f;
        ++steps;
    }
    return steps;
}

TEST(FreeMove, DefaultPhaseShowsAssessmentAndWarpPointsAndEndsOnceAfterSixtySeconds) {
    FreeMoveRig r("Quest");
    EXPECT_EQ(r.phase->freeMoveTime, 60);
    EXPECT_EQ(r.phase->ScenarioScript.get(), r.context);
    r.phase->StartFreeMove();
    EXPECT_EQ(r.phase->scenarioController.get(), r.context);
    EXPECT_EQ(r.ovrText->text, "Assessment");
    EXPECT_EQ(r.webGLText->text, "");
    EXPECT_TRUE(r.warpPoints->activeSelf());
    EXPECT_TRUE(r.timer->isCounting);
    EXPECT_EQ(r.timer->timerLength, 60);
    const int n = stepsUntilTimeUp(60);
    r.world.steps(n - 1);
    EXPECT_EQ(r.timeUp, 0);
    r.world.step();
    EXPECT_EQ(r.timeUp, 1);
    // 500 steps are 10 more seconds, enough to show that the event does not repeat. The end of the
    // countdown does not raise FreeMovePhaseComplete either.
    r.world.steps(500);
    EXPECT_EQ(r.timeUp, 1);
    EXPECT_EQ(r.completed, 0);
}

TEST(FreeMove, BrowserShowsAssessmentOnTheScreenLabelAndStageStringOnlyStores) {
    FreeMoveRig r("WebGL");
    r.phase->StartFreeMove();
    EXPECT_EQ(r.webGLText->text, "Assessment");
    r.phase->SetStageString("Find the exit");
    EXPECT_EQ(r.phase->freeMoveStageLocalizationString, "Find the exit");
    EXPECT_EQ(r.webGLText->text, "Assessment");
}

TEST(FreeMove, StageStringShowsOnTheWorldLabel) {
    FreeMoveRig r("Cardboard");
    r.phase->StartFreeMove();
    EXPECT_EQ(r.cardboardText->text, "Assessment");
    r.phase->SetStageString("Walk to the gate");
    EXPECT_EQ(r.cardboardText->text, "Walk to the gate");
    // Emptying the label first proves that ShowStageString writes the stored string again.
    r.cardboardText->setText("");
    r.phase->ShowStageString();
    EXPECT_EQ(r.cardboardText->text, "Walk to the gate");
}

TEST(FreeMove, RestartDuringTheCountdownRestartsItAndRaisesTwice) {
    FreeMoveRig r("Quest");
    r.phase->freeMoveTime = 10;
    r.phase->StartFreeMove();
    r.world.steps(250); // 5 s in
    r.phase->StartFreeMove();
    // Counted from the second start. Had the first countdown run on, it would have ended about 250
    // steps earlier and the check for 0 would fail. Both starts then get their event in the same
    // step, so the count goes from 0 to 2.
    const int n = stepsUntilTimeUp(10);
    r.world.steps(n - 1);
    EXPECT_EQ(r.timeUp, 0);
    r.world.step();
    EXPECT_EQ(r.timeUp, 2);
}

TEST(FreeMove, PhaseCompleteIsRaisedOnlyByItsOperation) {
    FreeMoveRig r("Quest");
    r.phase->StartFreeMove();
    EXPECT_EQ(r.completed, 0);
    r.phase->OnFreeMovePhaseComplete();
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(r.timeUp, 0);
}

TEST(FreeMove, LocalisationKeyIsTheFixedPlaceholder) {
    // A bare component without a rig or a world is enough, since the getter needs no scene.
    FreeMovePhase phase;
    EXPECT_EQ(phase.FreeMoveStageLocalizationKey(), "ThatsBadErrorCoding");
    phase.freeMoveStageLocalizationKey = "set";
    EXPECT_EQ(phase.FreeMoveStageLocalizationKey(), "ThatsBadErrorCoding 2");
}

} // namespace
