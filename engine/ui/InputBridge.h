#pragma once
// The event system's pointer and key streams read from the world's Input service, so mouse and
// keyboard panels work with whatever backend feeds Input (a window system or scripted input).
#include "engine/ui/UiInput.h"

#include <cstdint>

namespace engine {

class World;

// The mouse as Input reports it; while a finger is down the first touch stands in for the left button.
class InputPointer : public PointerSource {
public:
    explicit InputPointer(World& world) : world_(world) {}
    PointerState pointerState() override;

private:
    World& world_;
};

// Typed text and the editing keys that went down this frame, once per frame.
class InputKeys : public KeySource {
public:
    explicit InputKeys(World& world) : world_(world) {}
    std::vector<KeyEvent> takeKeyEvents() override;

private:
    World& world_;
    std::int64_t lastFrame_ = -1;
};

// Sets the world's UI pointer and key sources to read its Input service.
void connectUiToInput(World& world);
// Whether the world's UI pointer reads the Input service.
bool uiReadsInput(World& world);

} // namespace engine
