/*
 * Vetoes UI ray hits by looking up the texel under the pointer. Waking caches the rectangle and
 * the image of the same object, and each query maps the screen point into that rectangle, then
 * into the texture.
 */
#include "interaction/pointers/AlphaRaycastFilter.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

void AlphaRaycastFilter::awake() {
    rectTransform = sceneObject().rectTransform();
    image = getComponent<engine::Image>();
}

bool AlphaRaycastFilter::IsRaycastLocationValid(const glm::vec2& screenPoint, engine::Camera* eventCamera) {
    engine::Image* img = image.get();
    // Nothing to test against: the filter does not veto.
    if (!rectTransform || !img || !img->sprite || !img->sprite->texture) return true;
    auto local = engine::rect_util::screenPointToLocalPoint(*rectTransform, screenPoint, eventCamera);
    if (!local) return false;
    const engine::Rect r = rectTransform->rect();
    if (r.width <= 0 || r.height <= 0) return false;
    // The rectangle's origin need not be zero: with r.x of -50 and a width of 100, a local x of 25
    // gives u = 0.75, which is column 48 of a 64-wide texture.
    const float u = (local->x - r.x) / r.width;
    const float v = (local->y - r.y) / r.height;
    const engine::Texture2D& tex = *img->sprite->texture;
    if (tex.width() <= 0 || tex.height() <= 0) return true;
    // The far edge (u or v of exactly 1) reads the last texel rather than one past it.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(tex.width())), 0, tex.width() - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(tex.height())), 0, tex.height() - 1);
    // Strictly greater, so with the default of 0 a fully transparent texel is refused and the
    // faintest visible one accepted.
    return tex.getPixel(x, y).w > minAlpha;
}

void AlphaRaycastFilter::describe(engine::TypeBuilder<AlphaRaycastFilter>& t) {
    t.base<engine::Component>();
    t.field("minAlpha", &AlphaRaycastFilter::minAlpha);
    t.field("image", &AlphaRaycastFilter::image);
}
