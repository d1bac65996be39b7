/*
 * Carries UI events to components by testing each one for a handler interface with dynamic_cast.
 * The lookup climbs from an object to the nearest one that can handle the event, and the call then
 * goes to every active matching component on that single object. The same data object is passed by
 * reference to each handler, so a change made by one is seen by the next.
 */
#pragma once
// Event data and handler interfaces of the UI event system. A component receives an event by
// implementing the handler interface; the event system finds it on the hit object or its parents.
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiInput.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {

// Only pointers to these appear here, so declarations are enough and the header stays independent
// of theirs.
class Camera;
class Canvas;
class EventSystem;
class Graphic;

// One hit of a UI raycast. The pointers are raw and do not keep their objects alive, so a stored
// result must not be followed after its objects are gone. A default one means "nothing hit".
struct RaycastResult {
    SceneObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr; // the root canvas
    Camera* eventCamera = nullptr;
    float distance = 0;
    int sortingOrder = 0;
    int depth = 0; // drawing order within the root canvas; later draws on top
    glm::vec3 worldPosition{0.0f};
    glm::vec2 screenPosition{0.0f};
    bool isValid() const { return gameObject != nullptr; }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* es = nullptr) : eventSystem(es) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    // Only sets a mark. The dispatch functions below never read it, so remaining handlers on the
    // object still run.
    void use() { used = true; }
};

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // These targets are kept between events, during which an object may be destroyed; hence Ref
    // here and not the raw pointers of RaycastResult.
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> lastPress;
    Ref<SceneObject> pointerDrag;
    std::vector<Ref<SceneObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    // An exact comparison without a threshold: the smallest non-zero delta counts as movement.
    bool isPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// Common root of the handler interfaces. They inherit it virtually, so a component that implements
// several holds one copy and converts to it without ambiguity.
struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void onPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void onPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void onPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void onPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void onPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void onDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void onEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
    virtual void onDrop(PointerEventData& e) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
    virtual void onScroll(PointerEventData& e) = 0;
};
// The selection, submit and cancel handlers take BaseEventData. execute() deduces its data type
// from both the argument and the method, so the argument must be declared as exactly that type;
// passing a PointerEventData variable would not compile.
struct ISelectHandler : virtual IEventSystemHandler {
    virtual void onSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void onDeselect(BaseEventData& e) = 0;
};
struct IUpdateSelectedHandler : virtual IEventSystemHandler {
    virtual void onUpdateSelected(BaseEventData& e) = 0;
};
struct ISubmitHandler : virtual IEventSystemHandler {
    virtual void onSubmit(BaseEventData& e) = 0;
};
struct ICancelHandler : virtual IEventSystemHandler {
    virtual void onCancel(BaseEventData& e) = 0;
};

// Finding and calling handlers.
namespace events {

// Calls fn on every active and enabled component of target implementing H. True when one did.
template <class H, class D> bool execute(SceneObject* target, D& data, void (H::*fn)(D&)) {
    // A null target or an inactive object is a plain "not handled".
    if (!target || !target->activeInHierarchy()) return false;
    bool any = false;
    // Index loop and fresh lookups: a handler may add or remove components.
    const auto& comps = target->components();
    // The size is read again on each pass, so a component appended by a handler is reached in the
    // same dispatch.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // Checked just before each call, so a component disabled by an earlier handler is skipped.
        if (!c->isActiveAndEnabled()) continue;
        // A cast across the hierarchy: H is no base of Component, and the cast succeeds when the
        // concrete class derives from both.
        if (auto* h = dynamic_cast<H*>(c)) {
            (h->*fn)(data);
            any = true;
        }
    }
    // True says that a handler ran, not that it marked the event as used.
    return any;
}

// Applies the same tests as execute() without calling anything, so the two must change together.
template <class H> bool canHandle(const SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// The object or nearest parent with an H handler.
template <class H> SceneObject* getEventHandler(SceneObject* root) {
    // Starts with the object itself. An inactive object or disabled handler does not end the
    // search, it just moves on to the parent.
    for (SceneObject* o = root; o; o = o->parent())
        if (canHandle<H>(*o)) return o;
    return nullptr;
}

// Delivers to one object and does not bubble further. For a click on a label inside a button,
// where only the button handles clicks, the button is called and returned; null means nobody up
// the chain handles it.
template <class H, class D> SceneObject* executeHierarchy(SceneObject* root, D& data, void (H::*fn)(D&)) {
    SceneObject* h = getEventHandler<H>(root);
    if (h) execute<H>(h, data, fn);
    return h;
}

} // namespace events

} // namespace engine
