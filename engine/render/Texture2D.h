#pragma once
// Images in memory: RGBA8 pixels with the first row at the bottom (texture coordinates start at the
// lower left), decoded from PNG or JPG; and sprites, rectangles of a texture with a pivot.
#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int width, int height, const Color& fill = {0, 0, 0, 0});

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    // RGBA8, row 0 at the bottom.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    // Bumped on every change, so a renderer knows when to upload again.
    std::uint64_t version() const { return version_; }

    // Out-of-range coordinates follow the wrap mode.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color& c);
    Color getPixelBilinear(float u, float v) const;
    void resize(int width, int height);
    void apply() { ++version_; }

    // Replaces the contents with a decoded PNG or JPG; false (contents kept) when it does not decode.
    bool loadImage(std::string_view bytes);
    static std::shared_ptr<Texture2D> loadFile(const std::filesystem::path& path);
    // PNG bytes of the contents; empty on failure.
    std::string encodeToPNG() const;

    static void describe(TypeBuilder<Texture2D>& t);

private:
    int wrap(int v, int n) const;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;                   // in texture pixels
    glm::vec2 pivot{0.5f, 0.5f}; // normalized within rect
    float pixelsPerUnit = 100.0f;
    glm::vec4 border{0.0f}; // left, bottom, right, top in pixels, for sliced drawing

    // A sprite over the whole texture unless a rectangle is given.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, const Rect* rect = nullptr,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // Size in world units.
    glm::vec2 worldSize() const { return glm::vec2(rect.width, rect.height) / pixelsPerUnit; }
    // Texture coordinates of a point given in 0..1 across the sprite rectangle.
    glm::vec2 textureUv(const glm::vec2& local01) const;

    static void describe(TypeBuilder<Sprite>& t);
};

} // namespace engine
