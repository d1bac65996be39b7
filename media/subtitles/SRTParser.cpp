/*
 * Reads SRT subtitles into blocks and finds the one to show at a given time. Both constructors end
 * in read, which walks the lines through three states (number, time range, text), drops blocks
 * that end before they start and sorts the rest by start. GetForTime then moves a cursor forward
 * through the sorted blocks, going back to the first only when the time runs backwards, so it
 * suits playback that asks with rising times.
 */
#include "media/subtitles/SRTParser.h"

#include "engine/io/Log.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace {

// The longest duration a time line may give (about 29,000 years, as far as a signed tick count goes).
constexpr std::int64_t kMaxDays = 10675199;

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view trimBlanks(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A run of 1 to maxDigits digits no greater than limit.
std::optional<std::int64_t> number(std::string_view s, std::size_t maxDigits, std::int64_t limit) {
    // The length is capped before converting. Callers allow at most 8 digits, which cannot
    // overflow 64 bits, so the result of from_chars needs no check.
    if (!allDigits(s) || s.size() > maxDigits) return std::nullopt;
    std::int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    if (v > limit) return std::nullopt;
    return v;
}

std::optional<int> blockNumber(std::string_view line) {
    line = trimBlanks(line);
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    if (line.empty()) return std::nullopt;
    int v = 0;
    // The number must fill the whole line: " +12 " gives 12, while "12a" or a value too large for
    // an int gives nothing.
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
    return v;
}

// CR LF, lone CR and lone LF all end a line; empty lines count.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise count as an extra empty line and end
        // a subtitle block early.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // What follows the last line end is a line too, even when empty: "a\r\nb\n" gives "a", "b" and
    // "".
    lines.push_back(text.substr(start));
    return lines;
}

std::string listOf(const std::vector<std::size_t>& numbers) {
    std::string out;
    for (std::size_t n : numbers)
        out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out;
}

} // namespace

const SubtitleBlock& SubtitleBlock::Blank() {
    // One shared instance, so GetForTime can return its address without anyone owning it.
    static const SubtitleBlock blank;
    return blank;
}

// Takes [-][days.]hours:minutes[:seconds[.fraction]] or a bare count of days, and returns seconds.
// "00:01:02.5" gives 62.5, "1.02:03:04" gives 93784, "12:30" is hours and minutes and gives 45000,
// and "5" is five days, 432000. A part out of range, such as 60 minutes, refuses the whole text.
std::optional<double> SRTParser::parseDuration(std::string_view text) {
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0;
    double fraction = 0.0;
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos) {
        auto d = number(s, 8, kMaxDays);
        if (!d) return std::nullopt;
        days = *d;
    } else {
        std::string_view head = s.substr(0, colon);
        // A point before the first colon separates days from hours; one in the seconds starts the
        // fraction.
        if (const std::size_t dot = head.find('.'); dot != std::string_view::npos) {
            auto d = number(head.substr(0, dot), 8, kMaxDays);
            if (!d) return std::nullopt;
            days = *d;
            head = head.substr(dot + 1);
        }
        auto h = number(head, 2, 23);
        if (!h) return std::nullopt;
        hours = *h;
        std::string_view rest = s.substr(colon + 1);
        const std::size_t colon2 = rest.find(':');
        // Without a second colon, substr takes the whole rest, so the seconds may be missing; the
        // seconds below do the same with their point.
        auto m = number(rest.substr(0, colon2), 2, 59);
        if (!m) return std::nullopt;
        minutes = *m;
        if (colon2 != std::string_view::npos) {
            std::string_view sec = rest.substr(colon2 + 1);
            const std::size_t dot = sec.find('.');
            auto ss = number(sec.substr(0, dot), 2, 59);
            if (!ss) return std::nullopt;
            seconds = *ss;
            if (dot != std::string_view::npos) {
                std::string_view digits = sec.substr(dot + 1);
                // One to seven digits are needed after the point, so "00:00:01." is refused.
                if (!allDigits(digits) || digits.size() > 7) return std::nullopt;
                double scale = 0.1;
                for (char c : digits) {
                    // For "25" this adds 2 * 0.1 and then 5 * 0.01, giving 0.25.
                    fraction += (c - '0') * scale;
                    scale /= 10.0;
                }
            }
        }
    }
    const double total = static_cast<double>(((days * 24 + hours) * 60 + minutes) * 60 + seconds) + fraction;
    return negative ? -total : total;
}

SRTParser::SRTParser(engine::Log& log, const engine::TextAsset* resource) : log_(log) {
    // The parser stays usable without a resource: it holds no blocks and GetForTime returns null.
    if (!resource) {
        log_.error("Subtitle file is null");
        return;
    }
    read(resource->text, resource->path);
}

SRTParser::SRTParser(engine::Log& log, std::string_view text, const std::string& name) : log_(log) {
    read(text, name);
}

void SRTParser::read(std::string_view raw, const std::string& name) {
    // A leading byte order mark would stop the first line from reading as a block number, and that
    // block would be lost.
    if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
    // Labels draw UTF-8: bytes that are not get the replacement character.
    const std::string text = engine::utf32ToUtf8(engine::utf8ToUtf32(raw));
    // The lines are views into text, which therefore has to stay unchanged until the loop is done.
    const std::vector<std::string_view> lines = splitLines(text);

    enum class State { Index, Time, Text };
    State state = State::Index;
    int index = 0;
    double from = 0.0, to = 0.0;
    std::string blockText;
    std::vector<std::size_t> skippedTimeLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        switch (state) {
        case State::Index:
            // Lines that are not a number are passed over silently, so stray text or extra blank
            // lines between blocks do no harm.
            if (auto n = blockNumber(line)) {
                index = *n;
                state = State::Time;
            }
            break;
        case State::Time: {
            std::string times(line);
            // SRT files write the fraction after a comma, while parseDuration expects a point.
            std::replace(times.begin(), times.end(), ',', '.');
            std::vector<std::string_view> parts;
            std::string_view rest = times;
            // Splits at the arrows and leaves out empty pieces. "00:00:01,000 --> 00:00:02,500"
            // yields two parts, whose outer blanks parseDuration trims; a line with one part or
            // three is not a time range.
            for (std::size_t arrow; (arrow = rest.find("-->")) != std::string_view::npos;
                 rest.remove_prefix(arrow + 3))
                if (arrow > 0) parts.push_back(rest.substr(0, arrow));
            if (!rest.empty()) parts.push_back(rest);
            std::optional<double> a, b;
            if (parts.size() == 2) {
                a = parseDuration(parts[0]);
                b = parseDuration(parts[1]);
            }
            if (a && b) {
                from = *a;
                to = *b;
                blockText.clear();
                state = State::Text;
            } else {
                // The state stays at Time, so the next line is tried as the range for the same
                // block number. Lines are counted from 1 for the log.
                skippedTimeLines.push_back(i + 1);
            }
            break;
        }
        case State::Text:
            // The break is added before the empty closing line is seen, so "Hi" followed by an
            // empty line is stored as "Hi\r\n", but as "Hi" when it is the last line of the file.
            if (!blockText.empty()) blockText += "\r\n";
            blockText += line;
            // The end of the input closes a block as well, so the last subtitle needs no empty
            // line after it.
            if (line.empty() || i + 1 == lines.size()) {
                _subtitles.emplace_back(index, from, to, blockText);
                state = State::Index;
            }
            break;
        }
    }

    if (!skippedTimeLines.empty())
        log_.warning(fmt::format("Subtitle file '{}': skipped lines {}: not a time range", name,
                                 listOf(skippedTimeLines)));
    std::vector<std::size_t> backwards;
    std::erase_if(_subtitles, [&](const SubtitleBlock& b) {
        // A block whose end equals its start is kept, though GetForTime never returns it, as its
        // end is passed the moment it begins.
        if (b.To >= b.From) return false;
        backwards.push_back(static_cast<std::size_t>(b.Index));
        return true;
    });
    if (!backwards.empty())
        log_.warning(fmt::format("Subtitle file '{}': dropped blocks {}: they end before they start", name,
                                 listOf(backwards)));
    // The lookup walks the blocks in time order.
    std::stable_sort(_subtitles.begin(), _subtitles.end(),
                     [](const SubtitleBlock& x, const SubtitleBlock& y) { return x.From < y.From; });
    if (_subtitles.empty()) log_.error(fmt::format("Subtitle file '{}' holds no subtitle blocks", name));
}

// Null means there are no blocks or the last one is over; the blank block means a gap before the
// next one. A block runs from its start up to but not including its end. With blocks 1 to 2 and 4
// to 5, time 0.5 gives blank, 1 the first block, 2 blank again and 5 null. The returned pointer
// refers to the parser's own blocks and must not outlive them.
const SubtitleBlock* SRTParser::GetForTime(float time) {
    if (_subtitles.empty()) return nullptr;
    if (lastSearchedTime > time) {
        log_.info("Rewinding detected");
        // The cursor otherwise only moves forward, so after a step back the search has to begin
        // again at the first block.
        currentSubtitle = 0;
    }
    lastSearchedTime = time;
    // Blocks the time has passed are skipped at once, so a jump forward never shows them.
    while (currentSubtitle < _subtitles.size() && _subtitles[currentSubtitle].To <= time)
        ++currentSubtitle;
    if (currentSubtitle >= _subtitles.size()) return nullptr;
    // One block is shown at a time: where two overlap, the earlier start holds until its own end.
    const SubtitleBlock& block = _subtitles[currentSubtitle];
    return block.From > time ? &SubtitleBlock::Blank() : &block;
}
