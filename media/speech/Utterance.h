#pragma once
// What a panel says: its label texts joined into one utterance with the reading rules, and the forms
// the voices take it in.
#include <cstddef>
#include <string>
#include <vector>

namespace utterance {

// The longest text the providers take.
inline constexpr std::size_t kMaxLength = 8000;

// Each word "911" becomes "nine one one" and the points of a word that is not the last become blanks;
// words are joined with one blank between each two, so runs of blanks remain.
std::string Normalise(const std::string& text);
// A blank and each text in turn, with ". " after a text that does not end with "."; the utterance so far
// is normalised before each text is appended; a text reading exactly "Panel Title" ends the gathering.
// Empty texts are passed over.
std::string Build(const std::vector<std::string>& labelTexts);
// The text as speech markup takes it: &, < and > as entities.
std::string EscapeMarkup(const std::string& text);
// At most kMaxLength bytes, cut at the last blank within them (or hard when there is none); true in
// *cut when it was shortened.
std::string Limit(const std::string& text, bool* cut = nullptr);

} // namespace utterance
