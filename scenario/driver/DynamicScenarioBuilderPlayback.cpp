// The driver's video phases: a playback plays a clip (or a stretch of it) on the scene's screen with
// the platform's control bar and subtitles and goes on with the phase's runAfterPhase when it ends;
// a freeze frame holds one picture of a clip behind the phase after it.
#include "scenario/driver/DynamicScenarioBuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "interaction/fades/Fader.h"
#include "media/subtitles/SubtitleDisplayer.h"
#include "media/video/VideoClip.h"
#include "media/video/VideoModuleControls.h"
#include "media/video/VideoModuleTimeline.h"
#include "scenario/driver/ClipLocation.h"

#include <fmt/format.h>

namespace {

// A playback runs as a chain: SetupPlaybackPhase picks the clip, PlayClip or PlayClipAt starts it,
// CheckVideoPlay confirms it by setting videoStarted, and from then on update watches for the end
// and starts EndPlaybackPhase. While a clip plays, currentPhaseIndex still names the phase before
// it, so the playing phase is currentPhaseIndex + 1. A freeze frame prepares the clip muted and
// paused, seeks, and goes straight on to the next phase. Failures are only recorded, in
// clipFailed_, and the next update ends the phase. The routines store their handles so that this
// can stop them.
constexpr float kVideoSetUpDelay = 1.5f;
constexpr float kSeekSettle = 0.5f;
constexpr float kPlayCheckInterval = 0.5f;

// A time that cannot be read counts as 0. As a start that is the beginning of the clip; as an end
// it means no early stop, since update acts only on a clipEndTime above 0.
float secondsOf(const std::string& time) {
    return parsePhaseTime(time).value_or(0.0f);
}

} // namespace

void DynamicScenarioBuilder::watchPlayer() {
    engine::VideoPlayer* player = vidPlayer.get();
    if (!player) return;
    player->errorReceived.add(*this,
                              [this](engine::VideoPlayer&, const std::string& why) { clipFailed(why); });
    // The end is seen whenever it happens, so no update order or skipped picture can hide it.
    player->loopPointReached.add(*this, [this](engine::VideoPlayer&) { endSeen_ = true; });
    player->frameReady.add(*this, [this](engine::VideoPlayer& p, std::int64_t index) {
        // Indices start at 0, so the last picture of a 250-frame clip is 249. An unknown length of
        // 0 must not count as an end.
        if (p.frameCount() > 0 && index >= p.frameCount() - 1) endSeen_ = true;
    });
}

DynamicScenarioBuilder::PhaseBounds DynamicScenarioBuilder::PlayingPhaseBounds() const {
    PhaseBounds b;
    // Outside the list, as after the last phase, the caller gets the default bounds.
    if (!inList(currentPhaseIndex + 1)) return b;
    const ModulePhase& p = phaseList[static_cast<std::size_t>(currentPhaseIndex + 1)];
    b.modifyStartTime = p.modifyStartTime;
    b.startAtTime = secondsOf(p.startAtTime);
    b.modifyEndTime = p.modifyEndTime;
    b.endAtTime = secondsOf(p.endAtTime);
    return b;
}

engine::Routine DynamicScenarioBuilder::SetupPlaybackPhase(int phaseIndex) {
    // The handle is kept so that handleClipFailure can stop this setup while it is still waiting.
    setupRoutine_ = co_await engine::self();
    videoPhase_ = VideoPhase::Playback;
    videoPhaseIndex_ = phaseIndex;
    // Cleared at the start, so that a failure left from an earlier clip does not end this phase.
    clipFailed_ = false;
    if (Fader* f = fader()) f->StartFadeOut();
    // The screen and environment are swapped after this wait, when the fade-out has had time to
    // hide the change.
    co_await engine::wait(kVideoSetUpDelay);

    if (screen) screen->setActive(true);
    if (environment) environment->setActive(false);
    const bool webGL = platformId() == "WebGL";
    VideoModuleControls* controls = webGL ? SSPlaybackControls.get() : playbackControls.get();
    if (controls) {
        controls->sceneObject().setActive(true);
        controlsToUse = controls;
    }
    const std::shared_ptr<engine::TextAsset> srt = phaseList[phaseIndex].SRTFile;
    if (srt) {
        if (!webGL) world().log().info("Populating srt file");
        subPlayer = controls ? controls->getComponent<SubtitleDisplayer>() : nullptr;
        if (subPlayer) subPlayer->Subtitle = srt;
    } else {
        // A phase without a subtitle file shows none, whatever an earlier phase showed.
        stopRoutine(subPlayerCoroutine);
        clearSubtitles(controls);
        subPlayer = nullptr;
    }

    selectPhaseClip(phaseIndex);
    // Selecting can fail at once, for example on a refused location. Setup then stops here, and
    // the next update reports the failure and ends the phase.
    if (clipFailed_) co_return;

    const ModulePhase& phase = phaseList[phaseIndex];
    // Set before the clip starts, so update has the limit from its first look at the running clip.
    if (phase.modifyEndTime) clipEndTime = secondsOf(phase.endAtTime);
    if (phase.modifyStartTime) {
        // PlayClipAt fades in by itself after the seek, so the picture at the start of the clip is
        // not seen.
        startRoutine(PlayClipAt(secondsOf(phase.startAtTime)));
    } else {
        PlayClip();
        world().log().info("test!");
    }
    if (srt && subPlayer) {
        stopRoutine(subPlayerCoroutine);
        world().log().info("Begin!");
        // Run on the display itself, so it stops with the bar at the end of the phase.
        subPlayerCoroutine = subPlayer->startRoutine(subPlayer->Begin());
    }
}

void DynamicScenarioBuilder::clearSubtitles(VideoModuleControls* controls) {
    SubtitleDisplayer* display = controls ? controls->getComponent<SubtitleDisplayer>() : nullptr;
    if (!display) return;
    if (display->subtitleTextBox) display->subtitleTextBox->text.clear();
    if (display->backingBox) display->backingBox->color = display->backingBoxGone;
}

void DynamicScenarioBuilder::selectPhaseClip(int phaseIndex) {
    const ModulePhase& phase = phaseList[phaseIndex];
    // An end signal left over from the clip before would otherwise end this one as soon as it is
    // seen playing.
    endSeen_ = false;
    if (phase.useLocalClip) {
        // Kept for the error message only, so that a failure can name the clip it was about.
        videoLocation_ = phase.clipToPlay ? phase.clipToPlay->path : std::string();
        SelectClipByFile(phase.clipToPlay);
    } else {
        videoLocation_ = phase.clipLocation;
        SelectClipByLocation(phase.clipLocation);
    }
}

void DynamicScenarioBuilder::SelectClipByLocation(std::string clipLocation) {
    std::string why;
    const std::optional<std::string> url = resolveClipLocation(world(), clipLocation, why);
    if (!url) {
        // This can also be called outside a video phase. clipFailed ignores such calls, so the
        // refusal is logged here instead.
        if (videoPhase_ != VideoPhase::None) {
            clipFailed(why);
        } else {
            world().log().error(fmt::format("SelectClipByLocation: '{}' is refused: {}", clipLocation, why));
        }
        return;
    }
    engine::VideoPlayer* player = vidPlayer.get();
    if (!player) {
        clipFailed("the scene has no video player");
        return;
    }
    const bool webGL = platformId() == "WebGL";
    // The address is already loaded, so the player is only halted and the source is not assigned
    // again: stopped on WebGL, paused elsewhere.
    if (player->source == engine::VideoSource::Url && player->url == *url) {
        if (webGL)
            player->stop();
        else
            player->pause();
    } else {
        player->source = engine::VideoSource::Url;
        player->url = *url;
    }
    if (webGL) world().log().info("Clip loaded: " + player->url);
}

void DynamicScenarioBuilder::SelectClipByFile(std::shared_ptr<VideoClip> clip) {
    engine::VideoPlayer* player = vidPlayer.get();
    if (!player || !clip) {
        clipFailed(player ? "the phase names no clip" : "the scene has no video player");
        return;
    }
    player->source = engine::VideoSource::VideoClip;
    player->clip = clip;
    player->stop();
}

void DynamicScenarioBuilder::PlayClip() {
    world().log().info("test!");
    engine::VideoPlayer* player = vidPlayer.get();
    // prepareHeld mutes track 0 and a freeze frame leaves it that way, so the sound has to be
    // switched on again here.
    if (player) player->setDirectAudioMute(0, false);
    if (Fader* f = fader()) f->StartFadeIn();
    if (player) {
        player->prepare();
        player->play();
    }
    if (controlsToUse) {
        controlsToUse->videoIsPaused = false;
        controlsToUse->currentlyInPlaybackPhase = true;
    }
    // play() may take a while to show a picture, so videoStarted is not set here. CheckVideoPlay
    // sets it once the player is really running.
    startRoutine(CheckVideoPlay());
}

// Prepared with a known length; a clip under a second long is ready too.
bool DynamicScenarioBuilder::clipReady() const {
    const engine::VideoPlayer* player = vidPlayer.get();
    return player && player->isPrepared() && player->length() > 0.0;
}

// Muted and prepared, then played and paused at once so that the player can seek.
engine::Routine DynamicScenarioBuilder::prepareHeld() {
    // The player must exist on entry: both callers have ruled out a missing one before they get
    // here.
    vidPlayer->setDirectAudioMute(0, true);
    vidPlayer->prepare();
    // Ends when the clip is ready or when an error from the player sets clipFailed_. Without the
    // second condition a broken clip would keep this waiting.
    while (!clipFailed_ && !clipReady())
        co_await engine::nextFrame();
    if (clipFailed_ || !vidPlayer) co_return;
    vidPlayer->play();
    vidPlayer->pause();
}

// Starts the clip at timeStamp: it prepares it muted, seeks, waits for the seek to settle, and
// only then plays and fades in. Counted from the start of the phase, the fixed waits alone add up
// to 1.5 + 1.5 + 0.5 = 3.5, and preparing comes on top.
engine::Routine DynamicScenarioBuilder::PlayClipAt(float timeStamp) {
    playAtRoutine_ = co_await engine::self();
    co_await engine::wait(kVideoSetUpDelay);
    if (!vidPlayer) {
        clipFailed("the scene has no video player");
        co_return;
    }
    // Keeps update from taking the brief play and pause in prepareHeld for a running clip.
    videoStarted = false;
    co_await prepareHeld();
    if (clipFailed_ || !vidPlayer) co_return;
    co_await engine::nextFrame();
    // The player is tested again after each pause, since it can go away while the routine sleeps.
    if (!vidPlayer) co_return;
    vidPlayer->setTime(timeStamp);
    vidPlayer->setDirectAudioMute(0, false);
    co_await engine::wait(kSeekSettle);
    // Started before play() without harm, because the check waits 0.5 before it looks at the
    // player.
    startRoutine(CheckVideoPlay());
    if (vidPlayer) vidPlayer->play();
    if (controlsToUse) {
        controlsToUse->videoIsPaused = false;
        controlsToUse->currentlyInPlaybackPhase = true;
    }
    if (Fader* f = fader()) f->StartFadeIn();
}

engine::Routine DynamicScenarioBuilder::CheckVideoPlay() {
    // Each repeat is a new routine and stores its own handle, so stopping checkRoutine_ stops the
    // latest one.
    checkRoutine_ = co_await engine::self();
    co_await engine::wait(kPlayCheckInterval);
    if (clipFailed_) co_return;
    if (!vidPlayer) {
        clipFailed("the scene has no video player");
        co_return;
    }
    // A clip shorter than the wait may already have played to its end: that counts as playing, so
    // the end check ends the phase instead of this check waiting for ever.
    const bool playedToEnd =
        endSeen_ || (vidPlayer->frameCount() > 0 && vidPlayer->frame() >= vidPlayer->frameCount() - 1);
    if (vidPlayer->isPlaying() || playedToEnd) {
        // From here on update looks for the end of the clip; before this it returns early.
        videoStarted = true;
        if (controlsToUse && controlsToUse->timeline) controlsToUse->timeline->SetDuration();
        co_await engine::nextFrame();
        co_return;
    }
    // Not playing yet, so look again after another interval. This goes on until the clip runs,
    // fails, or the routine is stopped.
    startRoutine(CheckVideoPlay());
}

// A plain call for code that cannot start a routine itself; it differs from the routine only in
// its small first letter.
void DynamicScenarioBuilder::checkVideoPlay() {
    startRoutine(CheckVideoPlay());
}

void DynamicScenarioBuilder::update() {
    // Failures come first, ahead of the videoStarted test, because a clip can fail before it has
    // ever started.
    if (clipFailed_) {
        handleClipFailure();
        return;
    }
    if (!videoStarted || !vidPlayer) return;
    const std::int64_t frame = vidPlayer->frame();
    const std::int64_t count = vidPlayer->frameCount();
    // An unprepared player reads frame -1 of 0, and a picture skipped at the end is never the frame.
    const bool ended = count > 0 && (frame >= count - 1 || endSeen_);
    // Cleared once it has been used. An end seen before videoStarted is set survives, because
    // update returns above this line until then.
    endSeen_ = false;
    // A clipEndTime of -1 or 0 means no limit. With 42, the first update that reads a time of 42
    // or more ends the phase.
    const bool atEndTime = clipEndTime > 0.0f && vidPlayer->time() >= clipEndTime;
    const bool endKey = engine::Settings::of(world()).getBool("debugKeys", false) &&
                        engine::input(world()).getKeyDown(engine::KeyCode::End);
    if (!ended && !atEndTime && !endKey) return;
    world().log().info(fmt::format("Here {} {}", frame, count));
    // Reset so that the limit does not carry over to the next clip, which sets one only if its
    // phase asks for it.
    clipEndTime = -1.0f;
    startRoutine(EndPlaybackPhase());
}

engine::Routine DynamicScenarioBuilder::EndPlaybackPhase() {
    if (endingPlaybackPhase) co_return;
    // Cleared before any wait, so update does not ask for the end again while this routine is
    // under way.
    videoStarted = false;
    endingPlaybackPhase = true;
    const bool webGL = platformId() == "WebGL";
    if (webGL && subPlayer) {
        subPlayer->runSubtitles = false;
        // Leaves the subtitle display one frame to notice the cleared flag before its bar is
        // hidden and its text emptied.
        co_await engine::nextFrame();
    }
    VideoModuleControls* controls = webGL ? SSPlaybackControls.get() : playbackControls.get();
    if (controls) controls->sceneObject().setActive(false);
    // A captions box outside the bar would keep the last block over the next phase.
    clearSubtitles(controls);
    // A check still pending would find the player stopped and go on restarting itself.
    stopRoutine(checkRoutine_);
    CloseVideo();
    // The phase that just played. If currentPhaseIndex was 3, phase 4 was the video, and 4 becomes
    // the current index below.
    const int played = currentPhaseIndex + 1;
    if (inList(played) && phaseList[played].turnEnvironmentOn && environment) environment->setActive(true);
    // Errors that the player reports after this point are ignored by clipFailed.
    videoPhase_ = VideoPhase::None;
    currentPhaseIndex = played;
    panelTo = currentPhaseIndex;
    // Comes after the index and panelTo are set, so the event runs with the played phase as the
    // current one.
    RunPanelEvent();
    endingPlaybackPhase = false;
}

void DynamicScenarioBuilder::CloseVideo() {
    // Camera dragging is turned off on WebGL along with the video.
    if (platformId() == "WebGL") DisableClickDrag();
    if (vidPlayer) vidPlayer->stop();
    videoStarted = false;
}

engine::Routine DynamicScenarioBuilder::SetUpFreezeFrame(int phaseIndex) {
    setupRoutine_ = co_await engine::self();
    videoPhase_ = VideoPhase::FreezeFrame;
    videoPhaseIndex_ = phaseIndex;
    clipFailed_ = false;
    co_await engine::wait(kVideoSetUpDelay);

    if (screen) screen->setActive(true);
    if (environment) environment->setActive(false);
    selectPhaseClip(phaseIndex);
    if (clipFailed_) co_return;
    // Leaves the clip muted and paused, so after the seek it holds a single picture and makes no
    // sound.
    co_await prepareHeld();
    if (clipFailed_ || !vidPlayer) co_return;
    vidPlayer->setTime(secondsOf(phaseList[phaseIndex].frameTime));
    // Gives the wanted picture time to arrive before the fade-in shows the screen.
    co_await engine::wait(kVideoSetUpDelay);

    if (Fader* f = fader()) f->StartFadeIn();
    videoPhase_ = VideoPhase::None;
    // The frozen phase becomes the current one, and StartNextPhase then opens the phase after it,
    // with the picture still on the screen.
    currentPhaseIndex += 1;
    StartNextPhase();
}

// Only records the failure. The callers include the very routines that handleClipFailure stops and
// the player's own error signal, so the work is left to update. The first reason is kept and later
// ones are dropped.
void DynamicScenarioBuilder::clipFailed(const std::string& why) {
    if (videoPhase_ == VideoPhase::None || clipFailed_) return;
    clipFailed_ = true;
    clipFailure_ = why;
}

// A clip that cannot play ends its phase instead of leaving the trainee behind a black screen.
void DynamicScenarioBuilder::handleClipFailure() {
    // Copied first, because the reset below would lose which kind of phase failed.
    const VideoPhase phase = videoPhase_;
    clipFailed_ = false;
    videoPhase_ = VideoPhase::None;
    world().log().error(fmt::format("{} phase {}: cannot play '{}': {}",
                                    phase == VideoPhase::Playback ? "Playback" : "Freeze frame",
                                    videoPhaseIndex_, videoLocation_, clipFailure_));
    // Setup, seek and check are all stopped, or one of them could wake later and act on the phase
    // that follows.
    stopRoutine(setupRoutine_);
    stopRoutine(playAtRoutine_);
    stopRoutine(checkRoutine_);
    if (Fader* f = fader()) f->StartFadeIn();
    if (phase == VideoPhase::Playback) {
        // A failed playback takes the normal way out, so the phase's event still runs and the
        // scenario goes on.
        startRoutine(EndPlaybackPhase());
        return;
    }
    if (vidPlayer) vidPlayer->stop();
    // A failed freeze frame has no picture to hold, so the screen is hidden and the environment
    // comes back before the next phase starts.
    if (screen) screen->setActive(false);
    if (environment) environment->setActive(true);
    currentPhaseIndex += 1;
    StartNextPhase();
}
