#pragma once
// A desktop window with an OpenGL 3.3 core context (SDL2 + libepoxy), and the input backends that
// read its events: keys, mouse and text for Input; on headset platforms the mouse also drives the
// head and the right controller for XRDevices.
#include "engine/gl/GlContext.h"
#include "engine/input/Input.h"
#include "engine/input/XRDevices.h"

#include <memory>
#include <string>

namespace engine::gl {

class Window : public GlContext {
public:
    // nullptr with the reason when no window can be opened (no display, no GL 3.3 core).
    static std::unique_ptr<Window> open(const std::string& title, int width, int height, bool vsync,
                                        std::string& error);
    ~Window() override;

    void makeCurrent() override;
    void present() override;
    int drawableWidth() const override;
    int drawableHeight() const override;
    bool isWindow() const override { return true; }

    void setVsync(bool on);
    void toggleFullscreen();
    bool closeRequested() const { return closeRequested_; }
    void requestClose() { closeRequested_ = true; }

    // Installs the SDL backends into the world's Input (and XRDevices on headset platforms) and keeps
    // the world's Screen at the window's size.
    void attachInput(World& world, bool headset);

    struct Impl;

private:
    Window() = default;
    std::unique_ptr<Impl> impl_;
    bool closeRequested_ = false;
    friend struct Impl;
};

} // namespace engine::gl
