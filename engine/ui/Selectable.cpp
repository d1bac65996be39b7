/*
 * Gives UI controls a visual state, and builds buttons, grouped toggles and sliders on top.
 * Pointer and selection events set flags, currentSelectionState ranks them into one state, and
 * applyState fades the target graphic to its colour; lateUpdate catches changes that came without
 * an event. Toggles and their group call each other: switching one on makes the group switch the
 * others off through Toggle::set. Sliders turn a pointer position into a fraction of the track,
 * and Slider::set clamps a value, moves the fill and handle anchors and notifies.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEnums.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

void Selectable::awake() {
    sceneObject().makeRect();
    // A graphic assigned beforehand wins; the one on this object is a fallback.
    if (!targetGraphic) targetGraphic = getComponent<Graphic>();
}

void Selectable::onEnable() {
    applyState(true);
}

void Selectable::onDisable() {
    // The matching exit, up or deselect event may not arrive while disabled, so the flags are
    // dropped here. Clearing appliedOnce_ also makes a later application from lateUpdate instant.
    pointerInside_ = pointerDown_ = selected_ = false;
    appliedOnce_ = false;
}

void Selectable::lateUpdate() {
    // Picks up changes no event reports: the flag, a canvas group, a new target graphic.
    if (!appliedOnce_ || currentSelectionState() != applied_) applyState(!appliedOnce_);
}

// The control's own flag and the canvas groups must both agree.
bool Selectable::isInteractable() const {
    return interactable && CanvasGroup::groupsAllowInteraction(sceneObject());
}

void Selectable::setInteractable(bool on) {
    interactable = on;
    if (!on) {
        // Forgetting the press keeps the control from coming back as Pressed when it is enabled
        // again.
        pointerDown_ = false;
        if (selected_)
            if (EventSystem* es = EventSystem::current(world());
                es && es->currentSelectedGameObject() == &sceneObject())
                es->setSelectedGameObject(nullptr);
    }
    if (isActiveAndEnabled()) applyState(false);
}

// The order of the tests is the ranking. A selected control under the pointer shows Selected, not
// Highlighted, and a disabled one shows Disabled whatever its other flags say.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::applyState(bool instant) {
    SelectionState s = currentSelectionState();
    // Recorded before the early return below, so a control without a tint or graphic doesn't look
    // out of date to lateUpdate on every frame.
    applied_ = s;
    appliedOnce_ = true;
    Graphic* g = targetGraphic.get();
    if (transition != Transition::ColorTint || !g) return;
    Color c = colors.normalColor;
    switch (s) {
    case SelectionState::Normal:
        c = colors.normalColor;
        break;
    case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
    case SelectionState::Selected:
        c = colors.selectedColor;
        break;
    case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    }
    g->crossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::select() {
    if (EventSystem* es = EventSystem::current(world())) es->setSelectedGameObject(&sceneObject());
}

void Selectable::onPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    applyState(false);
}

void Selectable::onPointerExit(PointerEventData&) {
    pointerInside_ = false;
    applyState(false);
}

void Selectable::onPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (isInteractable() && e.eventSystem) e.eventSystem->setSelectedGameObject(&sceneObject(), &e);
    // Set even when the control isn't interactable: Disabled outranks it, and if interaction
    // returns while the button is still held, the control shows Pressed.
    pointerDown_ = true;
    applyState(false);
}

void Selectable::onPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    applyState(false);
}

void Selectable::onSelect(BaseEventData&) {
    selected_ = true;
    applyState(false);
}

void Selectable::onDeselect(BaseEventData&) {
    selected_ = false;
    applyState(false);
}

// Clicks, submits and the described operation all come through here, so the active and
// interactable checks cover each of them.
void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

void Button::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    press();
}

void Button::onSubmit(BaseEventData&) {
    press();
}

// Registering twice is harmless: Toggle::onEnable and setGroup may both add the same toggle, and
// it must appear once.
void ToggleGroup::registerToggle(Toggle& t) {
    for (auto& r : toggles_)
        if (r.get() == &t) return;
    toggles_.push_back(&t);
}

// Also sweeps out references whose toggle is gone.
void ToggleGroup::unregisterToggle(Toggle& t) {
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& r) { return !r || r.get() == &t; }),
                   toggles_.end());
}

// The caller must already be on and registered. Each toggle switched off here asks anyTogglesOn
// from within its own set, and finding t on is what lets it go off when allowSwitchOff is false.
void ToggleGroup::notifyToggleOn(Toggle& t, bool sendCallback) {
    for (auto& r : toggles_)
        if (Toggle* o = r.get(); o && o != &t && o->isOn()) o->set(false, sendCallback);
}

bool ToggleGroup::anyTogglesOn() const {
    return !activeToggles().empty();
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::setAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Without this, the last toggle on would refuse to switch off. The group's own setting is put
    // back afterwards.
    allowSwitchOff = true;
    for (auto& r : toggles_)
        if (Toggle* t = r.get()) t->set(false, sendCallback);
    allowSwitchOff = old;
}

void Toggle::onEnable() {
    Selectable::onEnable();
    if (ToggleGroup* g = group_.get()) {
        // Registration comes before the notification so that the group can see this toggle as on
        // while it switches the others off. Those changes are silent here.
        g->registerToggle(*this);
        if (isOn_) g->notifyToggleOn(*this, false);
    }
    showGraphic(true);
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (ToggleGroup* g = group_.get()) g->unregisterToggle(*this);
}

void Toggle::setGroup(ToggleGroup* g) {
    // Leaves the old group first, so that group no longer counts this toggle. An inactive toggle
    // just stores the new group, and onEnable registers it later.
    if (ToggleGroup* old = group_.get()) old->unregisterToggle(*this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->registerToggle(*this);
        if (isOn_) g->notifyToggleOn(*this);
    }
}

// With A on and B switched on in one group, B's flag is set first, the group then calls
// A.set(false), and A's callback runs before B's. An unchanged value returns at once, which also
// ends the mutual calls between toggle and group.
void Toggle::set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    if (ToggleGroup* g = group_.get(); g && isActiveAndEnabled()) {
        if (isOn_) {
            // Inactive toggles skip this block, so they neither switch others off nor get held on
            // by the group.
            g->notifyToggleOn(*this, notify);
        } else if (!g->allowSwitchOff && !g->anyTogglesOn()) {
            // The last toggle of a group that needs one on stays on.
            isOn_ = true;
            // The flag was cleared before asking the group, so anyTogglesOn looked at the others
            // alone. Leaving here means no fade and no callback for the refused change.
            return;
        }
    }
    showGraphic(false);
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::showGraphic(bool instant) {
    if (Graphic* g = graphic.get()) g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::internalToggle() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::onPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) internalToggle();
}

void Toggle::onSubmit(BaseEventData&) {
    internalToggle();
}

void Slider::awake() {
    Selectable::awake();
    float v = value_;
    // NaN equals nothing, so the unchanged-value test in set can't mistake the loaded value for
    // one already shown.
    value_ = std::numeric_limits<float>::quiet_NaN();
    set(v, false);
}

// Works with reversed limits too: minimum 10, maximum 0 and value 2 give -8 / -10 = 0.8. Equal
// limits give 0 instead of a division by zero.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::set(float v, bool notify) {
    if (!awoken()) {
        // Scene data may give the value before the limits; clamped once all fields are read.
        value_ = v;
        return;
    }
    // std::clamp needs its low bound first, and the limits may be given in reverse.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    // Visuals are updated before listeners run, so a callback sees the anchors at the new value.
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::updateVisuals() {
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    float n = normalizedValue();
    if (SceneObject* f = fillRect.get())
        if (RectTransform* rt = f->rectTransform()) {
            // Both anchors start at full stretch, then one axis is narrowed. At 0.3 the fill spans
            // 0 to 0.3 of its parent, or 0.7 to 1 when reversed.
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            if (reversed)
                rt->anchorMin[axis] = 1.0f - n;
            else
                rt->anchorMax[axis] = n;
        }
    if (SceneObject* h = handleRect.get())
        if (RectTransform* rt = h->rectTransform()) {
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            // Equal anchors pin the handle to a single point on the sliding axis, 0.3 or 0.7 when
            // reversed, while it stays stretched across the other.
            rt->anchorMin[axis] = rt->anchorMax[axis] = reversed ? 1.0f - n : n;
        }
}

void Slider::updateDrag(PointerEventData& e) {
    // The track is the handle's parent, else the fill's parent, else the slider itself, because
    // the anchors set in updateVisuals are fractions of those parents.
    RectTransform* area = nullptr;
    if (SceneObject* h = handleRect.get(); h && h->parent()) area = h->parent()->rectTransform();
    if (!area)
        if (SceneObject* f = fillRect.get(); f && f->parent()) area = f->parent()->rectTransform();
    if (!area) area = sceneObject().rectTransform();
    if (!area) return;
    Camera* cam = e.pointerPressRaycast.eventCamera;
    auto local = rect_util::screenPointToLocalPoint(*area, e.position, cam);
    if (!local) return;
    Rect r = area->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float size = horizontal ? r.width : r.height;
    if (size <= 0) return;
    // Track starting at -50 and 200 wide, pointer at 10: 60 / 200 = 0.3, or 0.7 when reversed.
    // Positions beyond the ends clamp to 0 or 1.
    float n = horizontal ? (local->x - r.x) / size : (local->y - r.y) / size;
    n = std::clamp(n, 0.0f, 1.0f);
    setNormalizedValue(reversed ? 1.0f - n : n);
}

void Slider::onPointerDown(PointerEventData& e) {
    // The base runs first to select the control and show it pressed; then the value jumps to the
    // pressed point without waiting for a drag.
    Selectable::onPointerDown(e);
    if (e.button == PointerButton::Left && isActiveAndEnabled() && isInteractable()) updateDrag(e);
}

void Slider::onDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && isActiveAndEnabled() && isInteractable()) updateDrag(e);
}

void ColorBlock::describe(TypeBuilder<ColorBlock>& t) {
    t.field("normalColor", &ColorBlock::normalColor);
    t.field("highlightedColor", &ColorBlock::highlightedColor);
    t.field("pressedColor", &ColorBlock::pressedColor);
    t.field("selectedColor", &ColorBlock::selectedColor);
    t.field("disabledColor", &ColorBlock::disabledColor);
    t.field("colorMultiplier", &ColorBlock::colorMultiplier);
    t.field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.base<Component>();
    t.field("interactable", &Selectable::interactable);
    t.field("transition", &Selectable::transition);
    t.field("colors", &Selectable::colors);
    t.field("targetGraphic", &Selectable::targetGraphic);
    // The field above writes the flag directly, while this operation goes through the setter,
    // which also drops the press and selection and refreshes the tint.
    t.op("interactable", &Selectable::setInteractable);
    t.op("Select", &Selectable::select);
}

void Button::describe(TypeBuilder<Button>& t) {
    t.base<Selectable>();
    t.field("onClick", &Button::onClick);
    // Timelines and other scene events press the button through this operation.
    t.op("onClick", &Button::press);
}

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& t) {
    t.base<Component>();
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    t.op0("SetAllTogglesOff", [](ToggleGroup& g) { g.setAllTogglesOff(); });
}

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.base<Selectable>();
    t.field("graphic", &Toggle::graphic);
    t.field("group", &Toggle::group_);
    // The property and the operation share a name but use different setters: the property writes
    // through setIsOnWithoutNotify, the operation through setIsOn.
    t.property<bool>("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify);
    t.op("isOn", &Toggle::setIsOn);
    t.op("SetIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.base<Selectable>();
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("direction", &Slider::direction);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    // Written through a setter rather than as a plain field, unlike the limits above.
    t.property<float>("value", &Slider::value, &Slider::setValueWithoutNotify);
    t.op("value", &Slider::setValue);
    t.op("SetValueWithoutNotify", &Slider::setValueWithoutNotify);
}

} // namespace engine
