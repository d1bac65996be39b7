#pragma once
// What the event system reads: a pointer (pixels from the lower left, buttons, scroll) and a key
// stream (typed characters, editing keys, submit and cancel). By default both read the world's Input
// service, which every input backend feeds (a window system, the scripted input), so the UI takes
// the path a device's input takes. Tests of the UI alone may put scripted sources in their place.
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

// Per world: the sources the event system reads.
class UiInput {
public:
    static UiInput& of(World& w);
    // Made on first use: the sources that read the Input service.
    PointerSource& pointerSource();
    KeySource& keySource();
    // Opt-in for tests of the UI alone: a scripted source in place of the one that reads Input
    // (made on the first call, then the same one).
    ScriptedPointer& useScriptedPointer();
    ScriptedKeys& useScriptedKeys();
    // Whether the pointer reads the Input service (a mouse click injected there can reach the UI).
    bool readsInput() const;

private:
    World* world_ = nullptr;
    std::shared_ptr<PointerSource> pointer_;
    std::shared_ptr<KeySource> keys_;
};

} // namespace engine
