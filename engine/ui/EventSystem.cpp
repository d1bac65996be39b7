/*
 * Turns pointer and key state into handler calls, once per update of the world's first enabled
 * event system. Control runs from update into the chosen input module: keys go to the selected
 * object first, then one hit test feeds hover, press, drag and scroll. The hit test ranks graphics
 * of the root canvases by a sort key, and its front entry is the target for all three mouse
 * buttons. Hover, press, drag and click count last between updates in one PointerEventData per
 * pointer id.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {

namespace {
struct EventSystemList {
    std::vector<EventSystem*> enabled;
};

// Sort key of one hit, compared field by field with the smallest first. Where larger means on top,
// the value is stored negated: sorting orders 5 and 2 become -5 and -2, so 5 comes first.
// canvasDistance keeps its sign because the nearer canvas wins.
struct HitKey {
    int camera; // 0 overlay, 1 through a camera
    float cameraDepth;
    int rootSorting;
    float canvasDistance;
    int canvasIndex;
    int sorting;
    int depth;
    auto tie() const {
        return std::tie(camera, cameraDepth, rootSorting, canvasDistance, canvasIndex, sorting, depth);
    }
};

struct Collector {
    const glm::vec2& sp;
    Camera* cam;
    Canvas* root;
    std::vector<RaycastResult>& out;
    // Grows in step with out: keys[i] ranks out[i], which the sort in raycastAll relies on.
    std::vector<HitKey>& keys;
    HitKey base;

    void visit() {
        const auto& entries = root->drawOrder();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Graphic* g = entries[i].graphic.get();
            int d = static_cast<int>(i);
            // The rectTransform test must stay in this list, since the pointer is dereferenced
            // below.
            if (!g || !g->isActiveAndEnabled() || !g->raycastTarget || !g->rectTransform() ||
                !g->raycast(sp, cam))
                continue;
            RaycastResult r;
            r.gameObject = &g->sceneObject();
            r.graphic = g;
            r.canvas = root;
            r.eventCamera = cam;
            r.sortingOrder = entries[i].sortingOrder;
            r.depth = d;
            r.screenPosition = sp;
            rect_util::screenPointToLocalPoint(*g->rectTransform(), sp, cam, &r.distance, &r.worldPosition);
            out.push_back(r);
            HitKey k = base;
            k.sorting = -r.sortingOrder;
            k.depth = -d;
            keys.push_back(k);
        }
    }
};
} // namespace

// Enabling order decides: when the front system is disabled, the next in the list takes over.
EventSystem* EventSystem::current(World& world) {
    auto& v = world.store<EventSystemList>().enabled;
    return v.empty() ? nullptr : v.front();
}

void EventSystem::onEnable() {
    world().store<EventSystemList>().enabled.push_back(this);
}

void EventSystem::onDisable() {
    auto& v = world().store<EventSystemList>().enabled;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void EventSystem::start() {
    if (SceneObject* first = firstSelectedGameObject.get()) setSelectedGameObject(first);
}

// Other enabled systems of the world stay idle. Layouts are updated first because the module's hit
// test depends on them.
void EventSystem::update() {
    if (current(world()) != this) return;
    Canvas::updateAllLayouts(world());
    if (BaseInputModule* m = currentInputModule()) m->process();
}

BaseInputModule* EventSystem::currentInputModule() const {
    for (auto* m : sceneObject().getComponents<BaseInputModule>())
        if (m->shouldActivateModule()) return m;
    return nullptr;
}

// Selecting the current object again sends nothing, and null clears the selection. During
// onDeselect currentSelectedGameObject still returns the old object, during onSelect the new one.
// Both handlers get the same event data.
void EventSystem::setSelectedGameObject(SceneObject* o, BaseEventData* data) {
    // Refuses a handler that changes the selection from inside onDeselect or onSelect, which would
    // nest the two event pairs.
    if (selecting_) {
        world().log().error("EventSystem: setSelectedGameObject called while selecting");
        return;
    }
    if (o == selected_.get()) return;
    selecting_ = true;
    BaseEventData local(this);
    BaseEventData& d = data ? *data : local;
    if (SceneObject* old = selected_.get())
        events::execute<IDeselectHandler>(old, d, &IDeselectHandler::onDeselect);
    selected_ = o;
    if (o) events::execute<ISelectHandler>(o, d, &ISelectHandler::onSelect);
    selecting_ = false;
}

// Builds one key per hit and sorts by it. A canvas without a camera keeps camera 0 and so ranks
// ahead of those seen through a camera, whatever their sorting orders.
void EventSystem::raycastAll(World& world, const glm::vec2& sp, std::vector<RaycastResult>& out) {
    out.clear();
    std::vector<HitKey> keys;
    int index = 0;
    for (Canvas* canvas : Canvas::rootCanvases(world)) {
        Camera* cam = canvas->eventCamera();
        HitKey base{};
        // Three canvases get 0, -1 and -2. Canvases skipped below also use up a number, which
        // leaves the relative order intact.
        base.canvasIndex = -(index++); // equal orders: the later canvas draws on top
        base.rootSorting = -canvas->sortingOrder;
        if (canvas->renderMode == RenderMode::WorldSpace && !cam) continue; // nothing maps points onto it
        if (cam) {
            if (!cam->isActiveAndEnabled()) continue;
            if ((cam->cullingMask & (1 << canvas->sceneObject().layer())) == 0) continue;
            if (!cam->pixelRect().contains(sp)) continue;
            base.camera = 1;
            base.cameraDepth = -cam->depth;
            float dist = 0;
            if (RectTransform* rt = canvas->sceneObject().rectTransform())
                rect_util::screenPointToLocalPoint(*rt, sp, cam, &dist);
            base.canvasDistance = dist;
        }
        Collector c{sp, cam, canvas, out, keys, base};
        c.visit();
    }
    // What is drawn on top comes first.
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices, because keys and out must keep matching positions while the comparison reads
    // them.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].tie() < keys[b].tie(); });
    std::vector<RaycastResult> sorted;
    sorted.reserve(out.size());
    for (std::size_t i : order)
        sorted.push_back(out[i]);
    out.swap(sorted);
}

void EventSystem::raycastAll(const glm::vec2& sp, std::vector<RaycastResult>& out) const {
    raycastAll(world(), sp, out);
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = currentInputModule();
    return m && m->isPointerOverGameObject(pointerId);
}

// Creates the record on first use of an id; the reference is good until clearPointers.
PointerEventData& PointerInputModule::getPointerData(int id) {
    auto& slot = pointers_[id];
    if (!slot) {
        slot = std::make_unique<PointerEventData>(eventSystem());
        slot->pointerId = id;
    }
    return *slot;
}

PointerEventData* PointerInputModule::pointerData(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.get();
}

// Answers from the stored hover target without a new hit test. processPointer tracks hover under
// the left id only.
bool PointerInputModule::isPointerOverGameObject(int id) const {
    PointerEventData* d = pointerData(id);
    return d && d->pointerEnter.get() != nullptr;
}

void PointerInputModule::onDisable() {
    clearPointers();
}

// Hovered objects get their exit and a pressed object its pointer up, but no click. With
// wasPressed_ reset, a button still held when processing resumes counts as a new press.
void PointerInputModule::clearPointers() {
    for (auto& [id, d] : pointers_) {
        handlePointerExitAndEnter(*d, nullptr);
        if (SceneObject* p = d->pointerPress.get())
            events::execute<IPointerUpHandler>(p, *d, &IPointerUpHandler::onPointerUp);
    }
    pointers_.clear();
    for (bool& b : wasPressed_)
        b = false;
}

namespace {
// Nearest shared ancestor, where an object counts as its own: two buttons under one panel give the
// panel, and so do a button and that panel.
SceneObject* commonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}
} // namespace

// Example: the pointer goes from A to B, both under P, and hovered is [A, P]. B is added and
// entered, then A is exited and removed, leaving [P, B]. P lies on both paths and hears nothing. A
// move from A to P only exits A.
void PointerInputModule::handlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
    if (!newEnter || !data.pointerEnter) {
        // The copy is walked so that a handler changing data.hovered does not disturb this loop.
        auto hovered = data.hovered;
        data.hovered.clear();
        for (auto& h : hovered)
            if (SceneObject* o = h.get())
                events::execute<IPointerExitHandler>(o, data, &IPointerExitHandler::onPointerExit);
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    SceneObject* old = data.pointerEnter.get();
    if (old == newEnter) return;
    SceneObject* common = commonRoot(old, newEnter);
    data.pointerEnter = newEnter;
    for (SceneObject* t = newEnter; t && t != common; t = t->parent()) {
        data.hovered.push_back(t);
        events::execute<IPointerEnterHandler>(t, data, &IPointerEnterHandler::onPointerEnter);
    }
    for (SceneObject* t = old; t && t != common; t = t->parent()) {
        events::execute<IPointerExitHandler>(t, data, &IPointerExitHandler::onPointerExit);
        data.hovered.erase(std::remove_if(data.hovered.begin(), data.hovered.end(),
                                          [t](const Ref<SceneObject>& r) { return !r || r.get() == t; }),
                           data.hovered.end());
    }
}

// Clears the selection unless the pressed object resolves to the selected one. Selecting the new
// object is left to handlers.
void PointerInputModule::deselectIfSelectionChanged(SceneObject* current, BaseEventData& data) {
    EventSystem* es = eventSystem();
    if (!es) return;
    SceneObject* handler = events::getEventHandler<ISelectHandler>(current);
    if (handler != es->currentSelectedGameObject()) es->setSelectedGameObject(nullptr, &data);
}

void PointerInputModule::processMove(PointerEventData& data) {
    handlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject);
}

// A click needs the object that took the press to be the click handler found under the pointer at
// release: press on a button, let go beside it, and no click is sent.
void PointerInputModule::processPress(PointerEventData& data, bool pressed, bool released) {
    SceneObject* cur = data.pointerCurrentRaycast.gameObject;
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {0, 0};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Must come before pointer down: a down handler may select an object, and clearing
        // afterwards could undo that.
        if (data.button == PointerButton::Left) deselectIfSelectionChanged(cur, data);
        SceneObject* newPressed =
            events::executeHierarchy<IPointerDownHandler>(cur, data, &IPointerDownHandler::onPointerDown);
        // An object that handles clicks but not pointer down must still be remembered, or the
        // release finds no press to match.
        if (!newPressed) newPressed = events::getEventHandler<IPointerClickHandler>(cur);
        float now = world().time().unscaledTime();
        // Measures from press to press on unscaled time: presses on one object at 1.0, 1.2 and 1.8
        // s give counts 1, 2 and 1.
        if (newPressed && newPressed == data.lastPress.get() && now - data.clickTime < 0.3f)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = newPressed;
        data.lastPress = newPressed;
        data.rawPointerPress = cur;
        data.pointerDrag = events::getEventHandler<IDragHandler>(cur);
        if (SceneObject* d = data.pointerDrag.get())
            events::execute<IInitializePotentialDragHandler>(
                d, data, &IInitializePotentialDragHandler::onInitializePotentialDrag);
    }
    if (released) {
        if (SceneObject* p = data.pointerPress.get())
            events::execute<IPointerUpHandler>(p, data, &IPointerUpHandler::onPointerUp);
        SceneObject* clickHandler = events::getEventHandler<IPointerClickHandler>(cur);
        SceneObject* press = data.pointerPress.get();
        if (press && press == clickHandler && data.eligibleForClick) {
            ClickObservers::of(world()).uiClick.invoke(*press, data);
            events::execute<IPointerClickHandler>(press, data, &IPointerClickHandler::onPointerClick);
        } else if (data.pointerDrag && data.dragging)
            events::executeHierarchy<IDropHandler>(cur, data, &IDropHandler::onDrop);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // End drag follows the drop; dragging and pointerDrag are cleared only afterwards, so both
        // handlers can still read them.
        if (SceneObject* d = data.pointerDrag.get(); d && data.dragging)
            events::execute<IEndDragHandler>(d, data, &IEndDragHandler::onEndDrag);
        data.dragging = false;
        data.pointerDrag = nullptr;
    }
}

// With a threshold of 10, a press at (100, 100) and a pointer at (106, 108) are exactly 10 apart,
// which is enough to begin a drag; (103, 104) is 5 apart and is not.
void PointerInputModule::processDrag(PointerEventData& data) {
    SceneObject* drag = data.pointerDrag.get();
    if (!drag || !data.isPointerMoving()) return;
    EventSystem* es = eventSystem();
    float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    if (!data.dragging &&
        (!data.useDragThreshold || glm::length(data.position - data.pressPosition) >= threshold)) {
        events::execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::onBeginDrag);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag ends the press: no click follows.
    if (SceneObject* p = data.pointerPress.get(); p && p != drag) {
        // Reached only when press and drag belong to different objects. If one object has both,
        // its press stays open and a release over it can still click.
        events::execute<IPointerUpHandler>(p, data, &IPointerUpHandler::onPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    events::execute<IDragHandler>(drag, data, &IDragHandler::onDrag);
}

void PointerInputModule::processPointer(const PointerState& state) {
    EventSystem* es = eventSystem();
    PointerEventData& left = getPointerData(kMouseLeftId);
    // Without a pointer only the hover ends. wasPressed_ is left alone, so a button let go
    // meanwhile is reported as a release once the pointer is back.
    if (!state.present) {
        handlePointerExitAndEnter(left, nullptr);
        lastRaycast_ = {};
        return;
    }
    if (es) es->raycastAll(state.position, hits_);
    lastRaycast_ = hits_.empty() ? RaycastResult{} : hits_.front();
    const int ids[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
    // b is the index into ids, the button value and the index into the pressed arrays, so these
    // orders must agree. All three records are filled before the first handler runs.
    for (int b = 0; b < 3; ++b) {
        PointerEventData& d = getPointerData(ids[b]);
        d.used = false;
        d.button = static_cast<PointerButton>(b);
        d.delta = state.position - d.position;
        d.position = state.position;
        // The left record alone carries the scroll, so it is sent once.
        d.scrollDelta = b == 0 ? state.scrollDelta : glm::vec2(0.0f);
        d.pointerCurrentRaycast = lastRaycast_;
    }
    processMove(left);
    for (int b = 0; b < 3; ++b) {
        PointerEventData& d = getPointerData(ids[b]);
        bool pressed = state.pressed[b] && !wasPressed_[b];
        bool released = !state.pressed[b] && wasPressed_[b];
        // Press goes before drag: a release clears pointerDrag, so processDrag then finds nothing
        // to move.
        processPress(d, pressed, released);
        processDrag(d);
        wasPressed_[b] = state.pressed[b];
    }
    if (left.scrollDelta != glm::vec2(0.0f))
        events::executeHierarchy<IScrollHandler>(lastRaycast_.gameObject, left, &IScrollHandler::onScroll);
}

// Key events are stored on the event system first, so the selected object's update handler can
// read them; if it uses the event, submit and cancel are not sent. The mouse comes last, so keys
// go to the object selected before this update's press.
void StandaloneInputModule::process() {
    EventSystem* es = eventSystem();
    if (!es) return;
    es->setKeyEvents(UiInput::of(world()).keySource().takeKeyEvents());
    bool used = sendUpdateEventToSelectedObject();
    if (es->sendNavigationEvents && !used) sendSubmitEventToSelectedObject();
    processMouseEvent();
}

bool StandaloneInputModule::sendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    SceneObject* sel = es ? es->currentSelectedGameObject() : nullptr;
    if (!sel) return false;
    BaseEventData d(es);
    events::execute<IUpdateSelectedHandler>(sel, d, &IUpdateSelectedHandler::onUpdateSelected);
    return d.used;
}

// One event object serves all keys of the update, so a use by an earlier key still shows in the
// result.
bool StandaloneInputModule::sendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    if (!es || !es->currentSelectedGameObject()) return false;
    BaseEventData d(es);
    for (const KeyEvent& k : es->keyEvents()) {
        // Looked up again each time: a submit may change the selection.
        SceneObject* sel = es->currentSelectedGameObject();
        if (!sel) break;
        if (k.kind == KeyEvent::Kind::Submit)
            events::execute<ISubmitHandler>(sel, d, &ISubmitHandler::onSubmit);
        else if (k.kind == KeyEvent::Kind::Cancel)
            events::execute<ICancelHandler>(sel, d, &ICancelHandler::onCancel);
    }
    return d.used;
}

void StandaloneInputModule::processMouseEvent() {
    processPointer(UiInput::of(world()).pointerSource().pointerState());
}

void EventSystem::describe(TypeBuilder<EventSystem>& t) {
    t.base<Component>();
    t.field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
    t.field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
    t.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    // Passes no event data, so handlers get the one made inside setSelectedGameObject.
    t.op1<Ref<SceneObject>>("SetSelectedGameObject", [](EventSystem& es, const Ref<SceneObject>& o) {
        es.setSelectedGameObject(o.get());
    });
}

void BaseInputModule::describe(TypeBuilder<BaseInputModule>& t) {
    t.base<Component>();
}
void PointerInputModule::describe(TypeBuilder<PointerInputModule>& t) {
    t.base<BaseInputModule>();
}

void StandaloneInputModule::describe(TypeBuilder<StandaloneInputModule>& t) {
    t.base<PointerInputModule>();
    t.field("horizontalAxis", &StandaloneInputModule::horizontalAxis);
    t.field("verticalAxis", &StandaloneInputModule::verticalAxis);
    t.field("submitButton", &StandaloneInputModule::submitButton);
    t.field("cancelButton", &StandaloneInputModule::cancelButton);
    t.field("inputActionsPerSecond", &StandaloneInputModule::inputActionsPerSecond);
    t.field("repeatDelay", &StandaloneInputModule::repeatDelay);
    t.field("forceModuleActive", &StandaloneInputModule::forceModuleActive);
}

} // namespace engine
