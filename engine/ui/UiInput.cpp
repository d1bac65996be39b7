#include "engine/ui/UiInput.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Font.h"

#include <cstdint>
#include <utility>

namespace engine {

namespace {

// The mouse as Input reports it; while a finger is down the first touch stands in for the left button.
class InputPointer : public PointerSource {
public:
    explicit InputPointer(World& world) : world_(world) {}

    PointerState pointerState() override {
        Input& in = input(world_);
        PointerState s;
        for (const Touch& t : in.touches()) {
            // An ended touch still reports its position for one frame: the release lands where it was.
            s.position = t.position;
            s.pressed[0] = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            return s;
        }
        s.present = in.mousePresent();
        s.position = glm::vec2(in.mousePosition());
        for (int b = 0; b < 3; ++b)
            s.pressed[b] = in.getMouseButton(b);
        s.scrollDelta = in.mouseScrollDelta();
        return s;
    }

private:
    World& world_;
};

// Typed text and the editing keys that went down this frame, once per frame.
class InputKeys : public KeySource {
public:
    explicit InputKeys(World& world) : world_(world) {}

    std::vector<KeyEvent> takeKeyEvents() override {
        std::vector<KeyEvent> out;
        // Input holds one frame's keys; a second call in the same frame must not repeat them.
        std::int64_t frame = world_.time().frameCount();
        if (frame == lastFrame_) return out;
        lastFrame_ = frame;
        Input& in = input(world_);
        for (char32_t c : utf8ToUtf32(in.inputString()))
            // Editing keys come from key downs below; control characters in the text would repeat them.
            if (c >= 0x20 && c != 0x7f) out.push_back({KeyEvent::Kind::Character, c});
        using K = KeyEvent::Kind;
        static const std::pair<KeyCode, K> keys[] = {
            {KeyCode::Backspace, K::Backspace}, {KeyCode::Delete, K::Delete},
            {KeyCode::LeftArrow, K::Left},      {KeyCode::RightArrow, K::Right},
            {KeyCode::Home, K::Home},           {KeyCode::End, K::End},
            {KeyCode::Return, K::Submit},       {KeyCode::KeypadEnter, K::Submit},
            {KeyCode::Escape, K::Cancel},
        };
        for (auto& [code, kind] : keys)
            if (in.getKeyDown(code)) out.push_back({kind, 0});
        return out;
    }

private:
    World& world_;
    std::int64_t lastFrame_ = -1;
};

// The scripted source in the slot, put there in place of any other.
template <class Scripted, class Source> Scripted& scriptedIn(std::shared_ptr<Source>& slot) {
    if (auto* scripted = dynamic_cast<Scripted*>(slot.get())) return *scripted;
    auto made = std::make_shared<Scripted>();
    Scripted& scripted = *made;
    slot = std::move(made);
    return scripted;
}

} // namespace

UiInput& UiInput::of(World& w) {
    UiInput& ui = w.store<UiInput>();
    ui.world_ = &w;
    return ui;
}

PointerSource& UiInput::pointerSource() {
    if (!pointer_) pointer_ = std::make_shared<InputPointer>(*world_);
    return *pointer_;
}

KeySource& UiInput::keySource() {
    if (!keys_) keys_ = std::make_shared<InputKeys>(*world_);
    return *keys_;
}

ScriptedPointer& UiInput::useScriptedPointer() {
    return scriptedIn<ScriptedPointer>(pointer_);
}

ScriptedKeys& UiInput::useScriptedKeys() {
    return scriptedIn<ScriptedKeys>(keys_);
}

bool UiInput::readsInput() const {
    return !pointer_ || dynamic_cast<InputPointer*>(pointer_.get()) != nullptr;
}

} // namespace engine
