/*
 * Runs a ScenarioTimer in small scenes and checks its label, bar, panel and subscribers after a
 * counted number of world steps. TimerRig builds the scene in code; the tests call the timer
 * directly, step the world and read the result back through label() and fill(). Two tables cover
 * the choice of panel by platform and the time text. The expected counts rest on repeated float
 * addition of 0.02f, so another step length or order of adding changes them. The last test loads
 * its scenes from JSON instead and starts the timer by pressing a button.
 */
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/ScenarioTimer.h"
#include "support/MemorySource.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace engine;

namespace {

// Must equal the world's step length. It stays a float because the tests repeat the timer's own
// additions, and a double would round differently and could move a second's end by a step.
constexpr float kStep = 0.02f;

// A scene with the three timer panels in the child layout the timer relies on.
struct TimerRig {
    World world;
    Scene* scene = nullptr;
    MultiplatformSetup* setup = nullptr;
    SceneObject* ovr = nullptr;
    SceneObject* cardboard = nullptr;
    SceneObject* webgl = nullptr;
    ScenarioTimer* timer = nullptr;

    // The platform and the panels are assigned before any step, because the timer picks its panel
    // during the first one. With startNow false that step is left to the test, which can still
    // change fields beforehand.
    explicit TimerRig(const std::string& platform = "Rift", bool startNow = true) {
        vrs::registerAllTypes();
        scene = &world.createScene("Module");
        setup = &scene->createObject("Setup").addComponent<MultiplatformSetup>();
        setup->platformStringID = platform;
        ovr = &worldPanel("OVRTimerPanel");
        cardboard = &worldPanel("CardboardTimerPanel");
        // The browser panel has no background, so its bar is child 0, not child 1 as in the world
        // panels.
        webgl = &scene->createObject("WebGLTimerPanel", nullptr, true);
        SceneObject& bar = scene->createObject("Bar", webgl, true);
        bar.addComponent<Image>();
        scene->createObject("Icon", &bar, true);
        scene->createObject("Label", &bar, true).addComponent<Text>();
        timer = &scene->createObject("Timer").addComponent<ScenarioTimer>();
        timer->OVRTimerPanel = ovr;
        timer->CarboardTimerPanel = cardboard;
        timer->WebGLTimerPanel = webgl;
        // Hidden at the start, so that an active panel later shows that the timer raised it.
        for (SceneObject* p : {ovr, cardboard, webgl})
            p->setActive(false);
        if (startNow) world.step();
    }

    // Child 1 carries the bar; child 1 of that carries the label.
    SceneObject& worldPanel(const std::string& name) {
        // Creation order sets the child index: Background and Icon take index 0 so that the bar
        // and the label land on index 1.
        SceneObject& panel = scene->createObject(name);
        scene->createObject("Background", &panel);
        SceneObject& bar = scene->createObject("Bar", &panel);
        bar.addComponent<Image>();
        scene->createObject("Icon", &bar);
        scene->createObject("Label", &bar).addComponent<TextMesh>();
        return panel;
    }

    TextMesh* worldLabel(SceneObject* panel) const {
        return panel->child(1)->child(1)->getComponent<TextMesh>();
    }
    Image* worldBar(SceneObject* panel) const { return panel->child(1)->getComponent<Image>(); }
    std::string label() const {
        // A set timeText wins over WebGLText, so the browser label is returned only while timeText
        // is empty.
        if (timer->timeText) return timer->timeText->text;
        return timer->WebGLText ? timer->WebGLText->text : std::string("<none>");
    }
    // -1 lies outside the 0 to 1 range of a fill, so a missing bar cannot pass for an empty one.
    float fill() const { return timer->progressBar ? timer->progressBar->fillAmount : -1.0f; }
};

struct PanelCase {
    const char* platform;
    int panel; // 0 headset, 1 phone, 2 browser, -1 none
};

class TimerPanels : public ::testing::TestWithParam<PanelCase> {};

TEST_P(TimerPanels, PicksThePanelLabelAndBarOfThePlatform) {
    const PanelCase& c = GetParam();
    // No step yet: the two presets below have to be in place before the timer chooses its panel.
    TimerRig r(c.platform, false);
    // Set in scene data: cleared on an unknown platform.
    r.timer->timeText = r.worldLabel(r.ovr);
    // The headset bar is preset for every row, so the phone and browser rows also show that the
    // first step replaces an earlier choice.
    r.timer->progressBar = r.worldBar(r.ovr);
    r.world.step();
    switch (c.panel) {
    case 0:
    case 1: {
        SceneObject* p = c.panel == 0 ? r.ovr : r.cardboard;
        EXPECT_EQ(r.timer->timerPanel.get(), p);
        EXPECT_EQ(r.timer->timeText.get(), r.worldLabel(p));
        EXPECT_EQ(r.timer->progressBar.get(), r.worldBar(p));
        break;
    }
    case 2:
        EXPECT_EQ(r.timer->timerPanel.get(), r.webgl);
        EXPECT_EQ(r.timer->WebGLText.get(), r.webgl->child(0)->child(1)->getComponent<Text>());
        EXPECT_EQ(r.timer->progressBar.get(), r.webgl->child(0)->getComponent<Image>());
        break;
    default:
        EXPECT_FALSE(r.timer->timerPanel);
        EXPECT_FALSE(r.timer->timeText);
        EXPECT_FALSE(r.timer->progressBar);
    }
    EXPECT_EQ(r.timer->multiplatformSetup.get(), r.setup);
    // Counting and completion run on every platform.
    int ran = 0;
    // Subscribing after StartTimer is in time, because completion comes in a later step and not
    // inside the call.
    r.timer->StartTimer(1);
    r.timer->TimerComplete.add([&] { ++ran; });
    if (r.timer->timerPanel) {
        EXPECT_TRUE(r.timer->timerPanel->activeSelf());
    }
    // One second takes 52 steps: 51 additions, as 50 of 0.02f fall just short of 1, and one more
    // step to complete. 60 leaves eight to spare.
    r.world.steps(60);
    EXPECT_EQ(ran, 1);
    if (r.timer->timerPanel) {
        EXPECT_FALSE(r.timer->timerPanel->activeSelf());
    }
}

// The platform string becomes the test name, so a new row needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, TimerPanels,
                         ::testing::Values(PanelCase{"Go", 0}, PanelCase{"Quest", 0}, PanelCase{"Rift", 0},
                                           PanelCase{"SteamVR", 0}, PanelCase{"Cardboard", 1},
                                           PanelCase{"iOS", 1}, PanelCase{"WebGL", 2},
                                           PanelCase{"NOPLATFORM", -1}),
                         [](const auto& info) { return std::string(info.param.platform); });

struct FormatCase {
    int seconds;
    const char* text;
};

class TimerFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimerFormat, ShowsTheMinutesWithinTheHourAndTwoDigitSeconds) {
    EXPECT_EQ(ScenarioTimer::FormatTime(std::chrono::seconds(GetParam().seconds)), GetParam().text);
}

// Minutes are not padded and whole hours drop out: 3725 s is 1 h 2 min 5 s and reads "2:05", while
// 3600 s reads "0:00".
INSTANTIATE_TEST_SUITE_P(Table, TimerFormat,
                         ::testing::Values(FormatCase{90, "1:30"}, FormatCase{5, "0:05"},
                                           FormatCase{59, "0:59"}, FormatCase{600, "10:00"},
                                           FormatCase{3599, "59:59"}, FormatCase{3600, "0:00"},
                                           FormatCase{3725, "2:05"}));

// Runs a float model of the countdown beside the timer and compares the two after each step up to
// completion.
TEST(ScenarioTimer, NinetySecondsCountDownInWholeSecondsAndCompleteOnce) {
    TimerRig r;
    int ran = 0;
    r.timer->StartTimer(90);
    r.timer->TimerComplete.add([&] { ++ran; });
    EXPECT_TRUE(r.ovr->activeSelf());
    // The expected values of each step with the timer's own float arithmetic.
    float passed = 0.0f;
    int step = 0;
    while (passed < 90.0f) {
        ++step;
        // Taken before the step, because the timer shows the time first and adds the step
        // afterwards. The cast drops the fraction: 1.02 s passed gives 90 - 1 = 89.
        const int left = 90 - static_cast<int>(passed);
        r.world.step();
        ASSERT_EQ(r.label(), ScenarioTimer::FormatTime(std::chrono::seconds(left))) << "step " << step;
        ASSERT_FLOAT_EQ(r.fill(), static_cast<float>(left) / 90.0f) << "step " << step;
        ASSERT_EQ(r.timer->timeLeft, left);
        ASSERT_EQ(ran, 0);
        if (step <= 50) { // the whole first second
            ASSERT_EQ(r.label(), "1:30");
        }
        passed += kStep;
    }
    EXPECT_EQ(r.label(), "0:01");
    EXPECT_FLOAT_EQ(r.fill(), 1.0f / 90.0f);
    // 90 / 0.02 is 4500, but the rounded float sum is still below 90 after that many additions, so
    // one more is needed.
    EXPECT_EQ(step, 4501);
    r.world.step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(r.label(), "0:00");
    EXPECT_EQ(r.fill(), 0.0f);
    EXPECT_FALSE(r.timer->isCounting);
    EXPECT_FALSE(r.ovr->activeSelf());
    // The completing step writes "0:00" to the label but leaves timeLeft at its last counted
    // value.
    EXPECT_EQ(r.timer->timeLeft, 1); // as last shown
    r.world.steps(100);
    EXPECT_EQ(ran, 1);
}

TEST(ScenarioTimer, ASecondStepsThroughTheFillsOfTheFirstSeconds) {
    TimerRig r;
    r.timer->StartTimer(90);
    r.world.step();
    EXPECT_EQ(r.fill(), 1.0f);
    // Step 51 works with the sum of 50 additions, which is still below 1, so the label changes on
    // step 52.
    r.world.steps(50); // 51 steps: the first second ends after 50 float steps of 0.02f
    EXPECT_EQ(r.label(), "1:30");
    r.world.step();
    EXPECT_EQ(r.label(), "1:29");
    EXPECT_FLOAT_EQ(r.fill(), 89.0f / 90.0f);
    EXPECT_EQ(r.timer->counter, 0);
}

// With length 0 the time passed already meets the length, so the first step completes without
// showing a running second.
TEST(ScenarioTimer, StartTimerZeroCompletesOnTheFirstStep) {
    TimerRig r;
    int ran = 0;
    r.timer->StartTimer(0);
    r.timer->TimerComplete.add([&] { ++ran; });
    r.world.step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(r.label(), "0:00");
    EXPECT_EQ(r.fill(), 0.0f);
    EXPECT_FALSE(r.ovr->activeSelf());
    // counter reads 1 after a completion; during a countdown and after StopTimer the tests expect
    // 0.
    EXPECT_EQ(r.timer->counter, 1);
}

TEST(ScenarioTimer, AnHourAndMoreShowsTheMinutesWithinTheHour) {
    TimerRig r("WebGL");
    r.timer->StartTimer(3725);
    r.world.step();
    EXPECT_EQ(r.timer->WebGLText->text, "2:05");
    // The hour is lost in the label alone; timeSpan keeps the full length.
    EXPECT_EQ(r.timer->timeSpan, std::chrono::seconds(3725));
}

TEST(ScenarioTimer, PauseAndResumeKeepTimePassed) {
    TimerRig r;
    int ran = 0;
    r.timer->StartTimer(2);
    r.timer->TimerComplete.add([&] { ++ran; });
    r.world.steps(30);
    r.timer->PauseTimer();
    const float passed = r.timer->timePassed;
    const std::string shown = r.label();
    // Ten seconds of steps, far more than the 1.4 s left, so a timer that went on counting would
    // complete here.
    r.world.steps(500);
    EXPECT_EQ(r.timer->timePassed, passed);
    EXPECT_EQ(r.label(), shown);
    EXPECT_EQ(ran, 0);
    r.timer->ResumeTimer();
    // Steps left: those whose timePassed is still under 2, plus the completing one.
    float p = passed;
    int more = 0;
    // Continues from the paused float value. It takes 71 more additions to reach 2, and 30 + 71 +
    // 1 completing step makes 102.
    while (p < 2.0f) {
        p += kStep;
        ++more;
    }
    r.world.steps(more);
    EXPECT_EQ(ran, 0);
    r.world.step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(30 + more + 1, 102); // the same count as without the pause
}

TEST(ScenarioTimer, ResumeAfterCompletionCompletesAgainWithoutCallingAnybody) {
    TimerRig r;
    int ran = 0;
    r.timer->StartTimer(1);
    // The inner subscriber is added while the list is being called. It must neither run in this
    // completion nor survive for the next, or ran would jump by 100.
    r.timer->TimerComplete.add([&] {
        ++ran;
        r.timer->TimerComplete.add([&] { ran += 100; }); // dropped with the rest
    });
    r.world.steps(60);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(r.ovr->activeSelf());
    // The time passed still meets the length, so one step completes again, now with an empty
    // subscriber list and without raising the panel.
    r.timer->ResumeTimer();
    r.world.step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(r.label(), "0:00");
    EXPECT_FALSE(r.timer->isCounting);
    EXPECT_FALSE(r.ovr->activeSelf());
}

TEST(ScenarioTimer, StopTimerDropsSubscribersAndZeroesTheCountdown) {
    TimerRig r;
    int ran = 0;
    r.timer->StartTimer(5);
    r.timer->TimerComplete.add([&] { ++ran; });
    r.world.steps(10);
    EXPECT_EQ(r.timer->timeLeft, 5);
    const float passed = r.timer->timePassed;
    r.timer->StopTimer();
    EXPECT_EQ(r.timer->timeLeft, 0);
    EXPECT_EQ(r.timer->timerLength, 0);
    EXPECT_EQ(r.timer->counter, 0);
    EXPECT_FALSE(r.timer->isCounting);
    // StopTimer keeps timePassed, although it zeroes the length, timeLeft and counter.
    EXPECT_EQ(r.timer->timePassed, passed);
    EXPECT_TRUE(r.timer->TimerComplete.empty());
    EXPECT_FALSE(r.ovr->activeSelf());
    r.world.steps(400);
    EXPECT_EQ(ran, 0);
    // Resumed after a stop: completes on the next step and calls nobody.
    r.timer->ResumeTimer();
    r.world.step();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(r.label(), "0:00");
    // A fresh countdown gets only its own subscribers.
    int fresh = 0;
    r.timer->StartTimer(1);
    r.timer->TimerComplete.add([&] { ++fresh; });
    r.world.steps(60);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(ran, 0);
}

// Completion hides the panel when somebody is subscribed. With nobody there it stays up at "0:00"
// until SetTimerPanel(false) hides it.
TEST(ScenarioTimer, WithoutSubscribersTheEmptyPanelStaysUp) {
    TimerRig r("Cardboard");
    r.timer->StartTimer(1);
    r.world.steps(60);
    EXPECT_EQ(r.label(), "0:00");
    EXPECT_EQ(r.fill(), 0.0f);
    EXPECT_TRUE(r.cardboard->activeSelf());
    r.timer->SetTimerPanel(false);
    EXPECT_FALSE(r.cardboard->activeSelf());
    r.timer->SetTimerPanel(true);
    EXPECT_TRUE(r.cardboard->activeSelf());
}

TEST(ScenarioTimer, DeactivatingItsObjectFreezesTheCountdown) {
    TimerRig r;
    r.timer->StartTimer(3);
    r.world.steps(20);
    const float passed = r.timer->timePassed;
    // This is the timer's own object, not its panel. isCounting stays true, so the countdown goes
    // on after reactivation without ResumeTimer.
    r.timer->sceneObject().setActive(false);
    r.world.steps(300);
    EXPECT_EQ(r.timer->timePassed, passed);
    EXPECT_TRUE(r.timer->isCounting);
    r.timer->sceneObject().setActive(true);
    r.world.step();
    EXPECT_GT(r.timer->timePassed, passed);
}

TEST(ScenarioTimer, SceneDataCallsTheOperationsByName) {
    TimerRig r;
    // The argument must hold an int, as StartTimer takes whole seconds. The expected result 1
    // matches the one timer on the object.
    EXPECT_EQ(r.timer->sceneObject().sendMessage("StartTimer", std::any(30)), 1);
    EXPECT_TRUE(r.timer->isCounting);
    EXPECT_EQ(r.timer->timerLength, 30);
    EXPECT_EQ(r.timer->sceneObject().sendMessage("PauseTimer"), 1);
    EXPECT_FALSE(r.timer->isCounting);
    EXPECT_EQ(r.timer->sceneObject().sendMessage("StopTimer"), 1);
    EXPECT_FALSE(r.ovr->activeSelf());
}

TEST(ScenarioTimer, ButtonsInSceneDataStartTheTimerAndTheFade) {
    vrs::registerAllTypes();
    World world;
    auto source = std::make_shared<vrs::test::MemorySource>();
    // One press makes both calls of the onClick list: StartTimer with 90 as its argument and
    // StartFadeOut without one.
    source->files["main.scene.json"] = R"({
        "objects": [
            {"name": "Timer", "components": [{"type": "ScenarioTimer"}]},
            {"name": "FadeScreen", "rect": true,
             "components": [{"type": "Image"}, {"type": "Fader", "isCGISnapshot": true}]},
            {"name": "Start", "rect": true, "components": [{"type": "Button", "onClick": [
                {"target": {"ref": "Timer"}, "op": "ScenarioTimer.StartTimer", "arg": 90},
                {"target": {"ref": "FadeScreen"}, "op": "Fader.StartFadeOut"}]}]}
        ]
    })";
    // A Fader with no Image beside it. Loading has to fail with a null scene and an error that
    // names the fadeScreen field.
    source->files["bad.scene.json"] =
        R"({"objects": [{"name": "NoImage", "components": [{"type": "Fader"}]}]})";
    SceneManager& scenes = SceneManager::of(world);
    scenes.registerScene("Main", source, "main.scene.json");
    scenes.registerScene("Bad", source, "bad.scene.json");
    std::string error;
    Scene* scene = scenes.loadNow("Main", LoadSceneMode::Single, &error);
    ASSERT_NE(scene, nullptr) << error;
    world.step();
    auto* timer = scene->find("Timer")->getComponent<ScenarioTimer>();
    auto* fader = scene->find("FadeScreen")->getComponent<Fader>();
    ASSERT_TRUE(timer && fader);
    EXPECT_TRUE(fader->isCGISnapshot);
    fader->CutToBlack();
    // Sets alpha back to 0 after the cut to black, so that the positive alpha checked below comes
    // from the button's fade call.
    fader->fadeScreen->material->setColor("_Color", Color(0, 0, 0, 0));
    scene->find("Start")->getComponent<Button>()->press();
    EXPECT_TRUE(timer->isCounting);
    EXPECT_EQ(timer->timerLength, 90);
    EXPECT_GT(fader->alpha(), 0.0f);

    // A fader needs its image on the same object.
    EXPECT_EQ(scenes.loadNow("Bad", LoadSceneMode::Single, &error), nullptr);
    EXPECT_NE(error.find("fadeScreen"), std::string::npos) << error;
}

} // namespace
