/*
 * Loads a font through FreeType and answers text questions in pixels, from single advances up to
 * wrapped lines and glyph bitmaps. UTF-8 is decoded to code points, whose advances and kerning add
 * up to line widths. The FreeType face holds one pixel size at a time, so a size is selected
 * before glyph data is read, and measurements are cached per size. The const methods change that
 * face and cache, so calls on one Font must not overlap between threads.
 */
#include "engine/ui/Font.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

// A bad lead byte, a cut-off sequence or a bad continuation byte gives U+FFFD, and decoding
// resumes one byte further on, so text after the damage is kept. Example: C3 A9 has extra 1, 0xC3
// & 0x1F is 3, and 3 << 6 | 0x29 is 0xE9.
std::u32string utf8ToUtf32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? extra + 1 : 1;
    }
    return out;
}

// Example: U+20AC takes the three-byte branch and becomes E2 82 AC.
std::string utf32ToUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The face goes first: FT_Done_FreeType also frees the faces of its library, so the other order
// would free it twice.
Font::~Font() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

std::shared_ptr<Font> Font::loadMemory(std::string bytes) {
    std::shared_ptr<Font> f(new Font());
    // FreeType reads a memory face from this buffer without copying it, so the Font must own the
    // bytes, unchanged, as long as the face lives.
    f->bytes_ = std::move(bytes);
    if (FT_Init_FreeType(&f->library_) != 0) return nullptr;
    if (FT_New_Memory_Face(f->library_, reinterpret_cast<const FT_Byte*>(f->bytes_.data()),
                           static_cast<FT_Long>(f->bytes_.size()), 0, &f->face_) != 0) {
        f->face_ = nullptr;
        return nullptr;
    }
    f->family_ = f->face_->family_name ? f->face_->family_name : "";
    f->style_ = f->face_->style_name ? f->face_->style_name : "";
    f->name = f->family_;
    f->hasKerning_ = FT_HAS_KERNING(f->face_);
    return f;
}

std::shared_ptr<Font> Font::loadFile(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    if (!bytes) return nullptr;
    return loadMemory(std::move(*bytes));
}

namespace {
struct DefaultFonts {
    std::shared_ptr<Font> regular, bold;
};
} // namespace

// Keeps each weight per world once loaded. A failed load returns null and leaves the slot empty,
// so the next call tries again.
std::shared_ptr<Font> Font::defaultFont(World& world, bool bold) {
    auto& d = world.store<DefaultFonts>();
    auto& slot = bold ? d.bold : d.regular;
    if (!slot) {
        slot = loadFile(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                             : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!slot) world.log().error("Font: DejaVu Sans not found (install fonts-dejavu-core)");
    }
    return slot;
}

// Sizes below 1 are set as 1 pixel, while selectedSize_ keeps the number asked for.
void Font::selectSize(int size) const {
    if (selectedSize_ == size) return;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size < 1 ? 1 : size));
    selectedSize_ = size;
}

Font::SizeCache& Font::cache(int size) const {
    auto it = sizes_.find(size);
    if (it != sizes_.end()) return it->second;
    SizeCache& c = sizes_[size];
    selectSize(size);
    const FT_Size_Metrics& m = face_->size->metrics;
    // FreeType gives these in 1/64 pixel: 832 becomes 13.0.
    c.metrics.ascender = static_cast<float>(m.ascender) / 64.0f;
    c.metrics.descender = static_cast<float>(m.descender) / 64.0f;
    c.metrics.lineHeight = static_cast<float>(m.height) / 64.0f;
    return c;
}

const Font::SizeMetrics& Font::metrics(int size) const {
    return cache(size).metrics;
}

bool Font::hasCharacter(char32_t c) const {
    return FT_Get_Char_Index(face_, c) != 0;
}

float Font::advance(char32_t ch, int size) const {
    SizeCache& c = cache(size);
    auto it = c.advances.find(ch);
    if (it != c.advances.end()) return it->second;
    // cache selects the size only when it creates an entry, so another size may be active by now.
    // A character that fails to load is cached with advance 0.
    selectSize(size);
    float a = 0;
    if (FT_Load_Char(face_, ch, FT_LOAD_DEFAULT) == 0)
        a = static_cast<float>(face_->glyph->advance.x) / 64.0f;
    c.advances.emplace(ch, a);
    return a;
}

float Font::kerning(char32_t left, char32_t right, int size) const {
    if (!hasKerning_) return 0.0f;
    SizeCache& c = cache(size);
    // The pair is ordered: left fills the high 32 bits, so AV and VA get separate entries.
    std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = c.kerning.find(key);
    if (it != c.kerning.end()) return it->second;
    selectSize(size);
    FT_Vector k{0, 0};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right), FT_KERNING_DEFAULT,
                   &k);
    float v = static_cast<float>(k.x) / 64.0f;
    c.kerning.emplace(key, v);
    return v;
}

// n characters have n advances and n - 1 kernings, so a range must be measured whole, not summed
// from parts.
float Font::lineWidth(std::u32string_view text, int size) const {
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        w += advance(text[i], size);
        if (i + 1 < text.size()) w += kerning(text[i], text[i + 1], size);
    }
    return w;
}

// Returns half-open index ranges into text, at least one even for empty text. A final line break
// adds an empty line: the letter a and LF give [0, 1) and [2, 2). A wrapWidth of 0 or less turns
// wrapping off.
std::vector<Font::Line> Font::breakLines(std::u32string_view text, int size, float wrapWidth) const {
    std::vector<Line> lines;
    std::size_t start = 0;
    auto pushLine = [&](std::size_t b, std::size_t e) {
        lines.push_back({b, e, lineWidth(text.substr(b, e - b), size)});
    };
    while (true) {
        // A line ends at LF, CR LF or a lone CR (subtitle files keep CR LF).
        std::size_t nl = text.find_first_of(U"\r\n", start);
        std::size_t paraEnd = nl == std::u32string_view::npos ? text.size() : nl;
        if (wrapWidth <= 0) {
            pushLine(start, paraEnd);
        } else {
            // Greedy: extend by words while they fit; a word wider than the line breaks by characters.
            std::size_t lineStart = start;
            while (true) {
                std::size_t end = lineStart, lastFit = lineStart;
                bool any = false;
                while (end < paraEnd) {
                    // Each step takes a word with the spaces before it. At 10 px per character and
                    // a width of 50, "aa bb cc" reaches 20, then 50, which still fits, then 80, so
                    // the line is [0, 5) and the next starts at 6.
                    std::size_t wordEnd = end;
                    while (wordEnd < paraEnd && text[wordEnd] == U' ')
                        ++wordEnd;
                    while (wordEnd < paraEnd && text[wordEnd] != U' ')
                        ++wordEnd;
                    float w = lineWidth(text.substr(lineStart, wordEnd - lineStart), size);
                    if (w > wrapWidth && any) break;
                    if (w > wrapWidth) {
                        // The first word alone is too wide: take as many characters as fit (at least one).
                        std::size_t k = lineStart + 1;
                        while (k < wordEnd &&
                               lineWidth(text.substr(lineStart, k + 1 - lineStart), size) <= wrapWidth)
                            ++k;
                        // k is at least lineStart + 1, so the loop ends even when one character is
                        // wider than the line.
                        lastFit = k;
                        any = true;
                        break;
                    }
                    lastFit = wordEnd;
                    end = wordEnd;
                    any = true;
                }
                if (!any) lastFit = paraEnd;
                // Trailing spaces of a wrapped line do not count towards its width.
                std::size_t visibleEnd = lastFit;
                while (visibleEnd > lineStart && text[visibleEnd - 1] == U' ')
                    --visibleEnd;
                pushLine(lineStart, visibleEnd);
                lineStart = lastFit;
                // Spaces at the break belong to neither line, so ranges can have gaps between
                // them.
                while (lineStart < paraEnd && text[lineStart] == U' ')
                    ++lineStart;
                if (lineStart >= paraEnd) break;
            }
        }
        if (nl == std::u32string_view::npos) break;
        start = nl + (text[nl] == U'\r' && nl + 1 < text.size() && text[nl + 1] == U'\n' ? 2 : 1);
    }
    return lines;
}

glm::vec2 Font::measure(std::string_view utf8, int size, float wrapWidth, float lineSpacing) const {
    std::u32string text = utf8ToUtf32(utf8);
    // breakLines would report one line here, and so a full line height.
    if (text.empty()) return {0.0f, 0.0f};
    auto lines = breakLines(text, size, wrapWidth);
    float w = 0;
    for (auto& l : lines)
        w = std::max(w, l.width);
    // Spacing scales each line, the last included: 3 lines of 20 at 1.5 give 90.
    return {w, static_cast<float>(lines.size()) * metrics(size).lineHeight * lineSpacing};
}

// A failed load returns the default GlyphBitmap. The next load reuses the slot, so everything is
// copied out.
Font::GlyphBitmap Font::glyphBitmap(char32_t c, int size) const {
    GlyphBitmap g;
    selectSize(size);
    if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) return g;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& b = slot->bitmap;
    g.width = static_cast<int>(b.width);
    g.height = static_cast<int>(b.rows);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
    // Source rows lie pitch bytes apart, while the copy is packed: with width 5 and pitch 8, pixel
    // (2, 1) goes from index 10 to 7.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[static_cast<std::size_t>(y) * g.width + x] = b.buffer[y * b.pitch + x];
    return g;
}

void Font::describe(TypeBuilder<Font>& t) {
    t.field("name", &Font::name);
}

} // namespace engine
