/*
 * Checks the plain text functions behind speech: joining labels into one utterance, escaping
 * markup and limiting the length. They need no world, so each case is a direct call compared with
 * its result.
 */
#include "media/speech/Utterance.h"

#include <gtest/gtest.h>

namespace {

TEST(Utterance, ReadingRulesTable) {
    // "Fire safety" and "Call 911 now" are each given a blank in front and a point with a blank
    // behind. The point between them then turns into a blank, which leaves three blanks in a row.
    struct Case {
        const char* name;
        std::vector<std::string> labels;
        std::string said;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"two labels: the first point becomes a blank, 911 of the last text stays",
         {"Fire safety", "Call 911 now"}, " Fire safety   Call 911 now. "},
        {"a third label: 911 is no longer in the last text",
         {"Fire safety", "Call 911 now", "Go"}, " Fire safety   Call nine one one now   Go. "},
        {"a text ending with a point gets no extra one", {"Stop."}, " Stop."},
        {"a decimal keeps its point only while it is the last word",
         {"Keep 1.5 m", "away"}, " Keep 1 5 m   away. "},
        {"a decimal as the last word of a text keeps it there", {"Keep away 1.5"}, " Keep away 1.5. "},
        {"Panel Title ends the gathering; the earlier label is spoken",
         {"Welcome", "Panel Title", "Never said"}, " Welcome. "},
        {"empty texts are passed over", {"", "Exit", ""}, " Exit. "},
        {"nothing", {}, ""},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(utterance::Build(c.labels), c.said) << c.name;
}

TEST(Utterance, MarkupEscapesAndTheLengthLimitCutsAtABlank) {
    EXPECT_EQ(utterance::EscapeMarkup("Gas <5%> & dust"), "Gas &lt;5%&gt; &amp; dust");
    // Starts as true so that the check below proves Limit() writes the flag even when it cuts
    // nothing.
    bool cut = true;
    EXPECT_EQ(utterance::Limit("short", &cut), "short");
    EXPECT_FALSE(cut);
    std::string words;
    // Ends at 1286 words of 7 characters, 9002 in all, which is over the limit.
    while (words.size() < 9000)
        words += "hazard ";
    const std::string limited = utterance::Limit(words, &cut);
    EXPECT_TRUE(cut);
    EXPECT_LE(limited.size(), utterance::kMaxLength);
    EXPECT_EQ(words.compare(0, limited.size(), limited), 0);
    EXPECT_EQ(words[limited.size()], ' '); // cut at a blank, not inside a word
    const std::string unbroken(9000, 'x');
    // With no blank to cut at, the text is cut at exactly the limit. The flag may be left out.
    EXPECT_EQ(utterance::Limit(unbroken).size(), utterance::kMaxLength);
}

} // namespace
