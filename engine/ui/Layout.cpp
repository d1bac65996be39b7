/*
 * Gives UI rectangles their sizes and positions and, on request, lists graphics in drawing order.
 * rebuild() walks the tree from a root, parents before children, and on each object runs the
 * fitter and then the group, width before height. Both find out what sizes are wanted through
 * layout::getSize(), and groups place their children with setChildAlongAxis(). Fitters and groups
 * enter themselves in a per-world index when enabled, and the walk finds them only there.
 */
#include "engine/ui/Layout.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEnums.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

// Splits a 3 by 3 enumeration into fractions of the free space, x from the column and y from the
// row. Value 5 is column 2, row 1, which gives {1.0, 0.5}: right edge, middle.
glm::vec2 anchorAlignment(TextAnchor a) {
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

namespace layout {

// Asks the enabled layout elements on the object for one size; kind is 0 for minimum, 1 for
// preferred and 2 for flexible. The highest priority wins and equal priorities take the largest
// value. Elements of priority 0 wanting 50 and 80 give 80, but another of priority 1 wanting 60
// makes it 60. With no answer the size is 0.
float getSize(RectTransform& rt, int axis, int kind) {
    auto query = [&](int k) {
        float best = 0;
        int bestPriority = std::numeric_limits<int>::min();
        for (auto& c : rt.sceneObject().components()) {
            if (!c->isActiveAndEnabled()) continue;
            auto* e = dynamic_cast<ILayoutElement*>(c.get());
            if (!e) continue;
            float v = k == 0   ? (axis == 0 ? e->minWidth() : e->minHeight())
                      : k == 1 ? (axis == 0 ? e->preferredWidth() : e->preferredHeight())
                               : (axis == 0 ? e->flexibleWidth() : e->flexibleHeight());
            // A negative value means the element has no say, so it must be skipped before its
            // priority can displace another's.
            if (v < 0) continue;
            int p = e->layoutPriority();
            if (p > bestPriority) {
                best = v;
                bestPriority = p;
            } else if (p == bestPriority) {
                best = std::max(best, v);
            }
        }
        return best;
    };
    // A preferred size is never reported below the minimum, even when the two come from different
    // elements.
    if (kind == 1) return std::max(query(0), query(1));
    return query(kind);
}

// The layout pass visits every object each frame; map lookups avoid casting every component.
struct LayoutIndex {
    // One entry per object, held as raw pointers that onEnable() adds and onDisable() removes.
    std::unordered_map<const SceneObject*, LayoutGroup*> groups;
    std::unordered_map<const SceneObject*, ContentSizeFitter*> fitters;
};

namespace {

template <class T> T* lookup(const std::unordered_map<const SceneObject*, T*>& m, const SceneObject& o) {
    if (m.empty()) return nullptr;
    auto it = m.find(&o);
    return it == m.end() ? nullptr : it->second;
}

// State shared by one walk. graphics is null when the world has no graphic index yet, and
// drawOrder is null when the caller wants layout only.
struct Pass {
    const LayoutIndex& index;
    const Graphic::ObjectIndex* graphics;
    const std::vector<Canvas*>& canvases;
    std::vector<DrawEntry>* drawOrder;

    // sorting is passed by value, so a canvas that overrides it affects its own subtree and not
    // its siblings. An inactive object ends the walk for everything below it.
    void node(SceneObject& o, int sorting) {
        if (!o.activeInHierarchy()) return;
        if (RectTransform* rt = o.rectTransform()) {
            rt->updatePlacement();
            ContentSizeFitter* fitter = lookup(index.fitters, o);
            LayoutGroup* group = lookup(index.groups, o);
            // Widths before heights: wrapped text needs its width to know its height.
            for (int axis = 0; axis < 2; ++axis) {
                // The fitter goes first because it may resize this object, and the group then
                // divides the new size among the children.
                if (fitter) fitter->setLayout(axis);
                if (group) group->setLayout(axis);
            }
        }
        if (drawOrder) {
            for (Canvas* c : canvases)
                if (&c->sceneObject() == &o && c->overrideSorting && !c->isRootCanvas())
                    sorting = c->sortingOrder;
            if (graphics)
                if (auto it = graphics->find(&o); it != graphics->end())
                    drawOrder->push_back({it->second, sorting});
        }
        // Children follow their parent, because its group has just set their sizes. The draw list
        // therefore runs depth first, with a parent's graphic ahead of its children's.
        for (std::size_t i = 0; i < o.children().size(); ++i)
            node(*o.children()[i], sorting);
    }
};
} // namespace

// Clears drawOrder on each call, so one vector can't collect several roots. sortingOrder applies
// until a nested canvas overrides it.
void rebuild(SceneObject& root, std::vector<DrawEntry>* drawOrder, int sortingOrder) {
    World& w = root.world();
    if (drawOrder) drawOrder->clear();
    Pass pass{w.store<layout::LayoutIndex>(), Graphic::objectIndex(w), Canvas::enabledCanvases(w), drawOrder};
    pass.node(root, sortingOrder);
}

} // namespace layout

// An object's first enabled group keeps the entry; emplace doesn't replace it.
void LayoutGroup::onEnable() {
    world().store<layout::LayoutIndex>().groups.emplace(&sceneObject(), this);
}

void LayoutGroup::onDisable() {
    auto& m = world().store<layout::LayoutIndex>().groups;
    // The pointer is compared so that a group which never got the entry can't remove another's.
    if (auto it = m.find(&sceneObject()); it != m.end() && it->second == this) m.erase(it);
}

void ContentSizeFitter::onEnable() {
    world().store<layout::LayoutIndex>().fitters.emplace(&sceneObject(), this);
}

void ContentSizeFitter::onDisable() {
    auto& m = world().store<layout::LayoutIndex>().fitters;
    if (auto it = m.find(&sceneObject()); it != m.end() && it->second == this) m.erase(it);
}

// The children a group arranges, in hierarchy order: active, with a rectangle, and without an
// enabled LayoutElement that sets ignoreLayout. Sizing and placing both use this list, so they
// agree on the count.
std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (auto& ch : sceneObject().children()) {
        if (!ch->activeInHierarchy()) continue;
        RectTransform* rt = ch->rectTransform();
        if (!rt) continue;
        bool ignore = false;
        for (auto* le : ch->getComponents<LayoutElement>())
            if (le->isActiveAndEnabled() && le->ignoreLayout) ignore = true;
        if (!ignore) out.push_back(rt);
    }
    return out;
}

// pos is the distance from the parent's left or top edge to the child's near edge. Upward is
// positive in y, so vertical positions are negated: pos 10, size 40 and pivot 0.5 give -10 - 20 =
// -30. Only the given axis changes, which lets width and height be laid out in separate passes.
void LayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Children driven by a group hang from the parent's top-left corner.
    child.anchorMin[axis] = child.anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.sizeDelta[axis] = size;
    glm::vec2 ap = child.anchoredPosition();
    if (axis == 0)
        ap.x = pos + size * child.pivot.x;
    else
        ap.y = -pos - size * (1.0f - child.pivot.y);
    child.setAnchoredPosition(ap);
}

void HorizontalOrVerticalLayoutGroup::childSizes(RectTransform& child, int axis, float& min, float& pref,
                                                 float& flex) {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // A child whose size the group doesn't control reports its present size as both minimum and
    // preferred, so it can't be squeezed.
    if (!control) {
        Rect r = child.rect();
        min = pref = axis == 0 ? r.width : r.height;
        flex = 0;
    } else {
        min = layout::getSize(child, axis, 0);
        pref = layout::getSize(child, axis, 1);
        flex = layout::getSize(child, axis, 2);
    }
    // Forced expansion gives the child a share of at least 1; a larger flexible size of its own is
    // kept.
    if (expand) flex = std::max(flex, 1.0f);
}

// Sums sizes along the group's direction and takes the largest across it, padding included.
// Children 30 and 50 wide with spacing 5 and padding 10 on each side need 30 + 50 + 5 + 20 = 105
// in a row, but 50 + 20 = 70 in a column.
float HorizontalOrVerticalLayoutGroup::total(int axis, int kind) {
    bool along = axis == (vertical_ ? 1 : 0);
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    float tMin = pad, tPref = pad, tFlex = 0;
    auto children = layoutChildren();
    for (RectTransform* c : children) {
        float mn, pf, fx;
        childSizes(*c, axis, mn, pf, fx);
        if (along) {
            tMin += mn + spacing;
            tPref += pf + spacing;
            tFlex += fx;
        } else {
            tMin = std::max(mn + pad, tMin);
            tPref = std::max(pf + pad, tPref);
            tFlex = std::max(fx, tFlex);
        }
    }
    // The loop added a gap after each child, one too many. Without children there is no gap to
    // take back, and subtracting would eat into the padding.
    if (along && !children.empty()) {
        tMin -= spacing;
        tPref -= spacing;
    }
    tPref = std::max(tMin, tPref);
    return kind == 0 ? tMin : kind == 1 ? tPref : tFlex;
}

// Across the group's direction each child is sized and aligned by itself; along it the children
// share the space. The size comes from the rectangle as it stands, so the parent and any fitter
// must have set it already.
void HorizontalOrVerticalLayoutGroup::setLayout(int axis) {
    Rect r = rectTransform().rect();
    float size = axis == 0 ? r.width : r.height;
    bool along = axis == (vertical_ ? 1 : 0);
    float padStart = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float inner = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    float align = anchorAlignment(childAlignment)[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    auto children = layoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());

    if (!along) {
        for (RectTransform* c : children) {
            float mn, pf, fx;
            childSizes(*c, axis, mn, pf, fx);
            // A controlled child takes its preferred size, or the whole inner size if it is
            // flexible, but never less than its minimum. With inner 100, minimum 20 and preferred
            // 60 it gets 60, and centred alignment then leaves 20 on each side.
            float s = control ? std::clamp(inner, mn, std::max(mn, fx > 0 ? inner : pf)) : pf;
            setChildAlongAxis(*c, axis, padStart + (inner - s) * align, s);
        }
        return;
    }

    float tMin = total(axis, 0), tPref = total(axis, 1), tFlex = total(axis, 2);
    float pos = padStart;
    float flexMultiplier = 0;
    // Both values include the padding, so the difference is the space truly left over.
    float surplus = size - tPref;
    if (surplus > 0) {
        // Spare space either moves the row as a block by the alignment or goes to the children by
        // flexible share, not both. With 100 to spare and shares of 1 and 3 the multiplier is 25,
        // so they gain 25 and 75. The zero test also guards the division.
        if (tFlex == 0 || !control)
            pos += surplus * align;
        else
            flexMultiplier = surplus / tFlex;
    }
    // Says how far between minimum and preferred the children can grow. With a total minimum of
    // 100, a preferred total of 300 and a size of 200 it is 0.5, so each child gets half of its
    // own difference. Equal totals would divide by zero, hence the test.
    float lerp = tMin != tPref ? std::clamp((size - tMin) / (tPref - tMin), 0.0f, 1.0f) : 0.0f;
    for (RectTransform* c : children) {
        float mn, pf, fx;
        childSizes(*c, axis, mn, pf, fx);
        float s = control ? mn + (pf - mn) * lerp + fx * flexMultiplier : pf;
        setChildAlongAxis(*c, axis, pos, s);
        pos += s + spacing;
    }
}

// Returns columns and rows for n cells. A fixed count sets one of them; otherwise the rectangle's
// width or height along startAxis decides how many fit, and the other follows from n.
glm::ivec2 GridLayoutGroup::gridSize(int n) {
    if (n <= 0) return {0, 0};
    Rect r = rectTransform().rect();
    int cols = 1, rows = 1;
    // Division rounded up, so a partly filled line counts: 7 cells in lines of 3 need (7 + 2) / 3
    // = 3 lines.
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / std::max(b, 1); };
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = ceilDiv(n, cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = ceilDiv(n, rows);
    } else if (startAxis == Axis::Horizontal) {
        float w = r.width - static_cast<float>(padding.horizontal());
        // Spacing is added to the width because the last cell has no gap after it: 320 wide with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addition keeps rounding from
        // losing a column that fits exactly, and at least one column is used however narrow the
        // space.
        cols = std::max(1, static_cast<int>(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = ceilDiv(n, cols);
    } else {
        float h = r.height - static_cast<float>(padding.vertical());
        rows = std::max(1, static_cast<int>(std::floor((h + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
        cols = ceilDiv(n, rows);
    }
    return {cols, rows};
}

// A flexible grid can shrink to one column. Fixed rows need enough columns for all cells, so 7
// cells in 2 rows take 4.
float GridLayoutGroup::minWidth() {
    int n = static_cast<int>(layoutChildren().size());
    int cols = constraint == Constraint::FixedColumnCount ? constraintCount
               : constraint == Constraint::FixedRowCount
                   ? (n + constraintCount - 1) / std::max(constraintCount, 1)
                   : 1;
    return static_cast<float>(padding.horizontal()) + cols * cellSize.x + std::max(cols - 1, 0) * spacing.x;
}

// A flexible grid prefers to be about square: 10 cells give ceil(3.16) = 4 columns. With a
// constraint the column count is already settled, so the minimum is the answer.
float GridLayoutGroup::preferredWidth() {
    int n = static_cast<int>(layoutChildren().size());
    int cols = constraint == Constraint::Flexible
                   ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))))
                   : 0;
    if (constraint != Constraint::Flexible) return minWidth();
    return static_cast<float>(padding.horizontal()) + cols * cellSize.x + std::max(cols - 1, 0) * spacing.x;
}

// The row count follows from the constraint or the current rectangle, so there is no smaller
// height to offer.
float GridLayoutGroup::minHeight() {
    return preferredHeight();
}

float GridLayoutGroup::preferredHeight() {
    // gridSize() may read the current width, so this is right only after the width has been set;
    // the walk does the horizontal axis first for that reason.
    int rows = gridSize(static_cast<int>(layoutChildren().size())).y;
    return static_cast<float>(padding.vertical()) + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
}

void GridLayoutGroup::setLayout(int axis) {
    if (axis != 1) return; // both axes at once, once the width is known
    auto children = layoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    glm::ivec2 g = gridSize(n);
    // Cells per line along startAxis: the columns when filling row by row, the rows when filling
    // column by column.
    int perMain = startAxis == Axis::Horizontal ? g.x : g.y;
    // Counts the columns and rows actually used, so alignment works on the visible block: 3 cells
    // in a grid with room for 5 columns give countX = 3.
    int countX = startAxis == Axis::Horizontal ? std::min(g.x, n) : (n + perMain - 1) / perMain;
    int countY = startAxis == Axis::Horizontal ? (n + perMain - 1) / perMain : std::min(g.y, n);
    if (startAxis != Axis::Horizontal) countX = std::min(countX, g.x);
    Rect r = rectTransform().rect();
    glm::vec2 required{countX * cellSize.x + (countX - 1) * spacing.x,
                       countY * cellSize.y + (countY - 1) * spacing.y};
    glm::vec2 inner{r.width - padding.horizontal(), r.height - padding.vertical()};
    glm::vec2 align = anchorAlignment(childAlignment);
    // Places the block inside the padding. An inner width of 400 and a block of 320 leave 80, so
    // centring starts it 40 past the left padding.
    glm::vec2 start{padding.left + (inner.x - required.x) * align.x,
                    padding.top + (inner.y - required.y) * align.y};
    bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // Turns the index into a column and row. Filling rows of 3, index 3 is column 0, row 1.
        int px = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
        // Starting from the right or bottom mirrors the position within the used block: column 0
        // of 3 becomes column 2.
        if (right) px = countX - 1 - px;
        if (lower) py = countY - 1 - py;
        setChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        setChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// Sizes the object to what its own layout elements ask for. An unconstrained axis keeps its size.
void ContentSizeFitter::setLayout(int axis) {
    FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == FitMode::Unconstrained) return;
    RectTransform* rt = sceneObject().rectTransform();
    if (!rt) return;
    rt->setSizeWithCurrentAnchors(axis, layout::getSize(*rt, axis, fit == FitMode::MinSize ? 0 : 1));
}

void RectOffset::describe(TypeBuilder<RectOffset>& t) {
    t.field("left", &RectOffset::left);
    t.field("right", &RectOffset::right);
    t.field("top", &RectOffset::top);
    t.field("bottom", &RectOffset::bottom);
}

// The stored values are published without their Value suffix, and priority as "layoutPriority".
void LayoutElement::describe(TypeBuilder<LayoutElement>& t) {
    t.base<Component>();
    t.field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.field("minWidth", &LayoutElement::minWidthValue);
    t.field("minHeight", &LayoutElement::minHeightValue);
    t.field("preferredWidth", &LayoutElement::preferredWidthValue);
    t.field("preferredHeight", &LayoutElement::preferredHeightValue);
    t.field("flexibleWidth", &LayoutElement::flexibleWidthValue);
    t.field("flexibleHeight", &LayoutElement::flexibleHeightValue);
    t.field("layoutPriority", &LayoutElement::priority);
}

void LayoutGroup::describe(TypeBuilder<LayoutGroup>& t) {
    t.base<Component>();
    t.field("padding", &LayoutGroup::padding);
    t.field("childAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
    t.base<LayoutGroup>();
    t.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    t.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    t.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    t.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    t.field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth);
    t.field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight);
    t.field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

// Adds no fields of its own; spacing, expansion and the rest come from the base description, as
// they do for the vertical group.
void HorizontalLayoutGroup::describe(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.base<HorizontalOrVerticalLayoutGroup>();
}
void VerticalLayoutGroup::describe(TypeBuilder<VerticalLayoutGroup>& t) {
    t.base<HorizontalOrVerticalLayoutGroup>();
}

void GridLayoutGroup::describe(TypeBuilder<GridLayoutGroup>& t) {
    t.base<LayoutGroup>();
    t.field("startCorner", &GridLayoutGroup::startCorner);
    t.field("startAxis", &GridLayoutGroup::startAxis);
    t.field("cellSize", &GridLayoutGroup::cellSize);
    t.field("spacing", &GridLayoutGroup::spacing);
    t.field("constraint", &GridLayoutGroup::constraint);
    t.field("constraintCount", &GridLayoutGroup::constraintCount);
}

void ContentSizeFitter::describe(TypeBuilder<ContentSizeFitter>& t) {
    t.base<Component>();
    t.field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.field("verticalFit", &ContentSizeFitter::verticalFit);
}

} // namespace engine
