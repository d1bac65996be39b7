/*
 * Holds images as 8-bit RGBA, four bytes per texel, rows from bottom to top, and converts to and
 * from float colours at the edges. Loading and PNG encoding go through stb and flip the row order
 * on the way in and out. The version counter goes up when resize or loadImage replaces the
 * storage, while setPixel leaves it alone. Sprites refer to a rectangle of a texture and map their
 * own 0..1 coordinates into it.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/TypeBuilder.h"
#include "engine/io/Files.h"
#include "engine/render/EnumNames.h"

#include <algorithm>
#include <cmath>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

namespace {
std::uint8_t toByte(float v) {
    // Adding 0.5 before truncation rounds to the nearest step: 0.5 becomes 128. The clamp keeps
    // the product within a byte, so 1.0 gives 255.5 and truncates to 255.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

Texture2D::Texture2D(int width, int height, const Color& fill) {
    resize(width, height);
    for (int i = 0; i < width_ * height_; ++i)
        for (int c = 0; c < 4; ++c)
            pixels_[static_cast<std::size_t>(i) * 4 + c] = toByte(fill[c]);
}

void Texture2D::resize(int width, int height) {
    // Negative sizes become zero, and the old content is discarded: every byte starts at 0, which
    // is transparent black.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    ++version_;
}

// Maps a coordinate into 0..n-1. The size n must be above zero, which getPixel checks before
// calling.
int Texture2D::wrap(int v, int n) const {
    if (wrapMode == TextureWrapMode::Clamp) return std::clamp(v, 0, n - 1);
    // The remainder keeps the sign of v, so with n = 4 a coordinate of -1 gives -1 and is moved to
    // 3.
    int r = v % n;
    return r < 0 ? r + n : r;
}

Color Texture2D::getPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = wrap(x, width_);
    y = wrap(y, height_);
    // Widening before the multiply keeps the offset of a large image from overflowing int.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::setPixel(int x, int y, const Color& c) {
    // Unlike reads, which wrap or clamp, writes outside the image are dropped.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    for (int i = 0; i < 4; ++i)
        p[i] = toByte(c[i]);
}

Color Texture2D::getPixelBilinear(float u, float v) const {
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    // Texel centres sit at half-texel positions.
    float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
    // Floor is needed for the negative side, where a cast would round towards zero. At u = 0 with
    // width 4, x is -0.5, so x0 is -1 and fx 0.5; getPixel then resolves texel -1 by the wrap
    // mode, to 3 when repeating or 0 when clamping.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    Color a = getPixel(x0, y0), b = getPixel(x0 + 1, y0), c = getPixel(x0, y0 + 1),
          d = getPixel(x0 + 1, y0 + 1);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

bool Texture2D::loadImage(std::string_view bytes) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which the size and row
    // arithmetic below rely on; n receives the file's own count and is not used.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &n, 4);
    // Nothing has been changed yet, so a failed decode leaves the previous image intact.
    if (!data) return false;
    width_ = w;
    height_ = h;
    pixels_.resize(static_cast<std::size_t>(w) * h * 4);
    // Files store the top row first; textures keep the bottom row first.
    std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(data + row * (h - 1 - y), row, pixels_.data() + row * y);
    stbi_image_free(data);
    ++version_;
    return true;
}

std::shared_ptr<Texture2D> Texture2D::loadFile(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    if (!bytes) return nullptr;
    auto t = std::make_shared<Texture2D>();
    if (!t->loadImage(*bytes)) return nullptr;
    // The name is the file name without folder or extension, so "ui/hero.png" becomes "hero".
    t->name = path.stem().string();
    return t;
}

std::string Texture2D::encodeToPNG() const {
    if (width_ == 0 || height_ == 0) return {};
    std::string out;
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    // A negative stride writes the bottom-first rows top first.
    const std::uint8_t* last = pixels_.data() + row * (height_ - 1);
    int ok = stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, width_, height_, 4, last, -static_cast<int>(row));
    // A failed write gives an empty string, the same result as for an empty texture.
    return ok ? out : std::string();
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, const Rect* rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        // With no rectangle given, the sprite covers the whole texture. Size and name are read
        // here, before the pointer is moved into the sprite below.
        s->rect =
            rect ? *rect
                 : Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        s->name = texture->name;
    }
    s->texture = std::move(texture);
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

glm::vec2 Sprite::textureUv(const glm::vec2& local01) const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return local01;
    // Scales into the rectangle, then divides by the texture size: with x 64, width 128 and a
    // texture 256 wide, 0.5 maps to (64 + 64) / 256 = 0.5. The check above rules out division by
    // zero.
    return {(rect.x + local01.x * rect.width) / texture->width(),
            (rect.y + local01.y * rect.height) / texture->height()};
}

template <> struct EnumTraits<FilterMode> {
    static constexpr bool writeNames = true;
    static const EnumNameList<FilterMode>& names() {
        static const EnumNameList<FilterMode> n{{"Point", FilterMode::Point},
                                                {"Bilinear", FilterMode::Bilinear},
                                                {"Trilinear", FilterMode::Trilinear}};
        return n;
    }
};
template <> struct EnumTraits<TextureWrapMode> {
    static constexpr bool writeNames = true;
    static const EnumNameList<TextureWrapMode>& names() {
        static const EnumNameList<TextureWrapMode> n{{"Repeat", TextureWrapMode::Repeat},
                                                     {"Clamp", TextureWrapMode::Clamp}};
        return n;
    }
};

void Texture2D::describe(TypeBuilder<Texture2D>& t) {
    t.field("name", &Texture2D::name);
    t.field("filterMode", &Texture2D::filterMode);
    t.field("wrapMode", &Texture2D::wrapMode);
}

void Sprite::describe(TypeBuilder<Sprite>& t) {
    t.field("name", &Sprite::name);
    t.field("texture", &Sprite::texture);
    // The rectangle travels as a four-component vector in the order x, y, width, height; getter
    // and setter must agree on it.
    t.property<glm::vec4>(
        "rect", [](const Sprite& s) { return glm::vec4(s.rect.x, s.rect.y, s.rect.width, s.rect.height); },
        [](Sprite& s, const glm::vec4& v) {
            s.rect = {v.x, v.y, v.z, v.w};
        });
    t.field("pivot", &Sprite::pivot);
    t.field("pixelsPerUnit", &Sprite::pixelsPerUnit);
    t.field("border", &Sprite::border);
}

} // namespace engine
