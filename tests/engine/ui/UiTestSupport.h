#pragma once
// Building small UI trees for the tests: an overlay canvas with an event system, rectangles,
// buttons, and a recorder of pointer events.
#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace vrs::test {

// Records the pointer events an object receives as "name:event".
class PointerRecorder : public engine::Component,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
public:
    explicit PointerRecorder(std::vector<std::string>* log) : log_(log) {}
    void onPointerEnter(engine::PointerEventData&) override { add("enter"); }
    void onPointerExit(engine::PointerEventData&) override { add("exit"); }
    void onPointerDown(engine::PointerEventData&) override { add("down"); }
    void onPointerUp(engine::PointerEventData&) override { add("up"); }
    void onPointerClick(engine::PointerEventData&) override { add("click"); }

private:
    void add(const char* what) { log_->push_back(name() + ":" + what); }
    std::vector<std::string>* log_;
};

class UiFixture {
public:
    // With scriptedSources false the UI reads the world's Input service, as it does by default.
    explicit UiFixture(bool scriptedSources = true) : scene(world.createScene("UI")) {
        engine::registerEngineTypes();
        engine::SceneObject& es = scene.createObject("EventSystem");
        eventSystem = &es.addComponent<engine::EventSystem>();
        es.addComponent<engine::StandaloneInputModule>();
        if (!scriptedSources) return;
        // Most tests drive the UI alone, through the scripted sources in place of Input.
        pointer = &engine::UiInput::of(world).useScriptedPointer();
        keys = &engine::UiInput::of(world).useScriptedKeys();
    }

    engine::Canvas& canvas(const std::string& name, int sortingOrder = 0) {
        engine::SceneObject& o = scene.createObject(name, nullptr, true);
        auto& c = o.addComponent<engine::Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    // A rectangle under parent, anchored at the parent's lower-left corner, from (x, y) with the size.
    engine::SceneObject& rect(const std::string& name, engine::SceneObject& parent, float x, float y, float w,
                              float h) {
        engine::SceneObject& o = scene.createObject(name, &parent, true);
        engine::RectTransform& rt = *o.rectTransform();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.sizeDelta = {w, h};
        rt.setAnchoredPosition({x, y});
        return o;
    }

    engine::Button& button(const std::string& name, engine::SceneObject& parent, float x, float y, float w,
                           float h) {
        engine::SceneObject& o = rect(name, parent, x, y, w, h);
        o.addComponent<engine::Image>();
        auto& b = o.addComponent<engine::Button>();
        b.onClick.add([this, n = name] { clicks.push_back(n); });
        return b;
    }

    // Moves the pointer and runs one frame.
    void moveTo(float x, float y) {
        pointer->moveTo({x, y});
        world.step();
    }
    void click(float x, float y) {
        moveTo(x, y);
        pointer->press();
        world.step();
        pointer->release();
        world.step();
    }
    // The topmost hit at a screen point (after a layout pass), or "" when nothing.
    std::string topAt(float x, float y) {
        engine::Canvas::updateAllLayouts(world);
        std::vector<engine::RaycastResult> hits;
        eventSystem->raycastAll({x, y}, hits);
        return hits.empty() ? std::string() : hits.front().gameObject->name();
    }

    engine::World world;
    engine::Scene& scene;
    engine::EventSystem* eventSystem = nullptr;
    engine::ScriptedPointer* pointer = nullptr; // null when the UI reads Input
    engine::ScriptedKeys* keys = nullptr;
    std::vector<std::string> clicks;
};

} // namespace vrs::test
