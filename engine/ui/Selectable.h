/*
 * Declares the controls a user can point at, click or drag, together with the pointer and
 * selection state they share. Selectable implements the pointer and selection handlers, and its
 * protected flags pointerInside_, pointerDown_ and selected_ are open to the derived controls.
 * Button and Toggle add click and submit handling, while Slider adds dragging. Toggle and Slider
 * keep their value private and route every public setter through one set() with a notify flag.
 * Toggle and ToggleGroup refer to each other, so ToggleGroup is declared against a forward
 * declaration of Toggle.
 */
#pragma once
#include "engine/core/SceneEvent.h"
// Interactive controls: the Selectable base (interactable flag, colour transitions on its target
// graphic, selection), Button, Toggle with ToggleGroup, and Slider.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace engine {

// A forward declaration is enough because the describe() functions take the builder by reference;
// a source that defines one needs the full template.
template <class T> class TypeBuilder;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    // Same grey as pressedColor; only the last component differs, 0.5 against 1.
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    static void describe(TypeBuilder<ColorBlock>& t);
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic; // unset: the object's own graphic

    // Own flag, and every canvas group above allows interaction.
    bool isInteractable() const;
    void setInteractable(bool on);
    SelectionState currentSelectionState() const;
    // Makes this the event system's selected object.
    void select();
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return selected_; }

    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onSelect(BaseEventData& e) override;
    void onDeselect(BaseEventData& e) override;

    static void describe(TypeBuilder<Selectable>& t);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    // Applies the colour of the current state to the target graphic.
    void applyState(bool instant);

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;

private:
    // Normal is also a real state, so this starting value alone cannot tell "nothing applied yet"
    // from "Normal applied"; appliedOnce_ carries that difference.
    SelectionState applied_ = SelectionState::Normal;
    bool appliedOnce_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    // Calls bound in scene data, then listeners added at run time.
    SceneEvent<> onClick;

    // Runs onClick when active and interactable.
    void press();
    void onPointerClick(PointerEventData& e) override;
    void onSubmit(BaseEventData& e) override;

    static void describe(TypeBuilder<Button>& t);
};

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void notifyToggleOn(Toggle& t, bool sendCallback = true);
    bool anyTogglesOn() const;
    // Returns a new vector of plain pointers that own nothing, so use them at once instead of
    // storing them.
    std::vector<Toggle*> activeToggles() const;
    void setAllTogglesOff(bool sendCallback = true);
    static void describe(TypeBuilder<ToggleGroup>& t);

private:
    // Registration is private, so only Toggle can add itself to or remove itself from toggles_.
    friend class Toggle;
    void registerToggle(Toggle& t);
    void unregisterToggle(Toggle& t);
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Ref<Graphic> graphic; // the check mark: shown while on
    CallbackList<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Both setters share set() and differ only in the notify argument.
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* g);

    void onPointerClick(PointerEventData& e) override;
    void onSubmit(BaseEventData& e) override;

    static void describe(TypeBuilder<Toggle>& t);

protected:
    // These override Selectable's versions, so the base behaviour runs only where an override
    // calls it by name.
    void onEnable() override;
    void onDisable() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void internalToggle();
    void showGraphic(bool instant);
    // A new toggle starts on, not off.
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<SceneObject> fillRect;
    Ref<SceneObject> handleRect;
    Direction direction = Direction::LeftToRight;
    // Both limits are plain fields: assigning one runs no code, so value_ stays as it was until
    // the next set().
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    CallbackList<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;
    // Maps a fraction linearly onto the range and notifies like setValue(): with limits 10 and 30,
    // 0.25 gives 10 + 20 * 0.25 = 15. The fraction is not clamped here, so 1.5 passes 40 on to
    // set(). With equal limits every finite fraction gives minValue.
    void setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * n); }

    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    // Clears the threshold flag on the event itself, so a handle can follow small movements too.
    void onInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

    static void describe(TypeBuilder<Slider>& t);

protected:
    void awake() override;

private:
    void set(float v, bool notify);
    void updateVisuals();
    void updateDrag(PointerEventData& e);
    float value_ = 0.0f;
};

} // namespace engine
