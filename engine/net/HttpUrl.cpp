/*
 * Turns raw bytes into URL-safe text and back. Both encoders share one byte loop and differ in how
 * a space is written, + in form fields and %20 in a single component, so the decoder has to be
 * told whether + stands for a space.
 */
#include "engine/net/Http.h"

namespace engine {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, std::string_view s, bool spaceAsPlus) {
    static const char hex[] = "0123456789ABCDEF";
    // The unsigned type matters: as a signed char, a byte such as 0xE9 would be negative and c >>
    // 4 would index before the table. Here it gives %E9.
    for (unsigned char c : s) {
        if (unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ' && spaceAsPlus) {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percentEncode(std::string_view component) {
    std::string out;
    out.reserve(component.size());
    appendEncoded(out, component, false);
    return out;
}

std::string formEncode(const HttpFields& fields) {
    std::string out;
    for (auto& [k, v] : fields) {
        if (!out.empty()) out.push_back('&');
        appendEncoded(out, k, true);
        out.push_back('=');
        appendEncoded(out, v, true);
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // A cut-off or non-hex escape fails the whole text. In %41 the second digit sits at i
            // + 2 = 2, inside size 3; %4 has size 2 and is rejected.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace engine
