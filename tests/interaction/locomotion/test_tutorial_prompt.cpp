// The floor-plan view's first-visit prompt: its 2 s smooth fades, a close while it still fades in,
// and what it leaves behind.
#include "interaction/cameras/FloorPlanFixture.h"
#include "interaction/fades/ImageFader.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::FloorPlan;

namespace {

TEST(TutorialPrompt, FadesInOverTwoSecondsOnASmoothCurveThenTakesThePointer) {
    FloorPlan p;
    auto* panel = p.panel("Prompt");
    p.prompt->startTutorial();
    EXPECT_FALSE(panel->blocksRaycasts); // hidden, it let presses through to the plan
    int frames = 0;
    // The limit of 200 frames, twice the expected 100, ends the loop if the fade never finishes.
    while (p.prompt->tutorialStarted && frames < 200) {
        p.world.step();
        ++frames;
        // The frame that completes the fade is left out here; the end state is checked after the
        // loop.
        if (p.prompt->fraction < 1.0f) {
            EXPECT_FLOAT_EQ(panel->alpha, ImageFader::SmoothStep(0.0f, 1.0f, p.prompt->fraction));
        }
    }
    // The tolerance accepts 98 to 102 frames.
    EXPECT_NEAR(frames * 0.02, 2.0, 0.05);
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    EXPECT_TRUE(panel->interactable);
    EXPECT_TRUE(panel->blocksRaycasts);
}

// 25 steps are 0.5 s, a quarter of the fade, where a smoothstep curve gives about 0.16. Closing
// restarts the fraction at 0 for the fade out, so the next frame shows the prompt almost opaque
// instead of continuing from 0.16.
TEST(TutorialPrompt, ClosingWhileItFadesInStartsTheFadeOutFromFullOpacity) {
    FloorPlan p;
    auto* panel = p.panel("Prompt");
    p.prompt->startTutorial();
    p.world.steps(25);
    ASSERT_LT(panel->alpha, 0.5f);
    p.prompt->finishTutorial();
    EXPECT_TRUE(p.log.contains("Finish Tutorial Called"));
    EXPECT_FALSE(panel->interactable);
    EXPECT_FLOAT_EQ(p.prompt->fraction, 0.0f);
    p.world.step();
    EXPECT_GT(panel->alpha, 0.999f);
    EXPECT_FLOAT_EQ(p.panel("Persp")->alpha, 0.0f);
}

// Closes the prompt without starting it first. The panels are sampled before each step, so every
// alpha is compared with the fraction that produced it.
TEST(TutorialPrompt, TheFadeOutBringsTheViewsPanelsInDuringItsSecondHalfAndHandsBackTheView) {
    FloorPlan p;
    p.prompt->finishTutorial();
    while (p.prompt->tutorialFinished) {
        const float f = p.prompt->fraction;
        if (f <= 0.5f) {
            EXPECT_FLOAT_EQ(p.panel("Warp")->alpha, 0.0f) << f;
        }
        EXPECT_FLOAT_EQ(p.panel("Persp")->alpha, p.panel("Labels")->alpha);
        p.world.step();
    }
    EXPECT_FLOAT_EQ(p.panel("Prompt")->alpha, 0.0f);
    for (const char* name : {"Persp", "Warp", "Labels"}) {
        EXPECT_FLOAT_EQ(p.panel(name)->alpha, 1.0f) << name;
        EXPECT_TRUE(p.panel(name)->interactable) << name;
        EXPECT_TRUE(p.panel(name)->blocksRaycasts) << name;
    }
    EXPECT_TRUE(p.look->enabled());
    EXPECT_TRUE(p.view->tutorialSeen);
    EXPECT_FALSE(p.obj("Canvas/Prompt")->activeSelf());
    EXPECT_FALSE(p.prompt->tutorialFinished);
}

} // namespace
