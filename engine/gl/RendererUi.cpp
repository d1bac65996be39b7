/*
 * Draws UI graphics, their masks and the full-screen overlays by queuing flat quads and triangles
 * that flush() sends to GL. drawOverlays() sets the blend state, paints the screen effects, then
 * passes the screen-space canvases to drawCanvas() in sorting order. For each graphic,
 * drawCanvas() first brings the stencil in line with the masks above it, then drawGraphic() picks
 * the drawing path by type. Because geometry is batched, GL state that use() does not manage may
 * change only after a flush.
 */
#include "engine/gl/RendererImpl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine::gl {

// Radial and linear fills of an image's rectangle.
void Renderer::Impl::drawFilled(const Image& img, const glm::mat4& m, const Rect& r, glm::vec2 uv0,
                                glm::vec2 uv1, const Color& c) {
    // Outside values are clamped, and an empty fill adds no geometry.
    float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    // Maps a point of the rectangle to its share of the uv range, so a partial fill crops the
    // picture instead of squeezing it. The 1e-6 floor avoids dividing by zero for an empty
    // rectangle.
    auto uvAt = [&](glm::vec2 p) {
        glm::vec2 t((p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f));
        return uv0 + (uv1 - uv0) * t;
    };
    // Applies m on the CPU, so the matrix given to use() must cover only what comes after the
    // local-to-world step.
    auto vert = [&](glm::vec2 p) { return FlatVertex{glm::vec3(m * glm::vec4(p, 0, 1)), uvAt(p), c}; };
    using FM = Image::FillMethod;
    if (img.fillMethod == FM::Horizontal || img.fillMethod == FM::Vertical) {
        glm::vec2 p0(r.x, r.y), p1(r.xMax(), r.yMax());
        if (img.fillMethod == FM::Horizontal) {
            // Origin 1 fills from the far side. With x 0, width 200 and a fill of 0.25, origin 1
            // covers 150 to 200, and other values cover 0 to 50.
            if (img.fillOrigin == 1)
                p0.x = r.xMax() - r.width * f;
            else
                p1.x = r.x + r.width * f;
        } else {
            if (img.fillOrigin == 1)
                p0.y = r.yMax() - r.height * f;
            else
                p1.y = r.y + r.height * f;
        }
        quad(m, p0, p1, uvAt(p0), uvAt(p1), c);
        return;
    }
    // Radial: a fan from the centre (360), an edge midpoint (180) or a corner (90), cut by the rectangle.
    glm::vec2 center = r.center();
    float start = 0, sweep = 360.0f;
    // Wraps the origin into 0 to 3, negative values included (-1 becomes 3), so it can index the
    // tables below.
    int o = ((img.fillOrigin % 4) + 4) % 4;
    if (img.fillMethod == FM::Radial360) {
        const float starts[] = {-90, 180, 90, 0}; // bottom, left, top, right
        start = starts[o];
    } else if (img.fillMethod == FM::Radial180) {
        sweep = 180.0f;
        // Start angles are in degrees, 0 pointing right and 90 up, and are given for a clockwise
        // sweep. From the bottom midpoint the fan starts at 180 and turns through 90 to 0, which
        // covers the rectangle above it.
        const glm::vec2 centers[] = {
            {r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
        const float starts[] = {180, 90, 0, 270};
        center = centers[o];
        start = starts[o];
    } else {
        sweep = 90.0f;
        const glm::vec2 centers[] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
        const float starts[] = {90, 0, 270, 180};
        center = centers[o];
        start = starts[o];
    }
    float dirSign = img.fillClockwise ? -1.0f : 1.0f;
    // Counter-clockwise partial fans start from the other end of their arc.
    if (img.fillMethod != FM::Radial360 && !img.fillClockwise) start -= sweep;
    // Follows a ray from the centre to the nearer of the vertical and horizontal sides it faces.
    // Components within 1e-6 of zero count as parallel: at 180 degrees the sine comes out as a
    // tiny negative number, and for a centre on the bottom side that would give a distance of 0
    // and collapse the point onto the centre.
    auto edge = [&](float deg) {
        glm::vec2 d(std::cos(glm::radians(deg)), std::sin(glm::radians(deg)));
        float tx = d.x > 1e-6f ? (r.xMax() - center.x) / d.x : d.x < -1e-6f ? (r.x - center.x) / d.x : 1e9f;
        float ty = d.y > 1e-6f ? (r.yMax() - center.y) / d.y : d.y < -1e-6f ? (r.y - center.y) / d.y : 1e9f;
        return center + d * std::max(0.0f, std::min(tx, ty));
    };
    // A full circle gets 96 segments. A 180 degree fan filled to 0.5 gets 24 over its 90 degrees,
    // 3.75 degrees each, and a tiny fill still gets one.
    int segs = std::max(1, static_cast<int>(std::ceil(96.0f * f * sweep / 360.0f)));
    float total = sweep * f;
    FlatVertex cv = vert(center);
    for (int i = 0; i < segs; ++i) {
        float a0 = start + dirSign * total * static_cast<float>(i) / static_cast<float>(segs);
        float a1 = start + dirSign * total * static_cast<float>(i + 1) / static_cast<float>(segs);
        tri(cv, vert(edge(a0)), vert(edge(a1)));
    }
}

void Renderer::Impl::drawGraphic(Graphic& g, const glm::mat4& mvp) {
    RectTransform* rt = g.rectTransform();
    if (!rt) return;
    // Only the mask's own picture is skipped here; setStencil() still uses its rectangle to clip.
    if (auto* mask = g.sceneObject().getComponent<Mask>();
        mask && mask->isActiveAndEnabled() && !mask->showMaskGraphic)
        return;
    // A local copy, so the aspect correction below does not change the transform's rectangle.
    Rect r = rt->rect();
    const glm::mat4& m = rt->localToWorldMatrix();
    Color c = g.drawColor();
    if (c.w <= 0.0f) return;
    if (auto* text = dynamic_cast<Text*>(&g)) {
        auto font = text->usedFont();
        int size = text->usedFontSize();
        float wrap = text->horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0.0f;
        drawTextBlock(font, utf8ToUtf32(text->displayText()), size, r, anchorAlignment(text->alignment),
                      text->lineSpacing, wrap, text->verticalOverflow == VerticalWrapMode::Truncate, c, m,
                      mvp);
        return;
    }
    if (auto* raw = dynamic_cast<RawImage*>(&g)) {
        use(texture(raw->texture), 0, mvp);
        glm::vec2 uv0(raw->uvRect.x, raw->uvRect.y), uv1(raw->uvRect.xMax(), raw->uvRect.yMax());
        quad(m, {r.x, r.y}, {r.xMax(), r.yMax()}, uv0, uv1, c);
        return;
    }
    if (auto* img = dynamic_cast<Image*>(&g)) {
        std::shared_ptr<Texture2D> tex = img->sprite ? img->sprite->texture : nullptr;
        glm::vec2 uv0(0, 0), uv1(1, 1);
        if (img->sprite) {
            uv0 = img->sprite->textureUv({0, 0});
            uv1 = img->sprite->textureUv({1, 1});
            // Shrinks one side around the centre so the sprite keeps its proportions. A 200x100
            // sprite in a 100x100 rectangle is drawn 100x50. Outline and fill below use the
            // reduced rectangle.
            if (img->preserveAspect && img->sprite->rect.height > 0 && r.height > 0) {
                float sa = img->sprite->rect.width / img->sprite->rect.height, ra = r.width / r.height;
                glm::vec2 cen = r.center();
                if (sa > ra)
                    r.height = r.width / sa;
                else
                    r.width = r.height * sa;
                r.x = cen.x - r.width * 0.5f;
                r.y = cen.y - r.height * 0.5f;
            }
        }
        use(texture(tex), 0, mvp);
        // An outline is four copies in its colour, shifted by its distance, behind the image.
        auto* outline = img->sceneObject().getComponent<Outline>();
        if (outline && outline->isActiveAndEnabled() && img->type != Image::Type::Filled) {
            Color oc = outline->effectColor;
            // The outline fades with the image: an effect alpha of 0.5 on an image at 0.5 gives
            // 0.25.
            if (outline->useGraphicAlpha) oc.w *= c.w;
            const glm::vec2 d = outline->effectDistance;
            for (glm::vec2 o : {d, glm::vec2(d.x, -d.y), glm::vec2(-d.x, d.y), -d})
                quad(m, {r.x + o.x, r.y + o.y}, {r.xMax() + o.x, r.yMax() + o.y}, uv0, uv1, oc);
        }
        if (img->type == Image::Type::Filled)
            drawFilled(*img, m, r, uv0, uv1, c);
        else
            quad(m, {r.x, r.y}, {r.xMax(), r.yMax()}, uv0, uv1, c);
    }
}

// Masks over a graphic (its own and its parents' up to the canvas), outermost first.
std::vector<const RectTransform*> Renderer::Impl::masksOver(const Graphic& g, const SceneObject& canvasRoot) {
    // The canvas root is examined before the loop stops, so a mask on the canvas itself counts
    // too.
    std::vector<const RectTransform*> out;
    for (const SceneObject* o = &g.sceneObject(); o; o = o->parent()) {
        auto* mask = o->getComponent<Mask>();
        if (mask && mask->isActiveAndEnabled() && o->rectTransform()) out.push_back(o->rectTransform());
        if (o == &canvasRoot) break;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Marks the area where all masks overlap by counting. With two masks, the first raises 0 to 1
// inside its rectangle, the second raises 1 to 2 only where the first had passed, and content is
// then drawn only where the value is 2.
void Renderer::Impl::setStencil(const std::vector<const RectTransform*>& masks, const glm::mat4& mvp) {
    // Compares the transforms' addresses, not their rectangles, so neighbours under the same masks
    // share one stencil. drawCanvas() empties the list at its end, which makes the next canvas
    // build its own.
    if (masks == stencilMasks) return;
    // Queued geometry belongs to the old masks and must be drawn before the stencil changes.
    flush();
    stencilMasks = masks;
    if (masks.empty()) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    // Mask rectangles may touch only the stencil, so colour and depth writes are off while they
    // are drawn.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        glStencilFunc(GL_EQUAL, static_cast<GLint>(i), 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        use(whiteTex, 0, mvp);
        Rect r = masks[i]->rect();
        quad(masks[i]->localToWorldMatrix(), {r.x, r.y}, {r.xMax(), r.yMax()}, {0, 0}, {1, 1}, Color(1.0f));
        // Each mask needs its own draw, as the next pass changes the reference value.
        flush();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(depthWrite);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(masks.size()), 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Renderer::Impl::drawCanvas(Canvas& canvas, const glm::mat4& mvp) {
    for (const auto& e : canvas.drawOrder()) {
        Graphic* g = e.graphic.get();
        if (!g || !g->isActiveAndEnabled()) continue;
        setStencil(masksOver(*g, canvas.sceneObject()), mvp);
        drawGraphic(*g, mvp);
    }
    // Drops the masks so that later drawing is not clipped. With no masks active this returns
    // before its flush, hence the separate flush after it.
    setStencil({}, mvp);
    flush();
}

void Renderer::Impl::drawOverlays(int W, int H) {
    // One unit is one pixel with the origin at the lower left, the same convention as the mouse
    // position in Window.cpp.
    glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(W), 0.0f, static_cast<float>(H), -1000.0f, 1000.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up properly: 0.5 over an empty target stores
    // 0.5, where the colour factors would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (ScreenOverlay* o : overlays) {
        float a = std::clamp(o->intensity, 0.0f, 1.0f) * o->color.w;
        if (a <= 0) continue;
        Color c(glm::vec3(o->color), a);
        // uSmooth is set directly on the program, outside use(), so earlier geometry is flushed
        // first and this quad is flushed before the next overlay changes the value.
        flush();
        int mode = o->kind == ScreenOverlayKind::Vignette ? 2 : 0;
        use(whiteTex, mode, ortho);
        glUseProgram(flatProgram);
        glUniform1f(glGetUniformLocation(flatProgram, "uSmooth"), o->smoothness);
        quad(glm::mat4(1.0f), {0, 0}, {W, H}, {0, 0}, {1, 1}, c);
        flush();
    }
    std::vector<Canvas*> roots;
    // A camera canvas with no camera assigned is treated as an overlay.
    for (Canvas* c : Canvas::rootCanvases(world))
        if (c->renderMode == RenderMode::ScreenSpaceOverlay ||
            (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera))
            roots.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order rootCanvases() gave them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots)
        drawCanvas(*c, ortho);
}

} // namespace engine::gl
