#pragma once
// The subtitle display of a video control bar: once begun it shows the block for the scene's video
// player's time in a rich-text label over a backing box, and follows runSubtitles (captions on or
// off) as it changes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>

namespace engine {
template <class T> class TypeBuilder;
class Image;
class Text;
class VideoPlayer;
struct TextAsset;
} // namespace engine

class SettingsManager;
class SRTParser;

class SubtitleDisplayer : public engine::Component {
public:
    std::shared_ptr<engine::TextAsset> Subtitle;
    engine::Ref<engine::Text> subtitleTextBox;
    engine::Ref<engine::Image> backingBox;
    engine::Color backingBoxVisible{0.0f, 0.0f, 0.0f, 0.6f};
    engine::Color backingBoxGone{0.0f, 0.0f, 0.0f, 0.0f};
    bool runSubtitles = false;
    // Kept for callers; every display sequence reads the file with a parser of its own.
    std::shared_ptr<SRTParser> currentParser;
    engine::Ref<SettingsManager> settingsManager;
    engine::Ref<engine::VideoPlayer> vidPlayer;
    // Not used by the display.
    float fadeTime = 0.0f;

    // A display sequence, run by the caller on itself (or on this component); several may run.
    // Past the last block it logs "Subtitles ended" and hides the label, and keeps watching the
    // time, so a rewind, restart or loop shows captions again.
    engine::Routine Begin();
    engine::Routine FadeTextIn(engine::Ref<engine::Text> label);
    engine::Routine FadeTextOut(engine::Ref<engine::Text> label);

    static void describe(engine::TypeBuilder<SubtitleDisplayer>& t);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void setBox(const engine::Color& c);
    void showLabel(bool on);
};
