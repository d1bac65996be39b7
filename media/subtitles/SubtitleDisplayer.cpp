/*
 * Shows captions in step with a video. Begin() is a per-frame loop: it asks its own parser for the
 * block at the player's time, then sets the label and backing box from that block and from
 * runSubtitles, which other code may flip while the loop runs. F4 starts such a loop too. The
 * label text is rewritten only when the block changes or captions come back on, while the box
 * colour is set on every pass that has a block.
 */
#include "media/subtitles/SubtitleDisplayer.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "media/subtitles/SRTParser.h"
#include "platform/settings/SettingsManager.h"

#include <cmath>

void SubtitleDisplayer::awake() {
    // Cut toward zero to one decimal: 0.57 becomes 5.7, then 5, then 0.5.
    fadeTime = std::trunc(fadeTime * 10.0f) / 10.0f;
}

void SubtitleDisplayer::start() {
    if (!vidPlayer) vidPlayer = world().findFirst<engine::VideoPlayer>();
    settingsManager = world().findFirst<SettingsManager>(true);
    runSubtitles = false;
    world().log().info("Subs Check False");
}

void SubtitleDisplayer::update() {
    if (engine::input(world()).getKeyDown(engine::KeyCode::F4)) startRoutine(Begin());
}

engine::Routine SubtitleDisplayer::Begin() {
    // The caller may own this sequence: it ends by itself once this display is gone.
    engine::Ref<SubtitleDisplayer> self(this);
    if (!vidPlayer) vidPlayer = world().findFirst<engine::VideoPlayer>();
    world().log().info(std::string("Begin called ") + (runSubtitles ? "True" : "False"));
    if (subtitleTextBox) subtitleTextBox->text.clear();
    showLabel(true);
    // With no Subtitle the parser holds no blocks, so the first pass logs the end, hides the label
    // and finishes the sequence.
    auto parser = std::make_shared<SRTParser>(world().log(), Subtitle.get());
    const SubtitleBlock* shown = nullptr;
    bool ended = false;
    while (self) {
        // Taken afresh on each pass, since the player can go away while the sequence is suspended.
        engine::VideoPlayer* player = vidPlayer.get();
        const SubtitleBlock* block =
            player ? parser->GetForTime(static_cast<float>(player->time())) : nullptr;
        if (!block) {
            // The flag makes the log line and the hiding happen once per ending rather than every
            // frame.
            if (!ended) {
                world().log().info("Subtitles ended");
                setBox(backingBoxGone);
                showLabel(false);
                ended = true;
            }
            // Nothing can ever show without blocks or a player.
            if (!parser->hasBlocks() || !player) co_return;
        } else {
            if (ended) {
                showLabel(true);
                ended = false;
            }
            if (!runSubtitles) {
                setBox(backingBoxGone);
                if (subtitleTextBox) subtitleTextBox->text.clear();
                // Forgotten, so captions switched on mid-block show that block at once.
                shown = nullptr;
            } else {
                // Compared by address, so a block of the file whose text is empty still gets the
                // visible box.
                setBox(block == &SubtitleBlock::Blank() ? backingBoxGone : backingBoxVisible);
                if (block != shown) {
                    // Points at Blank() or into the parser's blocks, which last because this
                    // sequence holds the parser.
                    shown = block;
                    if (subtitleTextBox) subtitleTextBox->text = block->Text;
                }
            }
        }
        co_await engine::nextFrame();
    }
}

engine::Routine SubtitleDisplayer::FadeTextIn(engine::Ref<engine::Text> label) {
    (void)label;
    co_await engine::nextFrame();
}

engine::Routine SubtitleDisplayer::FadeTextOut(engine::Ref<engine::Text> label) {
    (void)label;
    co_await engine::nextFrame();
}

void SubtitleDisplayer::setBox(const engine::Color& c) {
    if (backingBox) backingBox->color = c;
}

void SubtitleDisplayer::showLabel(bool on) {
    if (subtitleTextBox) subtitleTextBox->setEnabled(on);
}

void SubtitleDisplayer::describe(engine::TypeBuilder<SubtitleDisplayer>& t) {
    using S = SubtitleDisplayer;
    t.base<engine::Component>();
    t.field("Subtitle", &S::Subtitle);
    t.field("subtitleTextBox", &S::subtitleTextBox);
    t.field("backingBox", &S::backingBox);
    t.field("backingBoxVisible", &S::backingBoxVisible);
    t.field("backingBoxGone", &S::backingBoxGone);
    t.field("runSubtitles", &S::runSubtitles);
    t.field("settingsManager", &S::settingsManager);
    t.field("vidPlayer", &S::vidPlayer);
    t.field("fadeTime", &S::fadeTime);
}
