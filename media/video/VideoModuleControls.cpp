/*
 * Turns button presses into actions on one video player, keeping the player, the phase host's
 * started flag and the look of the buttons in agreement. start() gathers the collaborators, and
 * the other methods test them before use, so a scene may lack some. update() picks by platform
 * between fading the buttons by view pitch and fading the whole bar by mouse. Jumps and the
 * restart are routines that clear the started flag before they move the player, and videoIsPaused
 * tells the jumps whether to resume.
 */
#include "media/video/VideoModuleControls.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "interaction/fades/Fader.h"
#include "media/subtitles/SubtitleDisplayer.h"
#include "media/video/VideoModuleTimeline.h"
#include "media/video/VideoPhaseHost.h"
#include "platform/PlatformId.h"
#include "platform/PlayerRigSource.h"
#include "platform/phone_view/ReturnScript.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

// Alpha per frame, so a full fade takes about 50 frames whatever the frame rate.
constexpr float kButtonFadeStep = 0.02f;
// About 100 frames for a full fade.
constexpr float kBarFadeStep = 0.01f;
// How far the browser build's captions box rises with the whole bar.
constexpr float kCaptionsLift = 70.0f;
// In seconds, as it is added to and taken from the player's time.
constexpr float kJump = 10.0f;

// Passes null through, so a missing child ends as a missing label that the callers already test
// for.
engine::Text* labelOf(engine::SceneObject* o) {
    return o ? o->getComponent<engine::Text>() : nullptr;
}

} // namespace

// Pitch counts down from 360 as the view rises: 340 is 20 degrees up and shows the buttons, 350 is
// only 10 up and does not, and 20 is a downward look and does not. Both limits are exclusive, so
// 345 and 270 hide them.
bool VideoModuleControls::PitchShowsButtons(float pitch) {
    return pitch > 270.0f && pitch < 345.0f;
}

void VideoModuleControls::start() {
    DSB = world().findFirst<VideoPhaseHost>(true);
    MPS = world().findFirst<MultiplatformSetup>();
    MPMS = world().findFirst<PlayerRigSource>(true);
    // The setup's fader counts only if it really is a Fader; otherwise the first one in the world
    // is taken below, unless the field is already filled.
    if (MPS)
        if (auto* inUse = dynamic_cast<Fader*>(MPS->faderInUse.get())) fader = inUse;
    if (!fader) fader = world().findFirst<Fader>();
    // The timeline of this bar; the scene holds one under each bar.
    timeline = getComponentInChildren<VideoModuleTimeline>(true);
    if (!timeline) timeline = world().findFirst<VideoModuleTimeline>(true);
    if (!vidPlayer) vidPlayer = world().findFirst<engine::VideoPlayer>(true);
    alphaGroup = getComponent<engine::CanvasGroup>();
    mouseChecker = getComponent<WebGLMouseChecker>();
    // In the browser build update() depends on this checker, so one is added when the scene has
    // none.
    if (!mouseChecker && platformId() == "WebGL") mouseChecker = &addComponent<WebGLMouseChecker>();
    subScript = getComponent<SubtitleDisplayer>();
    // The box may start already lifted by a visible bar, so that lift is taken off to find the
    // rest position. A box at height 100 with alpha 1 rests at 30, and placeCaptions() puts it
    // back at 100.
    const float alpha = alphaGroup ? alphaGroup->alpha : 0.0f;
    if (captionsTextBox)
        captionsRest_ =
            captionsTextBox->transform().position() - glm::vec3(0.0f, kCaptionsLift * alpha, 0.0f);
}

void VideoModuleControls::update() {
    const std::string platform = platformId();
    if (platform != "WebGL") {
        if (DSB) CheckCameraPitch();
        return;
    }
    const bool inView = mouseChecker && mouseChecker->MouseScreenCheck() && currentlyInPlaybackPhase;
    // Acts only on a change; otherwise every frame would stop the running fade and start a new
    // one.
    if (inView == controlsInView) return;
    controlsInView = inView;
    // The opposite fade must end first, or the two would pull the alpha both ways.
    stopRoutine(barFade_);
    barFade_ = startRoutine(inView ? fadeBarIn() : fadeBarOut());
}

void VideoModuleControls::CheckCameraPitch() {
    engine::SceneObject* view = MPMS ? MPMS->CurrentPlayerView() : nullptr;
    if (!view) {
        world().log().warning("WARNING: Target Camera not found. Unable to check pitch.");
        return;
    }
    const bool show = PitchShowsButtons(view->transform().eulerAngles().x);
    // buttonsFadedIn is the state being faded towards, set when the fade starts, so later frames
    // at the same pitch leave the fade alone.
    if (show == buttonsFadedIn) return;
    buttonsFadedIn = show;
    // Stopping midway is fine because each fade goes on from the present alpha. If the stopped
    // fade came from FadeButtons(), the new one clears buttonsCurrentlyFading at its end.
    stopRoutine(lastRoutine);
    lastRoutine = startRoutine(show ? fadeButtonsIn() : fadeButtonsOut());
}

// Toggles the buttons and ignores further calls until a fade has run to its end and cleared
// buttonsCurrentlyFading.
void VideoModuleControls::FadeButtons() {
    if (buttonsCurrentlyFading) return;
    buttonsCurrentlyFading = true;
    stopRoutine(lastRoutine);
    // The direction is chosen from the old state, so the flip has to come after this line.
    lastRoutine = startRoutine(buttonsFadedIn ? fadeButtonsOut() : fadeButtonsIn());
    buttonsFadedIn = !buttonsFadedIn;
}

engine::Routine VideoModuleControls::fadeButtonsIn() {
    // Switched on before the first step, since an inactive group would not show the rising alpha.
    if (buttonsGroup) buttonsGroup->sceneObject().setActive(true);
    while (buttonsGroup && buttonsGroup->alpha < 1.0f) {
        co_await engine::endOfFrame();
        // Tested again because the group may have been destroyed during the wait.
        if (buttonsGroup) buttonsGroup->alpha = std::clamp(buttonsGroup->alpha + kButtonFadeStep, 0.0f, 1.0f);
    }
    // Holds the flag for at least one frame, even when the alpha was already full and the loop
    // never ran.
    co_await engine::nextFrame();
    buttonsCurrentlyFading = false;
}

engine::Routine VideoModuleControls::fadeButtonsOut() {
    while (buttonsGroup && buttonsGroup->alpha > 0.0f) {
        co_await engine::endOfFrame();
        if (buttonsGroup) buttonsGroup->alpha = std::clamp(buttonsGroup->alpha - kButtonFadeStep, 0.0f, 1.0f);
    }
    // Switched off only once the alpha has reached 0, so the fade stays visible to its end.
    if (buttonsGroup) buttonsGroup->sceneObject().setActive(false);
    co_await engine::nextFrame();
    buttonsCurrentlyFading = false;
}

// Takes its first step at once and then one per frame, moving the captions box with the alpha each
// time.
engine::Routine VideoModuleControls::fadeBarIn() {
    while (alphaGroup && alphaGroup->alpha < 1.0f) {
        alphaGroup->alpha = std::min(alphaGroup->alpha + kBarFadeStep, 1.0f);
        placeCaptions();
        co_await engine::nextFrame();
    }
}

engine::Routine VideoModuleControls::fadeBarOut() {
    while (alphaGroup && alphaGroup->alpha > 0.0f) {
        alphaGroup->alpha = std::max(alphaGroup->alpha - kBarFadeStep, 0.0f);
        placeCaptions();
        co_await engine::nextFrame();
    }
}

// Placed from the alpha rather than moved step by step, so fades cut short never shift the box.
void VideoModuleControls::placeCaptions() {
    if (!captionsTextBox || !alphaGroup) return;
    // Half-way through a fade, at alpha 0.5, the box sits 35 above its rest position.
    captionsTextBox->transform().setPosition(captionsRest_ +
                                             glm::vec3(0.0f, kCaptionsLift * alphaGroup->alpha, 0.0f));
}

void VideoModuleControls::PlayPauseSwitch() {
    // With a phase host its started flag decides, not the player's own state; the player is asked
    // only when there is no host.
    if (DSB) {
        if (DSB->GetVideoStarted())
            pause();
        else
            play();
        return;
    }
    if (!vidPlayer) {
        world().log().info("VidPlayer is dead");
        return;
    }
    const bool playing = vidPlayer->isPlaying();
    world().log().info("VidPlayer is " + vidPlayer->sceneObject().name() +
                       "and isPlaying = " + (playing ? "True" : "False"));
    if (playing)
        pause();
    else
        play();
}

void VideoModuleControls::pause() {
    if (vidPlayer) vidPlayer->pause();
    // Read by Rewind10Routine() and Forward10Routine(), which leave a paused video paused after a
    // jump.
    videoIsPaused = true;
    if (DSB) DSB->SetVideoStarted(false);
    showPlaying(false);
}

void VideoModuleControls::play() {
    if (vidPlayer) vidPlayer->play();
    videoIsPaused = false;
    if (DSB) DSB->SetVideoStarted(true);
    showPlaying(true);
}

// Despite the name, this puts up the pause icon and the caption "Pause", the look of a running
// video. The timeline calls it after a scrub.
void VideoModuleControls::SetPlaySprite() {
    showPlaying(true);
}

// The button shows what the next press will do, so a playing video gets the pause icon.
void VideoModuleControls::showPlaying(bool playing) {
    setLook(playButton.get(), playing ? pauseSprite : playSprite, playing ? "Pause" : "Play");
}

// Unlike the play button, this one shows the present state: a muted video reads "Mute ON".
void VideoModuleControls::showMuted(bool muted) {
    setLook(muteButton.get(), muted ? muteSprite : notMutedSprite, muted ? "Mute ON" : "Mute OFF");
}

// Play and mute buttons: the icon on the second child, the caption on the first child of the third.
void VideoModuleControls::setLook(engine::SceneObject* button, const std::shared_ptr<engine::Sprite>& icon,
                                  const char* caption) {
    // Any missing part is skipped, so a button with only an icon or only a caption still gets that
    // much. Child indexes count from 0.
    if (!button) return;
    if (engine::SceneObject* iconObject = button->child(1))
        if (auto* image = iconObject->getComponent<engine::Image>()) image->sprite = icon;
    engine::SceneObject* third = button->child(2);
    if (engine::Text* label = labelOf(third ? third->child(0) : nullptr)) label->text = caption;
}

// videoMuted holds the trainee's choice, and RestartVideoRoutine() uses it to decide whether sound
// comes back. Only audio track 0 is switched.
void VideoModuleControls::MuteVideo() {
    if (videoMuted) {
        videoMuted = false;
        world().log().info("Un-Muting");
        if (vidPlayer) vidPlayer->setDirectAudioMute(0, false);
    } else {
        videoMuted = true;
        world().log().info("Muting");
        if (vidPlayer) vidPlayer->setDirectAudioMute(0, true);
    }
    showMuted(videoMuted);
}

// Captions are switched by the flag alone: a running Begin() sequence of the displayer reads it
// every frame and shows or clears the text. The label is white for off and brightmoorBlue for on.
void VideoModuleControls::ToggleCC() {
    engine::Text* label = labelOf(ccButton ? ccButton->child(1) : nullptr);
    if (subScript && subScript->runSubtitles) {
        world().log().info("TOGGLING CC OFF");
        if (label) label->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        subScript->runSubtitles = false;
    } else {
        world().log().info("TOGGLING CC ON");
        if (label) label->color = brightmoorBlue;
        if (subScript) subScript->runSubtitles = true;
    }
}

void VideoModuleControls::RestartVideo() {
    startRoutine(RestartVideoRoutine());
}

engine::Routine VideoModuleControls::RestartVideoRoutine() {
    // Cleared first, so the timeline stops updating while the player is stopped and moved.
    if (DSB) DSB->SetVideoStarted(false);
    // Silences the fade without touching videoMuted, so the trainee's own setting is still known
    // at the end.
    if (vidPlayer) vidPlayer->setDirectAudioMute(0, true);
    if (fader) fader->StartFadeOut();
    // Leaves the fade-out time to run before the picture is stopped.
    co_await engine::wait(1.5f);
    const VideoPhaseHost::PhaseBounds bounds =
        DSB ? DSB->PlayingPhaseBounds() : VideoPhaseHost::PhaseBounds{};
    if (vidPlayer) vidPlayer->stop();
    world().log().info(std::string("Checking start time... ") + (bounds.modifyStartTime ? "True" : "False"));
    // A phase that starts partway into the clip is handed to the host's seek, and the plain
    // restart from 0 below is skipped.
    if (bounds.modifyStartTime && DSB) {
        startRoutine(DSB->PlayClipAt(bounds.startAtTime));
        SetPlaySprite();
        // The seek unmutes the audio at its end: the button says so.
        videoMuted = false;
        showMuted(false);
        co_return;
    }
    if (vidPlayer) {
        // Back to 0 and then left paused, so the video does not run on during the half second
        // before the fade-in.
        vidPlayer->setTime(0.0);
        vidPlayer->play();
        vidPlayer->pause();
    }
    co_await engine::wait(0.5f);
    if (fader) fader->StartFadeIn();
    if (vidPlayer) {
        vidPlayer->prepare();
        vidPlayer->play();
    }
    if (DSB) startRoutine(DSB->CheckVideoPlay());
    SetPlaySprite();
    videoIsPaused = false;
    // Lifts the mute set at the top only if the trainee has not muted. The flag is read after the
    // waits, so a press made during the restart counts.
    if (!videoMuted && vidPlayer) vidPlayer->setDirectAudioMute(0, false);
    showMuted(videoMuted);
}

void VideoModuleControls::Rewind10() {
    startRoutine(Rewind10Routine());
}

engine::Routine VideoModuleControls::Rewind10Routine() {
    co_await engine::nextFrame();
    const VideoPhaseHost::PhaseBounds bounds =
        DSB ? DSB->PlayingPhaseBounds() : VideoPhaseHost::PhaseBounds{};
    const float start = bounds.modifyStartTime ? bounds.startAtTime : 0.0f;
    if (DSB) DSB->SetVideoStarted(false);
    if (!vidPlayer) co_return;
    vidPlayer->pause();
    // With a phase start of 20, a jump from 25 gives 15 and plays from 20 instead. Without a phase
    // start, a jump from 6 gives -4, which is raised to 0 below.
    const double back = vidPlayer->time() - kJump;
    if (bounds.modifyStartTime && back < start) {
        if (DSB) startRoutine(DSB->PlayClipAt(start));
        co_return;
    }
    vidPlayer->setTime(std::max(back, 0.0));
    vidPlayer->prepare();
    // A paused video only changes position: it is not played, and the started flag stays down.
    if (!videoIsPaused) {
        vidPlayer->play();
        if (DSB) DSB->SetVideoStarted(true);
    }
}

void VideoModuleControls::Forward10() {
    startRoutine(Forward10Routine());
}

engine::Routine VideoModuleControls::Forward10Routine() {
    const VideoPhaseHost::PhaseBounds bounds =
        DSB ? DSB->PlayingPhaseBounds() : VideoPhaseHost::PhaseBounds{};
    const float end = bounds.modifyEndTime ? bounds.endAtTime : 0.0f;
    world().log().info(fmt::format("End time is: {}", end));
    if (DSB) DSB->SetVideoStarted(false);
    co_await engine::nextFrame();
    if (!vidPlayer) co_return;
    vidPlayer->pause();
    const double now = vidPlayer->time();
    const double ahead = now + kJump;
    // An end time of 0 is no end time, as for the end of the phase.
    const bool hasEnd = bounds.modifyEndTime && end > 0.0f;
    // With an end of 60, a jump from 40 lands on 50, and one from 55 would reach 65 and is cut to
    // 59, leaving a second to play. The clip's length is checked when there is no end, or when the
    // jump lands exactly on it: in a clip of 100 seconds, a jump from 95 goes to 99.
    double to = ahead;
    if (hasEnd && ahead > end)
        to = end - 1.0;
    else if (hasEnd && ahead < end)
        to = ahead;
    else if (vidPlayer->length() < ahead)
        to = vidPlayer->length() - 1.0;
    // Matters for clips shorter than a second: a length of 0.5 less 1 would be negative, so the
    // jump goes to 0.
    vidPlayer->setTime(std::max(to, 0.0));
    vidPlayer->prepare();
    if (!videoIsPaused) {
        vidPlayer->play();
        if (DSB) DSB->SetVideoStarted(true);
    }
}

void VideoModuleControls::ReturnToLibrary() {
    // The browser build goes to its own library; elsewhere the scene's return knows where the
    // trainee came from.
    if (platformId() == "WebGL") {
        fadeOutAndLoad("Library");
        return;
    }
    if (auto* back = world().findFirst<ReturnScript>(true)) {
        back->ReturnToLaunchPoint();
        return;
    }
    // Reached only outside the browser build when no ReturnScript was found.
    fadeOutAndLoad("Library 1");
}

void VideoModuleControls::RestartModule() {
    engine::Scene* active = world().activeScene();
    // With no active scene, the scene holding this bar is loaded again instead.
    fadeOutAndLoad(active ? active->name() : sceneObject().scene()->name());
}

void VideoModuleControls::fadeOutAndLoad(const std::string& scene) {
    // Without a fader the scene is loaded directly, so leaving still works, just with no fade.
    if (fader)
        fader->FadeOutAndLoadScene(scene);
    else
        engine::SceneManager::of(world()).loadScene(scene);
}

void VideoModuleControls::RolloverStateOn(engine::Ref<engine::SceneObject> button) {
    // Tints the image on the button object itself, not its icon child; an empty reference or a
    // button without an image is ignored.
    if (auto* image = button ? button->getComponent<engine::Image>() : nullptr)
        image->color = rolloverButtonColor;
}

void VideoModuleControls::RolloverStateOff(engine::Ref<engine::SceneObject> button) {
    if (auto* image = button ? button->getComponent<engine::Image>() : nullptr)
        image->color = normalButtonColor;
}

std::string VideoModuleControls::platformId() const {
    // The leading :: is needed: inside the class the bare name finds this member, which hides the
    // free function.
    return ::platformId(world());
}

// Collaborators that start() looks up, such as DSB and fader, are not listed. vidPlayer is, and
// start() searches for one only when that field is empty.
void VideoModuleControls::describe(engine::TypeBuilder<VideoModuleControls>& t) {
    using V = VideoModuleControls;
    t.base<engine::Component>();
    t.field("normalButtonColor", &V::normalButtonColor);
    t.field("rolloverButtonColor", &V::rolloverButtonColor);
    t.field("brightmoorBlue", &V::brightmoorBlue);
    t.field("playSprite", &V::playSprite);
    t.field("pauseSprite", &V::pauseSprite);
    t.field("muteSprite", &V::muteSprite);
    t.field("notMutedSprite", &V::notMutedSprite);
    t.field("buttonsGroup", &V::buttonsGroup);
    t.field("captionsTextBox", &V::captionsTextBox);
    t.field("playButton", &V::playButton);
    t.field("muteButton", &V::muteButton);
    t.field("ccButton", &V::ccButton);
    t.field("restartButton", &V::restartButton);
    t.field("forwardButton", &V::forwardButton);
    t.field("backwardButton", &V::backwardButton);
    t.field("homeButton", &V::homeButton);
    t.field("vidPlayer", &V::vidPlayer);
    t.field("currentlyInPlaybackPhase", &V::currentlyInPlaybackPhase);
    t.field("videoIsPaused", &V::videoIsPaused);
    t.field("videoMuted", &V::videoMuted);
    t.field("buttonsFadedIn", &V::buttonsFadedIn);
    t.field("buttonsCurrentlyFading", &V::buttonsCurrentlyFading);
    t.field("controlsInView", &V::controlsInView);

    t.op("PlayPauseSwitch", &V::PlayPauseSwitch);
    t.op("SetPlaySprite", &V::SetPlaySprite);
    t.op("MuteVideo", &V::MuteVideo);
    t.op("RestartVideo", &V::RestartVideo);
    t.op("Rewind10", &V::Rewind10);
    t.op("Forward10", &V::Forward10);
    t.op("ReturnToLibrary", &V::ReturnToLibrary);
    t.op("RestartModule", &V::RestartModule);
    t.op("FadeButtons", &V::FadeButtons);
    t.op("CheckCameraPitch", &V::CheckCameraPitch);
    t.op("ToggleCC", &V::ToggleCC);
    t.op("RolloverStateOn", &V::RolloverStateOn);
    t.op("RolloverStateOff", &V::RolloverStateOff);
}
