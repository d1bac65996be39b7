#include "engine/io/Redact.h"

namespace engine {

namespace {

// Where an address's authority ends: a path, query or fragment, or anything an address can't hold.
bool endsAuthority(char c) {
    return c == '/' || c == '?' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' ||
           static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string maskUrlUserInfo(std::string_view text) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        std::size_t scheme = text.find("://", from);
        if (scheme == std::string_view::npos) break;
        std::size_t start = scheme + 3;
        std::size_t end = start;
        while (end < text.size() && !endsAuthority(text[end]))
            ++end;
        std::size_t at = text.substr(start, end - start).rfind('@');
        if (at == std::string_view::npos) {
            out.append(text.substr(from, end - from));
        } else {
            out.append(text.substr(from, start - from));
            out += "***";
            out.append(text.substr(start + at, end - start - at));
        }
        from = end;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace engine
