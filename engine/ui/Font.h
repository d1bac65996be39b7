#pragma once
// A font face read with FreeType: glyph advances, kerning and line metrics per pixel size (cached),
// text measurement with word wrap, and glyph bitmaps for the renderer's atlas.
#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace engine {

class World;
template <class T> class TypeBuilder;

std::u32string utf8ToUtf32(std::string_view s);
std::string utf32ToUtf8(std::u32string_view s);

class Font {
public:
    struct SizeMetrics {
        float ascender = 0;   // above the baseline, pixels
        float descender = 0;  // below the baseline, negative
        float lineHeight = 0; // baseline to baseline
    };
    struct Line {
        std::size_t begin = 0, end = 0; // code point range in the text, without the break
        float width = 0;
    };
    struct GlyphBitmap {
        int width = 0, height = 0;
        int bearingX = 0, bearingY = 0; // pen to the bitmap's left and top edges
        float advance = 0;
        std::vector<std::uint8_t> coverage; // one byte per pixel, top row first
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static std::shared_ptr<Font> loadFile(const std::filesystem::path& path);
    static std::shared_ptr<Font> loadMemory(std::string bytes);
    // DejaVu Sans (bold when asked), loaded once per world.
    static std::shared_ptr<Font> defaultFont(World& world, bool bold = false);

    std::string name;
    const std::string& familyName() const { return family_; }
    const std::string& styleName() const { return style_; }

    const SizeMetrics& metrics(int size) const;
    float advance(char32_t c, int size) const;
    float kerning(char32_t left, char32_t right, int size) const;
    bool hasCharacter(char32_t c) const;

    // Width of one line of code points (no breaks).
    float lineWidth(std::u32string_view text, int size) const;
    // Splits at '\n' and, with wrapWidth > 0, at spaces (or inside a word longer than the width).
    std::vector<Line> breakLines(std::u32string_view text, int size, float wrapWidth = 0) const;
    // Size of the text block: widest line by lines * lineHeight * lineSpacing.
    glm::vec2 measure(std::string_view utf8, int size, float wrapWidth = 0, float lineSpacing = 1.0f) const;

    GlyphBitmap glyphBitmap(char32_t c, int size) const;
    FT_FaceRec_* face() const { return face_; }

    static void describe(TypeBuilder<Font>& t);

private:
    Font() = default;
    struct SizeCache {
        SizeMetrics metrics;
        std::unordered_map<char32_t, float> advances;
        std::unordered_map<std::uint64_t, float> kerning;
    };
    SizeCache& cache(int size) const;
    void selectSize(int size) const;

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    std::string bytes_; // FreeType reads the face from this memory
    std::string family_, style_;
    bool hasKerning_ = false;
    mutable int selectedSize_ = -1;
    mutable std::unordered_map<int, SizeCache> sizes_;
};

} // namespace engine
