/*
 * Moves a content rectangle under a viewport in answer to drags, scroll input and normalized
 * positions. Each input becomes a delta in viewport space and ends in moveContent, which drops
 * disabled axes, can add the edge correction from clampOffset, shifts the anchored position and
 * fires onValueChanged. The reading, clamping and dragging code all measure with bounds, so they
 * agree on where the content is. onDrag has no effect until onBeginDrag has recorded a start, and
 * onEndDrag closes the drag.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEnums.h"

#include <algorithm>

namespace engine {

RectTransform* ScrollRect::viewRect() const {
    SceneObject* v = viewport.get();
    return v ? v->rectTransform() : sceneObject().rectTransform();
}

RectTransform* ScrollRect::contentRect() const {
    SceneObject* c = content.get();
    return c ? c->rectTransform() : nullptr;
}

// Corners travel through world space into the viewport's space, so rotated or scaled content
// yields its axis-aligned box there. Returns false with both outputs untouched when either
// rectangle is missing.
bool ScrollRect::bounds(Rect& view, Rect& cb) const {
    RectTransform* v = viewRect();
    RectTransform* c = contentRect();
    if (!v || !c) return false;
    view = v->rect();
    glm::vec3 corners[4];
    c->getWorldCorners(corners);
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto& w : corners) {
        glm::vec2 p(v->inverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec2 size = hi - lo;
    // Content smaller than the view counts as view-sized, grown around its pivot.
    for (int a = 0; a < 2; ++a) {
        float viewSize = a == 0 ? view.width : view.height;
        if (size[a] < viewSize) {
            // View 100 wide, content 60 wide: the excess is 40. Pivot 0 adds all of it on the
            // right, pivot 0.5 adds 20 on each side.
            float excess = viewSize - size[a];
            lo[a] -= excess * c->pivot[a];
            hi[a] += excess * (1.0f - c->pivot[a]);
        }
    }
    cb = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

glm::vec2 ScrollRect::normalizedPosition() {
    Rect view, cb;
    if (!bounds(view, cb)) return {0, 0};
    glm::vec2 out{0, 0};
    float hiddenX = cb.width - view.width, hiddenY = cb.height - view.height;
    // View at 0 and 100 wide, content at -50 and 300 wide: 200 units are hidden, 50 of them on the
    // left, giving 0.25. With next to nothing hidden the division is skipped and the result is 0
    // or 1.
    out.x = hiddenX > 0.001f ? (view.x - cb.x) / hiddenX : (view.x > cb.x ? 1.0f : 0.0f);
    out.y = hiddenY > 0.001f ? (view.y - cb.y) / hiddenY : (view.y > cb.y ? 1.0f : 0.0f);
    return out;
}

void ScrollRect::setNormalizedPosition(const glm::vec2& n) {
    Rect view, cb;
    if (!bounds(view, cb)) return;
    glm::vec2 delta{0, 0};
    float hiddenX = cb.width - view.width, hiddenY = cb.height - view.height;
    // Inverse of normalizedPosition: 0.25 with 200 units hidden puts the content's left edge 50
    // units left of the view's. The move is unclamped, so values outside 0 to 1 go past the edges.
    delta.x = (view.x - n.x * hiddenX) - cb.x;
    delta.y = (view.y - n.y * hiddenY) - cb.y;
    moveContent(delta, false);
}

// Returns what must be added to delta so that no gap shows at an edge: a left edge landing 30
// units inside the view gives -30. Since bounds grows small content to view size, closing one gap
// doesn't open another opposite.
glm::vec2 ScrollRect::clampOffset(const glm::vec2& delta) const {
    glm::vec2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, cb;
    if (!bounds(view, cb)) return offset;
    float minX = cb.x + delta.x, maxX = cb.xMax() + delta.x, minY = cb.y + delta.y,
          maxY = cb.yMax() + delta.y;
    if (horizontal) {
        if (view.x - minX < -0.001f)
            offset.x = view.x - minX;
        else if (view.xMax() - maxX > 0.001f)
            offset.x = view.xMax() - maxX;
    }
    if (vertical) {
        if (view.yMax() - maxY > 0.001f)
            offset.y = view.yMax() - maxY;
        else if (view.y - minY < -0.001f)
            offset.y = view.y - minY;
    }
    return offset;
}

void ScrollRect::moveContent(const glm::vec2& deltaIn, bool clamp) {
    RectTransform* c = contentRect();
    RectTransform* v = viewRect();
    if (!c || !v) return;
    glm::vec2 delta = deltaIn;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (clamp) delta += clampOffset(delta);
    // Listeners hear nothing when the content stays put, for example when pushed against a clamped
    // edge.
    if (delta == glm::vec2(0.0f)) return;
    // The delta is in the viewport's space; the content moves in its parent's.
    glm::vec3 worldDelta = v->transformVector({delta.x, delta.y, 0});
    glm::vec3 parentDelta = c->parent() ? c->parent()->inverseTransformVector(worldDelta) : worldDelta;
    c->setAnchoredPosition(c->anchoredPosition() + glm::vec2(parentDelta));
    onValueChanged.invoke(normalizedPosition());
}

void ScrollRect::onInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = contentRect();
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !v || !c) return;
    // Measured from the press position, not the current one, so the distance covered before the
    // drag was recognised counts too.
    auto p = rect_util::screenPointToLocalPoint(*v, e.pressPosition, e.pointerPressRaycast.eventCamera);
    if (!p) return;
    pointerStart_ = *p;
    Rect view, cb;
    bounds(view, cb);
    contentStart_ = {cb.x, cb.y};
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left) return;
    RectTransform* v = viewRect();
    auto p = rect_util::screenPointToLocalPoint(*v, e.position, e.pointerPressRaycast.eventCamera);
    if (!p) return;
    Rect view, cb;
    if (!bounds(view, cb)) return;
    // The target comes from the recorded start, not from the last event, so rounding and clamping
    // don't build up. Start -50 with the pointer 20 units further right gives -30, whatever the
    // content did meanwhile.
    glm::vec2 target = contentStart_ + (*p - pointerStart_);
    moveContent(target - glm::vec2(cb.x, cb.y), movementType == MovementType::Clamped);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    dragging_ = false;
    // Elastic edges settle at once: there is no spring animation.
    if (movementType == MovementType::Elastic) moveContent({0, 0}, true);
}

void ScrollRect::onScroll(PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    glm::vec2 d = e.scrollDelta;
    d.y = -d.y; // scrolling up shows what is above
    if (vertical && !horizontal) {
        // A one-axis view takes the stronger of the two inputs, so a sideways wheel also scrolls a
        // vertical list.
        if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(d.y) > std::abs(d.x)) d.x = d.y;
        d.y = 0;
    }
    moveContent(d * scrollSensitivity, movementType != MovementType::Unrestricted);
}

void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
    t.base<Component>();
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("movementType", &ScrollRect::movementType);
    t.field("elasticity", &ScrollRect::elasticity);
    t.field("inertia", &ScrollRect::inertia);
    t.field("decelerationRate", &ScrollRect::decelerationRate);
    t.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    t.op1<glm::vec2>("normalizedPosition",
                     [](ScrollRect& s, const glm::vec2& p) { s.setNormalizedPosition(p); });
    t.op("verticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);
    t.op("horizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition);
}

} // namespace engine
