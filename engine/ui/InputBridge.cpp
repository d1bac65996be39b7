#include "engine/ui/InputBridge.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Font.h"

#include <utility>

namespace engine {

PointerState InputPointer::pointerState() {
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

std::vector<KeyEvent> InputKeys::takeKeyEvents() {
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
        {KeyCode::Backspace, K::Backspace}, {KeyCode::Delete, K::Delete},      {KeyCode::LeftArrow, K::Left},
        {KeyCode::RightArrow, K::Right},    {KeyCode::Home, K::Home},          {KeyCode::End, K::End},
        {KeyCode::Return, K::Submit},       {KeyCode::KeypadEnter, K::Submit}, {KeyCode::Escape, K::Cancel},
    };
    for (auto& [code, kind] : keys)
        if (in.getKeyDown(code)) out.push_back({kind, 0});
    return out;
}

void connectUiToInput(World& world) {
    UiInput& ui = UiInput::of(world);
    ui.pointer = std::make_shared<InputPointer>(world);
    ui.keys = std::make_shared<InputKeys>(world);
}

bool uiReadsInput(World& world) {
    return dynamic_cast<InputPointer*>(UiInput::of(world).pointer.get()) != nullptr;
}

} // namespace engine
