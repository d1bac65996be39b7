/*
 * Shows the playing position as text and on a slider, and turns a drag of the slider into a seek.
 * SetDuration() fixes the total shown in the text, and update() refreshes the rest each frame;
 * both work only while the host's started flag is up. A scrub runs from pointer down, which pauses
 * and clears that flag, to pointer up, which seeks, plays and sets it again. currentlyScrubbing
 * outlasts the release by a second.
 */
#include "media/video/VideoModuleTimeline.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "media/video/VideoModuleControls.h"
#include "media/video/VideoPhaseHost.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

// Fractions are dropped and negative times count as 0: 125.9 gives 02:05. Minutes are taken modulo
// 60, so 3725 gives 02:05 as well.
std::string VideoModuleTimeline::FormatTime(double seconds) {
    const auto whole = static_cast<std::int64_t>(std::max(seconds, 0.0));
    return fmt::format("{:02}:{:02}", (whole / 60) % 60, whole % 60);
}

void VideoModuleTimeline::awake() {
    currentlyScrubbing = false;
}

void VideoModuleTimeline::start() {
    findCollaborators();
}

// Also on the first call from the driver: the timeline may sit in a button group that is still off.
void VideoModuleTimeline::findCollaborators() {
    if (!DSB) DSB = world().findFirst<VideoPhaseHost>(true);
    if (!vidPlayer) vidPlayer = world().findFirst<engine::VideoPlayer>(true);
    if (engine::SceneObject* first = sceneObject().child(0))
        timelineBackingFill = first->getComponent<engine::Image>();
    // The bar above it: its parent, or further up when the timeline sits in the bar's button group.
    if (engine::SceneObject* parent = sceneObject().parent())
        vidControls = parent->getComponentInParent<VideoModuleControls>(true);
}

// Gives 0 when there is no player or no frame rate, which also avoids dividing by zero. For
// example, 3000 frames at 29.97 per second make 100.1, cut to 100.
std::int64_t VideoModuleTimeline::lengthInWholeSeconds() const {
    if (!vidPlayer || vidPlayer->frameRate() <= 0.0) return 0;
    return static_cast<std::int64_t>(static_cast<double>(vidPlayer->frameCount()) / vidPlayer->frameRate());
}

void VideoModuleTimeline::SetDuration() {
    // Must come before the test below, which needs DSB and would otherwise fail on a timeline
    // whose start() has not run.
    findCollaborators();
    if (!DSB || !DSB->GetVideoStarted()) return;
    vidDuration = lengthInWholeSeconds();
    formattedDuration = FormatTime(static_cast<double>(vidDuration));
    world().log().info("Setting Duration: " + formattedDuration);
}

void VideoModuleTimeline::update() {
    if (!DSB || !DSB->GetVideoStarted() || !vidPlayer) return;
    currentVideoTime = vidPlayer->time();
    formattedPosition = FormatTime(currentVideoTime);
    if (timelineText) timelineText->text = formattedPosition + " / " + formattedDuration;
    tempDuration = lengthInWholeSeconds();
    // A length of 0 would divide by zero below, and during a scrub the slider belongs to the
    // trainee. The text above is refreshed in both cases.
    if (tempDuration <= 0 || currentlyScrubbing) {
        world().log().info(
            fmt::format("Duration: {} Scrubbing: {}", tempDuration, currentlyScrubbing ? "True" : "False"));
        return;
    }
    if (!timelineSlider) return;
    // At 25 seconds of 100 the slider stands at 0.25.
    timelineSlider->setValue(static_cast<float>(currentVideoTime / static_cast<double>(tempDuration)));
    if (timelineBackingFill) timelineBackingFill->setFillAmount(timelineSlider->value());
}

void VideoModuleTimeline::OnPointerDownFunc() {
    world().log().info("Sending Scrub Request");
    currentlyScrubbing = true;
    if (vidPlayer) vidPlayer->pause();
    if (vidControls) vidControls->videoIsPaused = true;
    // With the flag down update() returns early, so nothing moves the slider during the drag.
    if (DSB) DSB->SetVideoStarted(false);
}

void VideoModuleTimeline::OnPointerUpFunc() {
    world().log().info("Setting false");
    ScrubTimeline();
}

void VideoModuleTimeline::ScrubTimeline() {
    // The inverse of update(): 0.25 of 100 seconds seeks to 25. Without a slider the video goes
    // back to 0.
    const float value = timelineSlider ? std::clamp(timelineSlider->value(), 0.0f, 1.0f) : 0.0f;
    if (vidPlayer)
        vidPlayer->setTime(static_cast<double>(value) * static_cast<double>(lengthInWholeSeconds()));
    startRoutine(WaitToUpdateTimeline());
    if (vidPlayer) vidPlayer->play();
    if (vidControls) {
        vidControls->SetPlaySprite();
        vidControls->videoIsPaused = false;
    }
    if (DSB) DSB->SetVideoStarted(true);
}

engine::Routine VideoModuleTimeline::WaitToUpdateTimeline() {
    world().log().info("WAITING!");
    // For this second update() leaves the slider where it was released, so a time read before the
    // seek takes effect cannot pull it back.
    co_await engine::wait(1.0f);
    currentlyScrubbing = false;
}

void VideoModuleTimeline::describe(engine::TypeBuilder<VideoModuleTimeline>& t) {
    using V = VideoModuleTimeline;
    t.base<engine::Component>();
    t.field("timelineSlider", &V::timelineSlider);
    t.field("timelineText", &V::timelineText);
    t.field("timelineBackingFill", &V::timelineBackingFill);
    t.field("vidPlayer", &V::vidPlayer);
    t.field("currentlyScrubbing", &V::currentlyScrubbing);
    t.op("SetDuration", &V::SetDuration);
    t.op("OnPointerDownFunc", &V::OnPointerDownFunc);
    t.op("OnPointerUpFunc", &V::OnPointerUpFunc);
    t.op("ScrubTimeline", &V::ScrubTimeline);
}
