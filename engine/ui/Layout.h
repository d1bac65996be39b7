#pragma once
// Automatic layout: elements report min/preferred/flexible sizes; layout groups place their
// children, content size fitters size their object. layout::rebuild runs the pass over a tree:
// per object, widths first (fitter, then the group's children), then heights, then the children.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// 0, 0.5 or 1 along x (left to right) and y (top to bottom).
glm::vec2 anchorAlignment(TextAnchor a);

// Values below zero mean "no opinion".
struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual float minWidth() { return -1; }
    virtual float preferredWidth() { return -1; }
    virtual float flexibleWidth() { return -1; }
    virtual float minHeight() { return -1; }
    virtual float preferredHeight() { return -1; }
    virtual float flexibleHeight() { return -1; }
    virtual int layoutPriority() { return 0; }
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void describe(TypeBuilder<RectOffset>& t);
};

class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    float minWidth() override { return minWidthValue; }
    float preferredWidth() override { return preferredWidthValue; }
    float flexibleWidth() override { return flexibleWidthValue; }
    float minHeight() override { return minHeightValue; }
    float preferredHeight() override { return preferredHeightValue; }
    float flexibleHeight() override { return flexibleHeightValue; }
    int layoutPriority() override { return priority; }
    static void describe(TypeBuilder<LayoutElement>& t);
};

class Graphic;

class LayoutGroup : public Component, public ILayoutElement {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children along one axis (0 x, 1 y).
    virtual void setLayout(int axis) = 0;
    // The children that take part: active, with a rectangle, not ignoring layout.
    std::vector<RectTransform*> layoutChildren() const;
    RectTransform& rectTransform() const { return *sceneObject().rectTransform(); }

    static void describe(TypeBuilder<LayoutGroup>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    // Sets the child's size and position on one axis, measured from the parent's top-left corner.
    void setChildAlongAxis(RectTransform& child, int axis, float pos, float size);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

    void setLayout(int axis) override;
    float minWidth() override { return total(0, 0); }
    float preferredWidth() override { return total(0, 1); }
    float flexibleWidth() override { return total(0, 2); }
    float minHeight() override { return total(1, 0); }
    float preferredHeight() override { return total(1, 1); }
    float flexibleHeight() override { return total(1, 2); }

    static void describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    // kind 0 min, 1 preferred, 2 flexible.
    float total(int axis, int kind);
    void childSizes(RectTransform& child, int axis, float& min, float& pref, float& flex);

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    static void describe(TypeBuilder<HorizontalLayoutGroup>& t);
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    static void describe(TypeBuilder<VerticalLayoutGroup>& t);
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void setLayout(int axis) override;
    float minWidth() override;
    float preferredWidth() override;
    float minHeight() override;
    float preferredHeight() override;

    // Columns and rows for n children at the current width.
    glm::ivec2 gridSize(int n);
    static void describe(TypeBuilder<GridLayoutGroup>& t);
};

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void setLayout(int axis);
    static void describe(TypeBuilder<ContentSizeFitter>& t);

protected:
    void onEnable() override;
    void onDisable() override;
};

namespace layout {
// kind 0 min, 1 preferred, 2 flexible; from the object's layout elements (highest priority wins,
// preferred at least min). Zero when nothing says.
float getSize(RectTransform& rt, int axis, int kind);
inline float preferredWidth(RectTransform& rt) {
    return getSize(rt, 0, 1);
}
inline float preferredHeight(RectTransform& rt) {
    return getSize(rt, 1, 1);
}
struct DrawEntry {
    Ref<Graphic> graphic;
    int sortingOrder = 0; // of the canvas it draws in
};
// Placement, fitters and groups over the tree below (and including) root; with drawOrder, also
// lists the enabled graphics in drawing order (later ones on top).
void rebuild(SceneObject& root, std::vector<DrawEntry>* drawOrder = nullptr, int sortingOrder = 0);
} // namespace layout

} // namespace engine
