// Subtitle files: how they are read (line breaks, time lines, malformed parts) and which block the
// lookup gives for a time that moves on, jumps ahead or goes back.
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Font.h"
#include "media/subtitles/SRTParser.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The order of members matters: the capture must be listening to the world's log before the parser
// is built, because the parser reads the text and reports problems in its constructor.
struct Parsed {
    engine::World world;
    engine::LogCapture log{world.log()};
    SRTParser parser;
    explicit Parsed(std::string_view text, const std::string& name = "subs/test.srt")
        : parser(world.log(), text, name) {}
};

// An expected block, with its times in seconds.
struct Block {
    int index;
    double from, to;
    std::string text;
};

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<Block> blocks;
    const char* warning; // a warning containing this; empty: none
    const char* error;   // an error containing this; empty: none
};

// Used by GoogleTest when it prints a parameter, so a failure shows the name of the case and not
// its raw fields.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class SubtitleFiles : public ::testing::TestWithParam<ReadCase> {};

// Compares the blocks read from one text, field by field, then the messages logged on the way.
TEST_P(SubtitleFiles, ReadAsBlocks) {
    const ReadCase& c = GetParam();
    Parsed p(c.text);
    const auto& blocks = p.parser.blocks();
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(blocks.size(), c.blocks.size()) << ::testing::PrintToString(p.log.messages());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].Index, c.blocks[i].index) << i;
        EXPECT_DOUBLE_EQ(blocks[i].From, c.blocks[i].from) << i;
        EXPECT_DOUBLE_EQ(blocks[i].To, c.blocks[i].to) << i;
        EXPECT_DOUBLE_EQ(blocks[i].Length, c.blocks[i].to - c.blocks[i].from) << i;
        EXPECT_EQ(blocks[i].Text, c.blocks[i].text) << i;
    }
    // An empty string expects no message. Otherwise there must be exactly one, so a file with
    // several bad lines gets a single warning that lists them all.
    EXPECT_EQ(p.log.count(engine::LogKind::Warning), *c.warning ? 1u : 0u);
    if (*c.warning) {
        EXPECT_TRUE(p.log.contains(c.warning)) << ::testing::PrintToString(p.log.messages());
    }
    EXPECT_EQ(p.log.count(engine::LogKind::Error), *c.error ? 1u : 0u);
    if (*c.error) {
        EXPECT_TRUE(p.log.contains(c.error)) << ::testing::PrintToString(p.log.messages());
    }
}

// The last line has no line break, so its text is "Bye" alone, while lines with one keep it as
// "\r\n".
const std::string kTwoBlocks = "1\r\n00:00:01,000 --> 00:00:04,000\r\nHello\r\nWorld\r\n\r\n"
                               "2\r\n00:00:05,500 --> 00:00:06,000\r\nBye";

INSTANTIATE_TEST_SUITE_P(
    Table, SubtitleFiles,
    ::testing::Values(
        ReadCase{"example",
                 "1\n00:00:01,000 --> 00:00:04,000\nHello\nWorld\n\n",
                 {{1, 1, 4, "Hello\r\nWorld\r\n"}},
                 "",
                 ""},
        ReadCase{"lastBlockWithoutLineBreak",
                 kTwoBlocks,
                 {{1, 1, 4, "Hello\r\nWorld\r\n"}, {2, 5.5, 6, "Bye"}},
                 "",
                 ""},
        ReadCase{"loneCarriageReturns",
                 "1\r00:00:01,000 --> 00:00:04,000\rHello\rWorld\r\r2\r00:00:05,500 --> 00:00:06,000\rBye",
                 {{1, 1, 4, "Hello\r\nWorld\r\n"}, {2, 5.5, 6, "Bye"}},
                 "",
                 ""},
        ReadCase{
            "pointsAndNoBlanks", "1\n00:00:01.000-->00:00:04.000\nHello\n", {{1, 1, 4, "Hello\r\n"}}, "", ""},
        ReadCase{"byteOrderMark",
                 "\xEF\xBB\xBF"
                 "1\n00:00:01,000 --> 00:00:02,000\nA\n",
                 {{1, 1, 2, "A\r\n"}},
                 "",
                 ""},
        ReadCase{"firstTextLineEmpty",
                 "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nB",
                 {{1, 1, 2, ""}, {2, 3, 4, "B"}},
                 "",
                 ""},
        ReadCase{"hoursMinutesOnlyAndDays",
                 "1\n01:02 --> 1.00:00:00\nLong\n",
                 {{1, 3720, 86400, "Long\r\n"}},
                 "",
                 ""},
        ReadCase{
            "fractionOfSevenDigits", "1\n0:0:1.1234567 --> 0:0:2\nF\n", {{1, 1.1234567, 2, "F\r\n"}}, "", ""},
        ReadCase{"signedIndexAndBlanks",
                 "  +7 \n 00:00:01,000 -->  00:00:02,000 \nS\n",
                 {{7, 1, 2, "S\r\n"}},
                 "",
                 ""},
        ReadCase{"empty", "", {}, "", "'subs/test.srt' holds no subtitle blocks"},
        ReadCase{"noBlocks",
                 "just some text\nwith no numbers\n",
                 {},
                 "",
                 "'subs/test.srt' holds no subtitle blocks"},
        ReadCase{"blockOpenAtTheEnd", "1\n00:00:01,000 --> 00:00:02,000", {}, "", "holds no subtitle blocks"},
        ReadCase{"badTimeLines",
                 "1\n00:00:01 -> 00:00:02\ntext tried as time\n00:00:03,000 --> 00:00:04,000\nKept\n\n"
                 "2\n24:00:00 --> 25:00:00\n00:60:00 --> 00:00:01\n00:00:05,000 --> 00:00:06,000\nAlso kept",
                 {{1, 3, 4, "Kept\r\n"}, {2, 5, 6, "Also kept"}},
                 "skipped lines 2, 3, 8, 9",
                 ""},
        ReadCase{"threeArrowParts",
                 "1\n00:00:01 --> 00:00:02 --> 00:00:03\n00:00:01 --> 00:00:02\nT\n",
                 {{1, 1, 2, "T\r\n"}},
                 "skipped lines 2",
                 ""},
        ReadCase{"outOfRangeNumbers",
                 "99999999999\n1\n00:00:01,00000000 --> 00:00:02\n99999999.00:00:00 --> 00:00:01\n"
                 "00:00:01 --> 00:00:02\nN\n",
                 {{1, 1, 2, "N\r\n"}},
                 "skipped lines 3, 4",
                 ""},
        ReadCase{"outOfOrder",
                 "2\n00:00:05,000 --> 00:00:06,000\nSecond\n\n1\n00:00:01,000 --> 00:00:02,000\nFirst\n",
                 {{1, 1, 2, "First\r\n"}, {2, 5, 6, "Second\r\n"}},
                 "",
                 ""},
        ReadCase{"endsBeforeItStarts",
                 "1\n00:00:05,000 --> 00:00:02,000\nBackwards\n\n2\n00:00:06,000 --> 00:00:07,000\nFine\n",
                 {{2, 6, 7, "Fine\r\n"}},
                 "dropped blocks 1",
                 ""},
        ReadCase{"invalidUtf8",
                 "1\n00:00:01,000 --> 00:00:02,000\nbad \xFF\xC3 bytes\n",
                 {{1, 1, 2, "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes\r\n"}},
                 "",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubtitleFiles, ANullFileIsReportedAndHoldsNoBlocks) {
    engine::World world;
    engine::LogCapture log(world.log());
    // The cast selects the constructor that takes a TextAsset pointer. A lookup without blocks
    // gives null, the same answer as after the last block.
    SRTParser parser(world.log(), static_cast<const engine::TextAsset*>(nullptr));
    EXPECT_TRUE(log.contains("Subtitle file is null"));
    EXPECT_EQ(parser.GetForTime(1.0f), nullptr);
}

TEST(SubtitleFiles, DurationsReadLikeTimeSpans) {
    struct Case {
        const char* text;
        // Real results here go no lower than -2, so a large negative number can stand for a
        // refusal without clashing with the negative duration in the table.
        double seconds; // < -1e9: refused
    };
    const double no = -2e9;
    // A lone number counts days, so "2" is 172800 s, and "1.02:00:00" is 86400 + 7200 = 93600 s.
    // Hours stop at 23, minutes and seconds at 59, and a fraction at seven digits. A comma is
    // refused here, although time lines in files may use one.
    const Case cases[] = {{"00:00:01.5", 1.5},
                          {"1:2:3", 3723},
                          {"01:02", 3720},
                          {"2", 172800},
                          {"1.02:00:00", 93600},
                          {"-00:00:02", -2},
                          {" 00:00:03 ", 3},
                          {"23:59:59.9999999", 86399.9999999},
                          {"24:00:00", no},
                          {"00:60:00", no},
                          {"00:00:60", no},
                          {"00:00:01.12345678", no},
                          {"", no},
                          {"a:b:c", no},
                          {"00:00:01,5", no},
                          {"1:", no},
                          {"::", no},
                          {"99999999", no},
                          {"10675199", 10675199.0 * 86400}};
    for (const Case& c : cases) {
        const auto got = SRTParser::parseDuration(c.text);
        if (c.seconds < -1e9) {
            EXPECT_FALSE(got) << c.text << " -> " << got.value_or(0);
        } else {
            // A refused text turns into -1e12, which fails the comparison without reading an empty
            // optional.
            EXPECT_NEAR(got.value_or(-1e12), c.seconds, 1e-6) << c.text;
        }
    }
}

// Blocks 1-4 s, 5.5-6 s, 8-9 s, 10-11 s.
const std::string kFour = "1\n00:00:01,000 --> 00:00:04,000\nOne\n\n2\n00:00:05,500 --> 00:00:06,000\nTwo\n\n"
                          "3\n00:00:08,000 --> 00:00:09,000\nThree\n\n4\n00:00:10,000 --> 00:00:11,000\nFour";

// Names a lookup result for comparison. Null means past the last block. The blank block is known
// by its address, so a real block with an empty text is not taken for it. Only the first line is
// used; a text without a line break is returned whole.
std::string shown(const SubtitleBlock* b) {
    if (!b) return "<end>";
    if (b == &SubtitleBlock::Blank()) return "<blank>";
    return b->Text.substr(0, b->Text.find('\r'));
}

// One parser is used for the whole walk and remembers its place between calls, so the steps depend
// on their order. A block includes its start but not its end: 1.0 gives "One", 4.0 is already
// blank, and 11.0 is past the last block. Going back must work even after the end was reached, as
// the step from 30.0 to 5.0 shows.
TEST(SubtitleLookup, WalksForwardAndGivesTheBlockForTheTimeAfterEveryJump) {
    Parsed p(kFour);
    struct Step {
        float time;
        const char* expect;
        bool rewind; // "Rewinding detected" logged by this step
    };
    const Step walk[] =
        {
            {0.0f, "<blank>", false}, {1.0f, "One", false},    {3.99f, "One", false},
            {4.0f, "<blank>", false}, {5.5f, "Two", false},    {5.9f, "Two", false},
            {10.5f, "Four", false}, // over block 3: never shown
            {5.0f, "<blank>", true},  {5.6f, "Two", false},    {2.0f, "One", true},
            {8.5f, "Three", false},   {11.0f, "<end>", false}, {30.0f, "<end>", false},
            {5.0f, "<blank>", true},  {0.5f, "<blank>", true}, {10.0f, "Four", false},
        };
    for (const Step& s : walk) {
        // Cleared before each lookup so that a rewind message can only come from the current step.
        p.log.clear();
        EXPECT_EQ(shown(p.parser.GetForTime(s.time)), s.expect) << "at " << s.time;
        EXPECT_EQ(p.log.contains("Rewinding detected"), s.rewind) << "at " << s.time;
    }
}

// Steps of 0.02 s up to frame 600 reach 12 s, one second past the last block.
TEST(SubtitleLookup, FrameByFrameShowsEveryBlockInTurn) {
    Parsed p(kFour);
    std::vector<std::string> seen;
    for (int frame = 0; frame <= 600; ++frame) {
        const std::string s = shown(p.parser.GetForTime(static_cast<float>(frame) * 0.02f));
        // Records a result only when it changes, so the many frames within one block give a single
        // entry, and a block shown twice or left out would alter the list.
        if (seen.empty() || seen.back() != s) seen.push_back(s);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"<blank>", "One", "<blank>", "Two", "<blank>", "Three",
                                              "<blank>", "Four", "<end>"}));
}

// Random files, and random damage to a good one: reading and looking up never fail, and what is
// read keeps its promises (sorted, never backwards, text in UTF-8).
TEST(SubtitleFuzz, DamagedFilesReadSafely) {
    // The seed is fixed, so a failing round comes back with the same text on the next run.
    std::mt19937 rng(1234);
    const std::string good = kFour;
    // Mostly characters that have a meaning in subtitle files, so damage often yields nearly valid
    // lines. The last bytes can break UTF-8: 0xFF is never valid, and 0xC3 is valid only with a
    // byte such as 0xA9 after it.
    const std::string alphabet = "0123456789:,.-> \r\n\xFF\xC3\xA9";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Even rounds change, erase or insert at up to eight places in a good file. Odd rounds use
        // up to 199 bytes of any value.
        if (round % 2 == 0) {
            text = good;
            const int edits = 1 + static_cast<int>(rng() % 8);
            // Erasing can empty the text, and the remainder by its size would then divide by zero.
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = rng() % text.size();
                switch (rng() % 3) {
                case 0:
                    text[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    // May ask for more characters than are left; erase() stops at the end of the
                    // string.
                    text.erase(at, 1 + rng() % 5);
                    break;
                default:
                    text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
                }
            }
        } else {
            const std::size_t n = rng() % 200;
            for (std::size_t i = 0; i < n; ++i)
                text.push_back(static_cast<char>(rng() % 256));
        }
        Parsed p(text);
        const auto& blocks = p.parser.blocks();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // Blocks that end before they start must have been dropped, while a block of zero
            // length is allowed.
            EXPECT_GE(blocks[i].To, blocks[i].From);
            if (i > 0) {
                EXPECT_LE(blocks[i - 1].From, blocks[i].From);
            }
            // Going to UTF-32 and back leaves the text unchanged only if the reader has already
            // replaced the invalid bytes.
            EXPECT_EQ(engine::utf32ToUtf8(engine::utf8ToUtf32(blocks[i].Text)), blocks[i].Text);
        }
        // The times go forward, back and past the end, so the walk, the rewind and the end are
        // tried on whatever was read. The results are ignored, as random blocks have no expected
        // answer; the calls only have to return.
        for (float t : {0.0f, 5.0f, 1.0f, 100.0f, 0.5f, 9.0f})
            (void)p.parser.GetForTime(t);
    }
}

} // namespace
