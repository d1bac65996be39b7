#pragma once
// A scroll view: content moved inside a viewport by dragging and scrolling, with a normalized
// position (0 left/bottom, 1 right/top) and clamped or elastic edges.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

template <class T> class TypeBuilder;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<SceneObject> content;
    Ref<SceneObject> viewport; // unset: this object
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    CallbackList<glm::vec2> onValueChanged;

    glm::vec2 normalizedPosition();
    void setNormalizedPosition(const glm::vec2& p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float v) { setNormalizedPosition({v, normalizedPosition().y}); }
    void setVerticalNormalizedPosition(float v) { setNormalizedPosition({normalizedPosition().x, v}); }
    void stopMovement() {}

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;

    static void describe(TypeBuilder<ScrollRect>& t);

private:
    RectTransform* viewRect() const;
    RectTransform* contentRect() const;
    // Content and view rectangles in the viewport's space; content grown to the view when smaller.
    bool bounds(Rect& view, Rect& contentBounds) const;
    glm::vec2 clampOffset(const glm::vec2& delta) const;
    void moveContent(const glm::vec2& delta, bool clamp);

    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    bool dragging_ = false;
};

} // namespace engine
