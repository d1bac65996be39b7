/*
 * Keeps a per-world map from objects to their enabled graphic, decides whether a screen point hits
 * one, and works out the colour it is drawn with. Enabling and disabling maintain the map, which
 * hit tests and the layout pass read through objectIndex(). A hit test starts with the rectangle
 * and then climbs the parents, asking each enabled raycast filter, Image and Mask among them.
 * Fades store just their end points and start time, so tint() computes the current colour on
 * demand and nothing has to run per frame.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiEnums.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
// Hit testing visits every object of a canvas; a map lookup is far cheaper than casting each
// component.
struct GraphicIndex {
    // Holds raw pointers, so a graphic must take itself out in onDisable() before it goes away.
    Graphic::ObjectIndex byObject;
};
} // namespace

// emplace leaves an existing entry alone, so with two graphics on one object the one enabled first
// stays in the map.
void Graphic::onEnable() {
    world().store<GraphicIndex>().byObject.emplace(&sceneObject(), this);
}

// Only the graphic that holds the entry may remove it. The entry then passes to another enabled
// graphic on the object, which would otherwise stay out of hit tests and the draw order.
void Graphic::onDisable() {
    auto& m = world().store<GraphicIndex>().byObject;
    auto it = m.find(&sceneObject());
    if (it == m.end() || it->second != this) return;
    m.erase(it);
    for (auto* g : sceneObject().getComponents<Graphic>())
        if (g != this && g->isActiveAndEnabled()) {
            m.emplace(&sceneObject(), g);
            break;
        }
}

// Null as long as the world has no such store, so callers must check before searching it.
const Graphic::ObjectIndex* Graphic::objectIndex(World& world) {
    auto* idx = world.findStore<GraphicIndex>();
    return idx ? &idx->byObject : nullptr;
}

void Graphic::awake() {
    sceneObject().makeRect();
}

// A disabled canvas is passed over and the climb goes on to the next parent. Nothing is cached;
// each call walks the hierarchy again.
Canvas* Graphic::canvas() const {
    for (SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

bool Graphic::raycast(const glm::vec2& sp, Camera* cam) {
    RectTransform* rt = rectTransform();
    if (!rt || !rect_util::rectangleContainsScreenPoint(*rt, sp, cam)) return false;
    // Filters on this object and its parents, up to the canvas that starts a new sorting.
    bool ignoreParentGroups = false;
    // One veto ends the test. Components of one object are all asked before the walk stops or
    // starts skipping groups, so their order on the object doesn't matter.
    for (SceneObject* o = &sceneObject(); o; o = o->parent()) {
        bool stop = false, groupHere = false;
        for (auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(c.get())) {
                auto* group = dynamic_cast<CanvasGroup*>(c.get());
                // Only canvas groups are skipped after a group below asked for it; masks and other
                // filters higher up can still veto.
                if (group && ignoreParentGroups) continue;
                if (!f->isRaycastLocationValid(sp, cam)) return false;
                groupHere = groupHere || (group && group->ignoreParentGroups);
            }
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->overrideSorting) stop = true;
        }
        // Set after the component loop, so ignoreParentGroups affects the parents and not a second
        // group on the same object.
        ignoreParentGroups = ignoreParentGroups || groupHere;
        if (stop) break;
    }
    return true;
}

Ticks Graphic::now(bool unscaled) const {
    const Time& t = world().time();
    return unscaled ? t.unscaledTicks() : t.ticks();
}

// Blends linearly from fadeFrom_ to fadeTo_ by elapsed time. One quarter of the way through a fade
// of alpha 1 to 0, f is 0.25 and alpha is 0.75. A zero length means no fade and avoids the
// division.
Color Graphic::tint() const {
    if (fadeLength_ <= 0) return fadeTo_;
    double f = static_cast<double>(now(fadeUnscaled_) - fadeStart_) / static_cast<double>(fadeLength_);
    if (f >= 1.0) return fadeTo_;
    return glm::mix(fadeFrom_, fadeTo_, static_cast<float>(std::max(f, 0.0)));
}

void Graphic::crossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Must be read before the fade fields change: a fade that interrupts another then starts from
    // the colour showing now, measured on the old fade's clock.
    Color from = tint();
    // Without useAlpha the alpha stays at its current value while the other channels fade.
    Color to = useAlpha ? target : Color(target.x, target.y, target.z, from.w);
    fadeFrom_ = from;
    fadeTo_ = to;
    fadeUnscaled_ = ignoreTimeScale;
    fadeStart_ = now(ignoreTimeScale);
    fadeLength_ = duration > 0 ? secondsToTicks(duration) : 0;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color t = tint();
    t.w = alpha;
    crossFadeColor(t, duration, ignoreTimeScale, true);
}

// The group alpha scales only the alpha channel, while the tint and the material's colour multiply
// all four.
Color Graphic::drawColor() const {
    Color c = color * tint();
    if (material && material->colors().count("_Color")) c *= material->color();
    c.w *= CanvasGroup::groupAlpha(sceneObject());
    return c;
}

void Image::setFillAmount(float v) {
    fillAmount = std::clamp(v, 0.0f, 1.0f);
}

// A threshold of 0 or less accepts without reading the texture, and one above 1 rejects, as no
// alpha can reach it. An image with no sprite or texture counts as solid.
bool Image::isRaycastLocationValid(const glm::vec2& sp, Camera* cam) {
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    if (!sprite || !sprite->texture) return true;
    RectTransform* rt = rectTransform();
    auto local = rect_util::screenPointToLocalPoint(*rt, sp, cam);
    if (!local) return false;
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return false;
    // Position inside the rectangle as 0 to 1: with r.x = -50 and a width of 100, a local x of 0
    // gives 0.5.
    glm::vec2 n{(local->x - r.x) / r.width, (local->y - r.y) / r.height};
    n = glm::clamp(n, glm::vec2(0.0f), glm::vec2(1.0f));
    const Texture2D& tex = *sprite->texture;
    glm::vec2 uv = sprite->textureUv(n);
    // A coordinate of exactly 1 would land one past the last pixel: 1.0 * 64 is 64, which is
    // clamped to 63.
    int x = std::clamp(static_cast<int>(uv.x * tex.width()), 0, tex.width() - 1);
    int y = std::clamp(static_cast<int>(uv.y * tex.height()), 0, tex.height() - 1);
    return tex.getPixel(x, y).w >= alphaHitTestMinimumThreshold;
}

namespace {
// Units per sprite pixel. With a reference of 100 and a sprite of 200 pixels per unit the scale is
// 0.5, so a sprite 64 pixels wide prefers 32. Without a canvas the reference is 100.
float pixelsPerUnitScale(const Image& img) {
    Canvas* c = img.canvas();
    float ref = c ? c->referencePixelsPerUnit : 100.0f;
    return img.sprite && img.sprite->pixelsPerUnit > 0 ? ref / img.sprite->pixelsPerUnit : 1.0f;
}
} // namespace

float Image::preferredWidth() {
    return sprite ? sprite->rect.width * pixelsPerUnitScale(*this) : 0.0f;
}
float Image::preferredHeight() {
    return sprite ? sprite->rect.height * pixelsPerUnitScale(*this) : 0.0f;
}

void Image::setNativeSize() {
    if (!sprite) return;
    RectTransform* rt = rectTransform();
    // The anchors are brought together first, so that sizeDelta stands for the full size and not
    // for a difference from a stretched parent span.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {preferredWidth(), preferredHeight()};
}

// Tests the rectangle alone, not the shape of any sprite on the object. An object without a
// rectangle rejects each point.
bool Mask::isRaycastLocationValid(const glm::vec2& sp, Camera* cam) {
    RectTransform* rt = sceneObject().rectTransform();
    return rt && rect_util::rectangleContainsScreenPoint(*rt, sp, cam);
}

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.base<Component>();
    t.field("color", &Graphic::color);
    t.field("material", &Graphic::material);
    t.field("raycastTarget", &Graphic::raycastTarget);
    t.op1<Color>("color", [](Graphic& g, const Color& c) { g.color = c; });
}

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Graphic>();
    t.field("sprite", &Image::sprite);
    t.field("type", &Image::type);
    t.field("preserveAspect", &Image::preserveAspect);
    t.field("fillCenter", &Image::fillCenter);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
    t.op("fillAmount", &Image::setFillAmount);
    t.op1<std::shared_ptr<Sprite>>("sprite",
                                   [](Image& i, const std::shared_ptr<Sprite>& s) { i.sprite = s; });
    t.op("SetNativeSize", &Image::setNativeSize);
}

void RawImage::describe(TypeBuilder<RawImage>& t) {
    t.base<Graphic>();
    t.field("texture", &RawImage::texture);
    // Packed as x, y, width, height; the getter and setter must keep the same order.
    t.property<glm::vec4>(
        "uvRect",
        [](const RawImage& r) { return glm::vec4(r.uvRect.x, r.uvRect.y, r.uvRect.width, r.uvRect.height); },
        [](RawImage& r, const glm::vec4& v) {
            r.uvRect = {v.x, v.y, v.z, v.w};
        });
}

void Mask::describe(TypeBuilder<Mask>& t) {
    t.base<Component>();
    t.field("showMaskGraphic", &Mask::showMaskGraphic);
}

void Outline::describe(TypeBuilder<Outline>& t) {
    t.base<Component>();
    t.field("effectColor", &Outline::effectColor);
    t.field("effectDistance", &Outline::effectDistance);
    t.field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

} // namespace engine
