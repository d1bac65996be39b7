/*
 * Checks the renewal prompt that lets a user extend or finish a timed session, and the helper that
 * brings the timer panel back before the user's view. Prompting opens the screen-space panel in
 * the browser or the world panel on a headset, and its buttons either restart the scenario timer
 * or end the session. When a restarted timer runs out it leads back to the same prompt, so the
 * tests follow that loop by stepping simulated time and counting events. The view tests turn a
 * camera and watch the yaw of the panel's holder.
 */
#include "scenario/assessment/TimerRenewal.h"

#include "AssessmentRig.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "library/ui/ButtonBehavior.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The timer with its browser panel, the scenario context, and both renewal panels.
struct RenewalRig : vrs::test::AssessmentRig {
    ScenarioTimer* timer = nullptr;
    ScenarioController* context = nullptr;
    TimerRenewal* renewal = nullptr;
    SceneObject* timerPanel = nullptr;
    SceneObject* ssPanel = nullptr;
    SceneObject* worldPanel = nullptr;
    SceneObject* head = nullptr;
    // Tallies of the TimerComplete, TimerReset and TerminateTimer events, raised by the handlers
    // that the constructor adds.
    int prompts = 0, resets = 0, terminations = 0;

    // The platform name also decides isWebGL, so passing "Rift" switches the whole rig to the
    // world panel.
    explicit RenewalRig(const std::string& platform = "WebGL") : AssessmentRig(platform) {
        timerPanel = &object("WebGLTimerPanel", nullptr, true);
        // label() and fill() find these objects by position: the bar is child 0 of the panel, and
        // the label is child 1 of the bar, after the icon.
        SceneObject& bar = object("Bar", timerPanel, true);
        bar.addComponent<Image>();
        object("Icon", &bar, true);
        object("Label", &bar, true).addComponent<Text>();
        timer = &object("Timer").addComponent<ScenarioTimer>();
        timer->WebGLTimerPanel = timerPanel;
        // The panel starts hidden, so finding it active after a renewal shows that the renewal
        // brought it up.
        timerPanel->setActive(false);
        head = &object("Head");
        head->transform().setPosition({0.0f, 1.6f, 0.0f});
        context = &object("Context").addComponent<ScenarioController>();
        context->uIParent = head;
        ssPanel = &renewalPanel("SS_Renew", true);
        worldPanel = &renewalPanel("Renew", false);
        SceneObject& holder = object("DynamicScenerioBuilder");
        holder.addComponent<DynamicScenarioBuilder>().PlayerPosition = head;
        renewal = &holder.addComponent<TimerRenewal>();
        renewal->scenarioController = context;
        renewal->SS_renewTimerCanvas = ssPanel;
        renewal->renewTimerCanvas = worldPanel;
        renewal->worldCanvas = &object("WorldCanvas").addComponent<Canvas>();
        renewal->isWebGL = platform == "WebGL";
        renewal->TimerComplete.add([this] { ++prompts; });
        renewal->TimerReset.add([this] { ++resets; });
        renewal->TerminateTimer.add([this] { ++terminations; });
        // The first step comes after all references and handlers are in place, because the start
        // code collects the buttons from the panels assigned above.
        world.step();
    }

    // Builds a panel whose button row is child 3, behind three filler objects, since the buttons
    // are looked up by that index. Within the row the order is 0 for thirty seconds, 1 for sixty
    // and 2 for finish. Adding or removing a filler breaks the lookup.
    SceneObject& renewalPanel(const std::string& name, bool screenSpace) {
        SceneObject& p = object(name, nullptr, screenSpace);
        for (int i = 0; i < 3; ++i)
            object("Decor" + std::to_string(i), &p, screenSpace);
        SceneObject& row = object("Buttons", &p, screenSpace);
        for (const char* b : {"Plus30", "Plus60", "Finish"}) {
            SceneObject& o = object(b, &row, screenSpace);
            o.addComponent<Image>();
            o.addComponent<Button>();
        }
        p.setActive(false);
        return p;
    }
    Button& button(SceneObject& panel, int i) const {
        return *panel.child(3)->child(i)->getComponent<Button>();
    }
    std::string label() const { return timerPanel->child(0)->child(1)->getComponent<Text>()->text; }
    float fill() const { return timerPanel->child(0)->getComponent<Image>()->fillAmount; }
};

TEST(TimerRenewal, StartTakesTheSixButtonsFromChildThreeOfEachPanel) {
    RenewalRig rig;
    EXPECT_EQ(rig.renewal->SS_plus30Button.get(), &rig.button(*rig.ssPanel, 0));
    EXPECT_EQ(rig.renewal->SS_finishButton.get(), &rig.button(*rig.ssPanel, 2));
    EXPECT_EQ(rig.renewal->plus60Button.get(), &rig.button(*rig.worldPanel, 1));
}

TEST(TimerRenewal, SixtyMoreSecondsShowOneMinuteAndOfferThePanelAgainAtZero) {
    RenewalRig rig;
    rig.renewal->PromptRenewal();
    EXPECT_EQ(rig.prompts, 1);
    EXPECT_TRUE(rig.ssPanel->activeSelf());
    rig.button(*rig.ssPanel, 1).press();
    EXPECT_FALSE(rig.ssPanel->activeSelf());
    EXPECT_EQ(rig.resets, 1);
    // The label and the fill are read after a step, once the restarted timer has had a frame to
    // write them.
    rig.world.step();
    EXPECT_EQ(rig.label(), "1:00");
    EXPECT_FLOAT_EQ(rig.fill(), 1.0f);
    EXPECT_TRUE(rig.timerPanel->activeSelf());
    rig.world.stepSeconds(30.0);
    EXPECT_EQ(rig.label(), "0:30");
    EXPECT_EQ(rig.prompts, 1);
    // The extra tenth of a second carries the total past 60, so the result does not hang on
    // rounding in the summed frame times.
    rig.world.stepSeconds(30.1);
    EXPECT_EQ(rig.label(), "0:00");
    EXPECT_EQ(rig.prompts, 2);
    EXPECT_TRUE(rig.ssPanel->activeSelf());

    // Thirty more, and the prompt comes once more when they run out.
    rig.button(*rig.ssPanel, 0).press();
    rig.world.step();
    EXPECT_EQ(rig.label(), "0:30");
    rig.world.stepSeconds(30.1);
    EXPECT_EQ(rig.prompts, 3);
}

TEST(TimerRenewal, FinishRaisesTerminateBeforeThePanelClosesAndTheTimerStaysStopped) {
    RenewalRig rig;
    bool shownAtTerminate = false;
    // The panel's state is sampled inside the handler, while the press is still being processed.
    // Looking after the press could not show which came first, as the panel is closed by then.
    rig.renewal->TerminateTimer.add([&] { shownAtTerminate = rig.ssPanel->activeSelf(); });
    rig.renewal->PromptRenewal();
    rig.button(*rig.ssPanel, 2).press();
    EXPECT_EQ(rig.terminations, 1);
    EXPECT_TRUE(shownAtTerminate);
    EXPECT_FALSE(rig.ssPanel->activeSelf());
    // Two minutes is longer than either extension, so a timer left running would have prompted
    // again by now.
    rig.world.stepSeconds(120.0);
    EXPECT_FALSE(rig.timer->isCounting);
    EXPECT_EQ(rig.prompts, 1);
    EXPECT_EQ(rig.resets, 0);
}

TEST(TimerRenewal, RewiringOnEveryPromptKeepsOneActionAndOneHoverPairPerButton) {
    RenewalRig rig;
    // The buttons are wired on each prompt. If old handlers were left in place, the single press
    // below would count three resets instead of one.
    for (int i = 0; i < 3; ++i)
        rig.renewal->PromptRenewal();
    rig.button(*rig.ssPanel, 1).press();
    EXPECT_EQ(rig.resets, 1);
    ButtonBehavior* bb = rig.button(*rig.ssPanel, 1).getComponent<ButtonBehavior>();
    ASSERT_NE(bb, nullptr);
    // The hover handlers must not pile up either, so three prompts still leave one entry.
    EXPECT_EQ(bb->OnOver.size(), 1u);
    bb->HandleOnOver();
    EXPECT_EQ(rig.button(*rig.ssPanel, 1).getComponent<Image>()->color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    bb->HandleOnOut();
    EXPECT_EQ(rig.button(*rig.ssPanel, 1).getComponent<Image>()->color, rig.context->defaultButtonColor);
}

TEST(TimerRenewal, HeadsetPanelIsPlacedAtHeadHeightAndReturnsToTheHeadWhenClosed) {
    RenewalRig rig("Rift");
    // The panel starts at height 0, so the 1.6 expected below can come only from the head's
    // height.
    rig.worldPanel->transform().setPosition({0.0f, 0.0f, 3.0f});
    rig.renewal->PromptRenewal();
    EXPECT_TRUE(rig.worldPanel->activeSelf());
    EXPECT_FALSE(rig.ssPanel->activeSelf());
    // While open, the panel hangs under the world canvas and not under the head, so it does not
    // follow head movement.
    EXPECT_EQ(rig.worldPanel->transform().parent(), &rig.renewal->worldCanvas->transform());
    EXPECT_NEAR(rig.worldPanel->transform().position().y, 1.6f, 1e-4f);
    rig.button(*rig.worldPanel, 0).press();
    EXPECT_FALSE(rig.worldPanel->activeSelf());
    EXPECT_EQ(rig.worldPanel->parent(), rig.head);
}

// Angles are wrapped into one turn first and then measured the shorter way. For 725 and 0 the wrap
// gives 5, so the distance is 5; for -30 and 30 it gives 330 and 30, whose gap of 300 becomes 60.
TEST(MoveTimerToView, YawsWrapAndMeasureTheShortWayRound) {
    struct Case {
        float a, b, distance;
    };
    for (const Case& c : {Case{350, 10, 20}, Case{10, 350, 20}, Case{0, 180, 180}, Case{-30, 30, 60},
                          Case{725, 0, 5}, Case{90, 270, 180}, Case{45, 46, 1}})
        EXPECT_NEAR(MoveTimerToView::YawDistance(c.a, c.b), c.distance, 1e-3f) << c.a << " " << c.b;
    EXPECT_FLOAT_EQ(MoveTimerToView::Wrap(-90.0f, 360.0f), 270.0f);
    // The upper end is excluded: a full turn wraps to 0, not to 360.
    EXPECT_FLOAT_EQ(MoveTimerToView::Wrap(360.0f, 360.0f), 0.0f);
}

// A camera, a panel holder and the mover, with the holder starting at yaw 0. The limits are chosen
// so that a view more than 60 degrees away starts the comparison, and samples less than 10 degrees
// apart count as steady.
struct ViewRig : vrs::test::AssessmentRig {
    SceneObject* cam = nullptr;
    SceneObject* holder = nullptr;
    MoveTimerToView* mover = nullptr;

    ViewRig() {
        cam = &object("Camera");
        holder = &object("Holder");
        SceneObject& panel = object("TimerPanel", holder);
        mover = &object("Mover").addComponent<MoveTimerToView>();
        mover->mainCam = cam;
        mover->timerPanelHolder = holder;
        mover->timerPanel = &panel;
        mover->waitBeforeFadeOut = 0.1f;
        // The wait is split over three samples, so 0.6 gives one every 0.2 seconds.
        mover->waitBeforeFadeIn = 0.6f; // samples 0.2 s apart
        mover->FOVOut = 60.0f;
        mover->FOVIn = 10.0f;
        mover->timerPanelOffset = 5.0f;
        world.step();
    }
    void yaw(float y) { cam->transform().setEulerAngles({0.0f, y, 0.0f}); }
    float holderYaw() const { return holder->transform().eulerAngles().y; }
};

TEST(MoveTimerToView, AHeadThatKeepsTurningNeverBringsThePanelBack) {
    ViewRig rig;
    float y = 90.0f;
    rig.yaw(y);
    // Runs for 4 seconds, far longer than three samples need. The 16 degrees between samples
    // exceed the limit of 10, so no sample counts as steady. The head even comes back within 60
    // degrees of the panel near the end, and the comparison still goes on.
    for (int i = 0; i < 40; ++i) {
        rig.world.stepSeconds(0.1);
        y += 8.0f; // 16 degrees between samples
        rig.yaw(y);
    }
    EXPECT_TRUE(rig.mover->comparingFrames);
    EXPECT_NEAR(rig.holderYaw(), 0.0f, 1e-3f);
}

TEST(MoveTimerToView, ThreeSteadySamplesInARowBringThePanelBeforeTheView) {
    ViewRig rig;
    rig.yaw(120.0f);
    // Long enough for the comparison to begin, but too short for three samples, so the holder must
    // not have moved yet.
    rig.world.stepSeconds(0.3);
    EXPECT_TRUE(rig.mover->comparingFrames);
    EXPECT_NEAR(rig.holderYaw(), 0.0f, 1e-3f);
    rig.world.stepSeconds(1.0);
    EXPECT_FALSE(rig.mover->comparingFrames);
    // The holder takes the view's yaw plus the offset: 120 + 5 = 125.
    EXPECT_NEAR(rig.holderYaw(), 125.0f, 1e-3f);
}

TEST(MoveTimerToView, AViewWithinTheFieldLeavesThePanel) {
    ViewRig rig;
    // A yaw of 350 is 10 degrees from 0 by the short way. Plain subtraction would give 350 and
    // wrongly move the panel.
    rig.yaw(350.0f);
    rig.world.stepSeconds(1.0);
    EXPECT_FALSE(rig.mover->comparingFrames);
    EXPECT_NEAR(rig.mover->finalRot, 10.0f, 1e-3f);
    EXPECT_NEAR(rig.holderYaw(), 0.0f, 1e-3f);
}

} // namespace
