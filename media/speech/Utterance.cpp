/*
 * Joins label texts into one string to be spoken and fits it to the voices. Build calls Normalise
 * on what it has so far before adding the next text; Limit and EscapeMarkup are applied afterwards
 * by the caller, in that order.
 */
#include "media/speech/Utterance.h"

#include <string_view>

namespace utterance {

std::string Normalise(const std::string& text) {
    std::vector<std::string> words;
    std::size_t from = 0;
    for (;;) {
        std::size_t blank = text.find(' ', from);
        words.push_back(text.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
        if (blank == std::string::npos) break;
        from = blank + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string& word = words[i];
        if (word == "911") word = "nine one one";
        // Points inside or after earlier words would otherwise stay: "Dr. call 911 now." becomes
        // "Dr  call nine one one now.", where the last word keeps its point.
        if (i + 1 < words.size() && word.find('.') != std::string::npos)
            for (char& c : word)
                if (c == '.') c = ' ';
        if (i > 0) out += ' ';
        out += word;
    }
    return out;
}

std::string Build(const std::vector<std::string>& labelTexts) {
    std::string said;
    for (const std::string& text : labelTexts) {
        if (text.empty()) continue;
        if (text == "Panel Title") break;
        // For "Hello" and "World.", the first pass gives " Hello. "; the second turns that point
        // into a blank before adding "World.". The text added last is left as it is.
        said = Normalise(said);
        said += ' ';
        said += text;
        if (!std::string_view(text).ends_with('.')) said += ". ";
    }
    return said;
}

std::string EscapeMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Limit(const std::string& text, bool* cut) {
    if (cut) *cut = text.size() > kMaxLength;
    if (text.size() <= kMaxLength) return text;
    // The search includes position 8000 itself, so a blank there still leaves a full 8000 bytes.
    std::size_t blank = text.rfind(' ', kMaxLength);
    // Never in the middle of a UTF-8 sequence when cutting hard.
    std::size_t end = blank != std::string::npos && blank > 0 ? blank : kMaxLength;
    // text[end] is the first byte dropped. While it is a continuation byte the cut moves back,
    // until the whole character is left out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace utterance
