// The video phases' control bar and timeline on a playing phase of the real scenario driver: the
// 10-second jumps within the phase's bounds, the buttons shown by the head's pitch, the fades, mute,
// captions, restart, scrubbing, the duration text and the browser build's captions box.
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "platform/catalogue/DataManager.h"
#include "platform/phone_view/ReturnScript.h"
#include "scenario/driver/VideoPhaseScene.h"

#include <gtest/gtest.h>

using namespace vrs::test;

namespace {

// A module scene on the platform whose phase 1 plays clip120.mp4 (120 s) with the given bounds,
// started and playing.
struct PlayingPhase : VideoPhaseScene {
    // StartNextPhase leaves the title phase at index 0 for the clip at index 1. The edit function
    // lets a test change the scene's JSON before it is used. Tests must check started before
    // touching the player or the bar.
    explicit PlayingPhase(const std::string& platform, json bounds = json::object(),
                          const std::function<void(json&)>& edit = {})
        : VideoPhaseScene(
              platform,
              json::array({titlePhase("First"), playbackPhase("clip120.mp4", bounds), titlePhase("After")}),
              edit),
          webGL(platform == "WebGL") {
        // Without a driver, started stays false, and the test stops at its own assertion instead
        // of using a null pointer.
        if (!dsb) return;
        dsb->StartNextPhase();
        started = stepUntil([this] { return dsb->videoStarted; }, 6.0);
    }
    // The browser build uses ScreenBar and the other platforms use WorldBar, so tests get the bar
    // that belongs to their platform.
    VideoModuleControls* controls() const { return bar(webGL ? "ScreenBar" : "WorldBar"); }
    bool webGL = false;
    bool started = false;
};

struct JumpCase {
    const char* name;
    bool forward;
    json bounds;
    double at;       // where the clip is when the button is pressed
    bool paused;     // paused by the bar before the jump
    double expected; // where it is after the jump
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages.
void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.name;
}

class TenSecondJumps : public ::testing::TestWithParam<JumpCase> {};

// A jump either sets the time directly or, when it would land before the start time, goes through
// the driver's seek. The two paths settle differently, so they are checked separately.
TEST_P(TenSecondJumps, StayWithinThePhaseBounds) {
    const JumpCase& c = GetParam();
    PlayingPhase s("Quest", c.bounds);
    ASSERT_TRUE(s.started) << s.error;
    VideoModuleControls* bar = s.controls();
    // Pausing goes through the bar and not the player, so that the bar's and the driver's own
    // flags change too.
    if (c.paused) bar->PlayPauseSwitch();
    s.player()->setTime(c.at);
    s.world.step();
    // The 20 is the start time in kStart20. From 25 the target is 15, before the start, so the
    // seek runs; from 35 the target is 25 and the time is set directly.
    const bool throughSeek = !c.forward && c.bounds.contains("startAtTime") && c.at - 10 < 20;
    if (c.forward)
        bar->Forward10();
    else
        bar->Rewind10();
    if (throughSeek) {
        // The driver's seek: 1.5 s, prepared, a frame, the time, 0.5 s, then play.
        s.world.step();
        s.world.step();
        EXPECT_FALSE(s.dsb->videoStarted);
        // The seek's waits add up to about 2 s, so a limit of 4.0 leaves room for preparing the
        // clip.
        ASSERT_TRUE(s.stepUntil([&] { return s.player()->isPlaying() && s.dsb->videoStarted; }, 4.0));
        // The play check sees it playing half a second after it started from the start time.
        EXPECT_GE(s.player()->time(), c.expected);
        EXPECT_LE(s.player()->time(), c.expected + 0.55);
        return;
    }
    s.world.step();
    s.world.step();
    // A paused clip doesn't advance, so its time must match exactly. A playing one has moved on
    // during the two frames, hence the 0.1 tolerance below.
    if (c.paused) {
        EXPECT_DOUBLE_EQ(s.player()->time(), c.expected);
        EXPECT_FALSE(s.player()->isPlaying());
        EXPECT_FALSE(s.dsb->videoStarted);
        EXPECT_TRUE(bar->videoIsPaused);
    } else {
        EXPECT_NEAR(s.player()->time(), c.expected, 0.1);
        EXPECT_TRUE(s.player()->isPlaying());
        EXPECT_TRUE(s.dsb->videoStarted);
    }
}

// "1:40" is 100 s, and both bounds are written as text, the way a phase stores them.
const json kEnd100 = {{"modifyEndTime", true}, {"endAtTime", "1:40"}};
const json kStart20 = {{"modifyStartTime", true}, {"startAtTime", "0:20"}};

// Forward jumps stop one second short of the end: 95 + 10 = 105 gives 99 with an end time of 100,
// and 115 + 10 = 125 gives 119 in the 120 s clip. Backward, 25 - 10 = 15 is raised to the start
// time 20, and 4 - 10 = -6 becomes 0. GoogleTest builds test names from the name field, so names
// must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, TenSecondJumps,
    ::testing::Values(JumpCase{"forwardPastTheEndTime", true, kEnd100, 95, false, 99},
                      JumpCase{"forwardBeforeTheEndTime", true, kEnd100, 85, false, 95},
                      JumpCase{"forwardNearTheClipEnd", true, json::object(), 115, false, 119},
                      JumpCase{"forwardWithin", true, json::object(), 20, false, 30},
                      JumpCase{"forwardPausedStaysPaused", true, kEnd100, 50, true, 60},
                      JumpCase{"backBeforeTheStartTime", false, kStart20, 25, false, 20},
                      JumpCase{"backAfterTheStartTime", false, kStart20, 35, false, 25},
                      JumpCase{"backToTheBeginning", false, json::object(), 4, false, 0},
                      JumpCase{"backPausedStaysPaused", false, json::object(), 30, true, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForwardJump, LogsTheEndTime) {
    PlayingPhase s("Quest", kEnd100);
    ASSERT_TRUE(s.started);
    s.controls()->Forward10();
    EXPECT_TRUE(s.log.contains("End time is: 100"));
}

TEST(ButtonsByPitch, ShowWhileTheViewIsRaisedByMoreThanFifteenDegrees) {
    struct Case {
        float pitch;
        bool shows;
    };
    // Pitch runs from 0 to 360, so looking up by n degrees reads 360 - n. 344.9 is 15.1 degrees up
    // and shows the buttons, 345 is exactly 15 and doesn't; straight up, 270, is excluded as well.
    for (Case c : {Case{270.0f, false}, Case{270.1f, true}, Case{300.0f, true}, Case{344.9f, true},
                   Case{345.0f, false}, Case{0.0f, false}, Case{80.0f, false}})
        EXPECT_EQ(VideoModuleControls::PitchShowsButtons(c.pitch), c.shows) << c.pitch;

    PlayingPhase s("Quest");
    ASSERT_TRUE(s.started);
    VideoModuleControls* bar = s.controls();
    engine::CanvasGroup* group = bar->buttonsGroup.get();
    // 340 is 20 degrees up, past the limit of 15.
    s.head()->transform().setEulerAngles({340.0f, 0.0f, 0.0f});
    s.world.step();
    // The flag tells the direction of the fade, not its end: it is already true after one frame,
    // while the alpha is still rising.
    EXPECT_TRUE(bar->buttonsFadedIn);
    EXPECT_TRUE(s.obj("WorldBar/Buttons")->activeSelf());
    // 0.02 a frame: full after 50 frames.
    s.stepFor(0.5);
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 0.7f);
    s.stepFor(0.6);
    EXPECT_EQ(group->alpha, 1.0f);
    // Looking ahead again: the fade turns back from where it is and the group goes off at 0.
    s.head()->transform().setEulerAngles({350.0f, 0.0f, 0.0f});
    // 350 is 10 degrees up, below the limit, so one frame is enough to start the fade out.
    s.world.step();
    EXPECT_FALSE(bar->buttonsFadedIn);
    s.stepFor(1.2);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(s.obj("WorldBar/Buttons")->activeSelf());
}

TEST(ButtonsByPitch, AMissingViewIsReportedAndLeavesTheButtons) {
    PlayingPhase s("Quest", json::object(), [](json& scene) {
        // Removes the view's reference from the rig's wiring before the scene is built; the phase
        // must still start and play without it.
        for (json& o : scene["objects"])
            if (o["name"] == "RigWiring") o["components"][0].erase("m_QuestPlayer");
    });
    ASSERT_TRUE(s.started);
    s.stepFor(0.1);
    EXPECT_TRUE(s.log.contains("WARNING: Target Camera not found. Unable to check pitch."));
    EXPECT_FALSE(s.bar()->buttonsFadedIn);
}

TEST(FadeButtons, ASecondPressWhileAFadeRunsIsIgnored) {
    PlayingPhase s("WebGL");
    ASSERT_TRUE(s.started);
    VideoModuleControls* bar = s.controls();
    bar->FadeButtons();
    // This press comes while the first fade runs. Had it counted, buttonsFadedIn would have turned
    // back to false.
    bar->FadeButtons();
    EXPECT_TRUE(bar->buttonsFadedIn);
    EXPECT_TRUE(bar->buttonsCurrentlyFading);
    s.stepFor(0.3);
    bar->FadeButtons();
    EXPECT_TRUE(bar->buttonsFadedIn);
    // Lets the fade finish; from then on a press is accepted again and starts the fade out.
    s.stepFor(1.0);
    EXPECT_FALSE(bar->buttonsCurrentlyFading);
    EXPECT_EQ(bar->buttonsGroup->alpha, 1.0f);
    bar->FadeButtons();
    EXPECT_FALSE(bar->buttonsFadedIn);
    s.stepFor(1.2);
    EXPECT_EQ(bar->buttonsGroup->alpha, 0.0f);
}

TEST(MuteAndCaptions, ToggleTheirStateTextsAndColours) {
    PlayingPhase s("Quest");
    ASSERT_TRUE(s.started);
    VideoModuleControls* bar = s.controls();
    bar->MuteVideo();
    EXPECT_TRUE(s.log.contains("Muting"));
    // The mute label names the current state, while the play label further down names what the
    // next press will do: "Play" while paused.
    EXPECT_EQ(s.text("WorldBar/Buttons/Mute/Caption/Label"), "Mute ON");
    EXPECT_TRUE(s.player()->getDirectAudioMute(0));
    bar->MuteVideo();
    EXPECT_TRUE(s.log.contains("Un-Muting"));
    EXPECT_EQ(s.text("WorldBar/Buttons/Mute/Caption/Label"), "Mute OFF");
    EXPECT_FALSE(s.player()->getDirectAudioMute(0));

    engine::Text* cc = s.obj("WorldBar/Buttons/CC/Label")->getComponent<engine::Text>();
    bar->ToggleCC();
    EXPECT_TRUE(s.log.contains("TOGGLING CC ON"));
    EXPECT_TRUE(s.subtitles()->runSubtitles);
    EXPECT_EQ(cc->color, bar->brightmoorBlue);
    bar->ToggleCC();
    EXPECT_TRUE(s.log.contains("TOGGLING CC OFF"));
    EXPECT_FALSE(s.subtitles()->runSubtitles);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(cc->color, (engine::Color{1, 1, 1, 1}));

    bar->PlayPauseSwitch();
    EXPECT_EQ(s.text("WorldBar/Buttons/Play/Caption/Label"), "Play");
    EXPECT_FALSE(s.player()->isPlaying());
    // Pausing through the bar also clears the driver's videoStarted, and resuming sets it again.
    EXPECT_FALSE(s.dsb->videoStarted);
    bar->PlayPauseSwitch();
    EXPECT_EQ(s.text("WorldBar/Buttons/Play/Caption/Label"), "Pause");
    EXPECT_TRUE(s.dsb->videoStarted);
}

// Runs twice, without and with a start time of 20 s, because the two restarts treat sound
// differently.
TEST(RestartVideo, GoesBackToTheStartTimeOrToTheBeginning) {
    for (bool startTime : {false, true}) {
        PlayingPhase s("Quest", startTime ? kStart20 : json::object());
        ASSERT_TRUE(s.started);
        VideoModuleControls* bar = s.controls();
        // 50 s is well away from both targets, 0 and 20, so a restart that did nothing would be
        // noticed.
        s.player()->setTime(50.0);
        if (!startTime) bar->MuteVideo();
        s.world.step();
        bar->RestartVideo();
        EXPECT_FALSE(s.dsb->videoStarted);
        // Holds in both rounds: without a start time the test muted the clip itself, with one the
        // restart does it for the length of the seek.
        EXPECT_TRUE(s.player()->getDirectAudioMute(0));
        ASSERT_TRUE(s.stepUntil([&] { return s.dsb->videoStarted; }, 6.0)) << startTime;
        EXPECT_TRUE(s.log.contains(std::string("Checking start time... ") + (startTime ? "True" : "False")));
        EXPECT_TRUE(s.player()->isPlaying());
        EXPECT_NEAR(s.player()->time(), startTime ? 20.0 : 0.0, 1.0);
        // Together with the check above, the time must lie from the target up to one second after
        // it, never before the start time.
        EXPECT_GE(s.player()->time(), startTime ? 20.0 : 0.0);
        EXPECT_EQ(s.text("WorldBar/Buttons/Play/Caption/Label"), "Pause");
        // Muted before a restart from the beginning stays muted; the seek to a start time unmutes.
        EXPECT_EQ(s.player()->getDirectAudioMute(0), !startTime);
        EXPECT_EQ(s.text("WorldBar/Buttons/Mute/Caption/Label"), startTime ? "Mute OFF" : "Mute ON");
    }
}

TEST(Timeline, ShowsPositionAndDurationAndIsNotDrivenForASecondAfterAScrub) {
    PlayingPhase s("Quest");
    ASSERT_TRUE(s.started);
    EXPECT_TRUE(s.log.contains("Setting Duration: 02:00"));
    VideoModuleTimeline* timeline = s.timeline();
    s.player()->setTime(65.0);
    s.world.step();
    EXPECT_EQ(s.text("WorldBar/Timeline/Text"), "01:05 / 02:00");
    engine::Slider* slider = timeline->timelineSlider.get();
    // 65 / 120 is about 0.54: the slider holds the played fraction of the clip, not seconds.
    EXPECT_NEAR(slider->value(), 65.0 / 120.0, 0.01);
    EXPECT_NEAR(s.obj("WorldBar/Timeline/Fill")->getComponent<engine::Image>()->fillAmount, slider->value(),
                1e-6);

    // Pressing the timeline pauses through the bar, so player, driver and bar must all agree that
    // the clip is stopped.
    timeline->OnPointerDownFunc();
    EXPECT_TRUE(s.log.contains("Sending Scrub Request"));
    EXPECT_FALSE(s.player()->isPlaying());
    EXPECT_FALSE(s.dsb->videoStarted);
    EXPECT_TRUE(s.controls()->videoIsPaused);
    slider->setValue(0.25f);
    // A frame passes while the slider is held. It must not be driven back to the clip's position,
    // or the release would seek to the wrong time.
    s.world.step();
    timeline->OnPointerUpFunc();
    EXPECT_TRUE(s.log.contains("Setting false"));
    EXPECT_TRUE(s.log.contains("WAITING!"));
    // 0.25 of 120 s is 30 s. No frame has run since the release, so the time is exact.
    EXPECT_DOUBLE_EQ(s.player()->time(), 30.0);
    EXPECT_TRUE(s.dsb->videoStarted);
    EXPECT_FALSE(s.controls()->videoIsPaused);
    // The clip is playing again, yet the slider stays where it was dropped until a second has
    // passed. At 0.9 s it still reads 0.25; at 1.1 s it follows the clip again.
    s.stepFor(0.9);
    EXPECT_EQ(slider->value(), 0.25f);
    EXPECT_TRUE(s.log.contains("Duration: 120 Scrubbing: True"));
    s.stepFor(0.2);
    EXPECT_FALSE(timeline->currentlyScrubbing);
    EXPECT_GT(slider->value(), 0.25f);
}

TEST(Timeline, DurationsShowMinutesWithinTheHourAndSeconds) {
    // 3725 s is 1 h 2 min 5 s, and the hour is dropped. Fractions are cut off, not rounded, so
    // 59.99 gives 00:59.
    EXPECT_EQ(VideoModuleTimeline::FormatTime(3725), "02:05");
    EXPECT_EQ(VideoModuleTimeline::FormatTime(0), "00:00");
    EXPECT_EQ(VideoModuleTimeline::FormatTime(59.99), "00:59");
    EXPECT_EQ(VideoModuleTimeline::FormatTime(600), "10:00");
    EXPECT_EQ(VideoModuleTimeline::FormatTime(3599), "59:59");
}

TEST(BrowserBar, FadesWithTheMouseAndItsCaptionsBoxNeverDrifts) {
    PlayingPhase s("WebGL");
    ASSERT_TRUE(s.started);
    VideoModuleControls* bar = s.controls();
    engine::CanvasGroup* group = s.obj("ScreenBar")->getComponent<engine::CanvasGroup>();
    engine::Transform& captions = s.obj("ScreenBar/Captions")->transform();
    // The box sits 70 higher at full alpha than at alpha 0. Taking 70 times the current alpha off
    // its height must give 100 at any moment of a fade.
    const auto atRest = [&] { return captions.position().y - 70.0f * group->alpha; };
    engine::ScriptedInput in(s.world);
    in.moveMouseTo({640, 360});
    s.stepFor(0.5);
    EXPECT_TRUE(bar->controlsInView);
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_NEAR(atRest(), 100.0f, 1e-3f);
    // Out and in again halfway: fades cut short leave the box where the alpha says.
    for (int round = 0; round < 3; ++round) {
        // Neither move lasts long enough for a full fade, so each one interrupts the last. If the
        // box were shifted step by step from wherever it stood, the errors would add up over the
        // three rounds.
        in.moveMouseTo({0, 0});
        s.stepFor(0.26);
        in.moveMouseTo({640, 360});
        s.stepFor(0.34);
        EXPECT_NEAR(atRest(), 100.0f, 1e-3f) << round;
    }
    s.stepFor(2.0);
    EXPECT_EQ(group->alpha, 1.0f);
    // 100 at rest plus 70 at full alpha.
    EXPECT_NEAR(captions.position().y, 170.0f, 1e-3f);
    in.moveMouseTo({0, 0});
    s.stepFor(2.1);
    EXPECT_FALSE(bar->controlsInView);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_NEAR(captions.position().y, 100.0f, 1e-3f);
}

TEST(ReturnToLibrary, GoesThroughTheScenesReturnOrToTheLibrary) {
    struct Case {
        const char* platform;
        bool returnScript;
        bool launchCode;
        const char* scene;
    };
    // The destination depends on the platform, on a ReturnScript in the scene and on
    // cameFromLaunchCode. With the script present on Quest, the launch code alone changes the
    // target from "Library 1" to "LMS_Welcome_Updated".
    const Case cases[] = {{"WebGL", true, false, "Library"},
                          {"Quest", false, false, "Library 1"},
                          {"Quest", true, false, "Library 1"},
                          {"Quest", true, true, "LMS_Welcome_Updated"},
                          {"Cardboard", true, false, ReturnScript::kPhoneLibraryScene}};
    for (const Case& c : cases) {
        // The ReturnScript object is added when the case asks for it; the DataManager object is
        // added in every case, carrying the launch code flag.
        PlayingPhase s(c.platform, json::object(), [&](json& scene) {
            if (c.returnScript)
                scene["objects"].push_back(
                    {{"name", "Return"}, {"components", json::array({{{"type", "ReturnScript"}}})}});
            scene["objects"].push_back(
                {{"name", "Data"},
                 {"components",
                  json::array({{{"type", "DataManager"}, {"cameFromLaunchCode", c.launchCode}}})}});
        });
        ASSERT_TRUE(s.started) << c.platform;
        // All four possible destinations are registered for each case, so a wrong choice loads a
        // real scene and shows up by its name.
        for (const char* name :
             {"Library", "Library 1", "LMS_Welcome_Updated", ReturnScript::kPhoneLibraryScene}) {
            s.source->files[std::string(name) + ".scene.json"] = R"({"objects": [{"name": "Landing"}]})";
            engine::SceneManager::of(s.world).registerScene(name, s.source,
                                                            std::string(name) + ".scene.json");
        }
        s.controls()->ReturnToLibrary();
        s.stepFor(3.0);
        // Stops here if no scene is active, since the next line dereferences it.
        ASSERT_NE(s.world.activeScene(), nullptr);
        EXPECT_EQ(s.world.activeScene()->name(), c.scene)
            << c.platform << " " << c.returnScript << c.launchCode;
    }
}

} // namespace
