#pragma once
// The UI event system: the selected object, hit testing of canvases (screen space directly, world
// space through the canvas's event camera), and the input modules that turn the pointer and key
// streams into pointer enter/exit/down/up/click, drag, scroll, submit and cancel events.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UiInput.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class BaseInputModule;
template <class T> class TypeBuilder;

// Per world: the clicks the pointers dispatched, for observers that must not take part (the scripted
// trainee checks that a click arrived through the system's own pointer code).
struct ClickObservers {
    // A UI pointer click about to reach its handler object, before the handlers run.
    CallbackList<SceneObject&, const PointerEventData&> uiClick;
    // A 3D pointer's click about to reach the object it picked (the desktop camera's click), before
    // the object's receivers run.
    CallbackList<SceneObject&> objectClick;
    static ClickObservers& of(World& w) { return w.store<ClickObservers>(); }
};

class EventSystem : public Component {
public:
    Ref<SceneObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;

    // The first enabled event system of the world, or nullptr.
    static EventSystem* current(World& world);

    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the old object and select to the new one.
    void setSelectedGameObject(SceneObject* o, BaseEventData* data = nullptr);
    bool alreadySelecting() const { return selecting_; }

    BaseInputModule* currentInputModule() const;
    // Hits at a screen point over every enabled root canvas, the topmost first.
    void raycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& out) const;
    static void raycastAll(World& world, const glm::vec2& screenPoint, std::vector<RaycastResult>& out);
    // The pointer (mouse: -1, or any pointer id) is over a UI object.
    bool isPointerOverGameObject(int pointerId = -1) const;

    // The key events of this update, as the input module took them.
    const std::vector<KeyEvent>& keyEvents() const { return keyEvents_; }
    void setKeyEvents(std::vector<KeyEvent> k) { keyEvents_ = std::move(k); }

    static void describe(TypeBuilder<EventSystem>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

private:
    Ref<SceneObject> selected_;
    bool selecting_ = false;
    std::vector<KeyEvent> keyEvents_;
};

class BaseInputModule : public Component {
public:
    virtual void process() = 0;
    virtual bool shouldActivateModule() { return isActiveAndEnabled(); }
    virtual bool isPointerOverGameObject(int) const { return false; }
    EventSystem* eventSystem() const { return getComponent<EventSystem>(); }
    static void describe(TypeBuilder<BaseInputModule>& t);
};

// Pointer handling shared by mouse and touch modules.
class PointerInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1, kMouseRightId = -2, kMouseMiddleId = -3;

    bool isPointerOverGameObject(int pointerId) const override;
    PointerEventData* pointerData(int pointerId) const;
    // The topmost hit of the last update.
    const RaycastResult& lastRaycast() const { return lastRaycast_; }

    static void describe(TypeBuilder<PointerInputModule>& t);

protected:
    PointerEventData& getPointerData(int pointerId);
    // One pointer update: hit test, enter/exit, press/release for each button, drag, scroll.
    void processPointer(const PointerState& state);
    void processMove(PointerEventData& data);
    void processPress(PointerEventData& data, bool pressed, bool released);
    void processDrag(PointerEventData& data);
    // Enter on the new object (and its parents below the common root) before exit on the old.
    void handlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter);
    void deselectIfSelectionChanged(SceneObject* current, BaseEventData& data);
    void clearPointers();

    void onDisable() override;

private:
    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    bool wasPressed_[3] = {false, false, false};
    RaycastResult lastRaycast_;
    std::vector<RaycastResult> hits_;
};

class StandaloneInputModule : public PointerInputModule {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    float inputActionsPerSecond = 10.0f;
    float repeatDelay = 0.5f;
    bool forceModuleActive = false;

    void process() override;
    // Sends submit and cancel from this update's key events to the selected object; true when one
    // was used. Other modules extend this step.
    virtual bool sendSubmitEventToSelectedObject();
    virtual bool sendUpdateEventToSelectedObject();
    virtual void processMouseEvent();

    static void describe(TypeBuilder<StandaloneInputModule>& t);
};

} // namespace engine
