#pragma once
// Numbered-block subtitle files (a block number, a time range, text lines, a blank line) read into
// blocks sorted by start time, and the block to show for a playback time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
struct TextAsset;
} // namespace engine

struct SubtitleBlock {
    int Index = 0;
    double Length = 0.0; // To - From
    double From = 0.0;
    double To = 0.0;
    std::string Text;

    SubtitleBlock() = default;
    SubtitleBlock(int index, double from, double to, std::string text)
        : Index(index), Length(to - from), From(from), To(to), Text(std::move(text)) {}

    // The one block returned for times between blocks; callers recognise it by identity.
    static const SubtitleBlock& Blank();
};

class SRTParser {
public:
    // Reads the resource's text; with none, logs "Subtitle file is null" and holds no blocks.
    SRTParser(engine::Log& log, const engine::TextAsset* resource);
    // Reads a text directly; name stands for the file in messages.
    SRTParser(engine::Log& log, std::string_view text, const std::string& name);

    // The block covering time, SubtitleBlock::Blank() between blocks, nullptr past the last block or
    // when there are none. The time may jump either way: it always gives the block for the time.
    const SubtitleBlock* GetForTime(float time);

    const std::vector<SubtitleBlock>& blocks() const { return _subtitles; }
    bool hasBlocks() const { return !_subtitles.empty(); }

    // Hours:minutes[:seconds[.fraction]] with optional days ("d.") and sign, or a bare number of days.
    static std::optional<double> parseDuration(std::string_view text);

private:
    void read(std::string_view text, const std::string& name);

    engine::Log& log_;
    std::vector<SubtitleBlock> _subtitles;
    std::size_t currentSubtitle = 0;
    float lastSearchedTime = 0.0f;
};
