#pragma once
// What the event system reads: a pointer (pixels from the lower left, buttons, scroll) and a key
// stream (typed characters, editing keys, submit and cancel). Tests feed the scripted sources; the
// application sets sources that read its Input service.
#include "engine/core/World.h"
#include "engine/ui/Font.h"

#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerState {
    bool present = true; // false: no pointer this frame (touch released, no mouse)
    glm::vec2 position{0.0f};
    bool pressed[3] = {false, false, false};
    glm::vec2 scrollDelta{0.0f};
};

class PointerSource {
public:
    virtual ~PointerSource() = default;
    // Called once per event-system update.
    virtual PointerState pointerState() = 0;
};

struct KeyEvent {
    enum class Kind { Character, Backspace, Delete, Left, Right, Home, End, Submit, Cancel };
    Kind kind = Kind::Character;
    char32_t character = 0;
};

class KeySource {
public:
    virtual ~KeySource() = default;
    // The key events since the last call, in order.
    virtual std::vector<KeyEvent> takeKeyEvents() = 0;
};

class ScriptedPointer : public PointerSource {
public:
    PointerState state;
    void moveTo(const glm::vec2& p) { state.position = p; }
    void press(PointerButton b = PointerButton::Left) { state.pressed[static_cast<int>(b)] = true; }
    void release(PointerButton b = PointerButton::Left) { state.pressed[static_cast<int>(b)] = false; }
    void scroll(const glm::vec2& d) { state.scrollDelta += d; }
    PointerState pointerState() override {
        PointerState s = state;
        state.scrollDelta = {0.0f, 0.0f};
        return s;
    }
};

class ScriptedKeys : public KeySource {
public:
    void type(std::string_view utf8) {
        for (char32_t c : utf8ToUtf32(utf8))
            pending_.push_back({KeyEvent::Kind::Character, c});
    }
    void key(KeyEvent::Kind k) { pending_.push_back({k, 0}); }
    void backspace(int n = 1) {
        for (int i = 0; i < n; ++i)
            key(KeyEvent::Kind::Backspace);
    }
    void submit() { key(KeyEvent::Kind::Submit); }
    void cancel() { key(KeyEvent::Kind::Cancel); }
    std::vector<KeyEvent> takeKeyEvents() override {
        std::vector<KeyEvent> out;
        out.swap(pending_);
        return out;
    }

private:
    std::vector<KeyEvent> pending_;
};

// Per-world: the sources the event system reads. Unset sources are scripted ones made on first use.
struct UiInput {
    std::shared_ptr<PointerSource> pointer;
    std::shared_ptr<KeySource> keys;

    static UiInput& of(World& w) { return w.store<UiInput>(); }
    PointerSource& pointerSource() {
        if (!pointer) pointer = std::make_shared<ScriptedPointer>();
        return *pointer;
    }
    KeySource& keySource() {
        if (!keys) keys = std::make_shared<ScriptedKeys>();
        return *keys;
    }
    // The scripted sources (made when nothing else is set); nullptr when another source is set.
    ScriptedPointer* scriptedPointer() {
        pointerSource();
        return dynamic_cast<ScriptedPointer*>(pointer.get());
    }
    ScriptedKeys* scriptedKeys() {
        keySource();
        return dynamic_cast<ScriptedKeys*>(keys.get());
    }
};

} // namespace engine
