#pragma once
// A desktop window with an OpenGL 3.3 core context (SDL2 + libepoxy), and the input backends that
// read its events: keys, mouse and text for Input; on headset platforms the mouse also drives the
// head and the right controller for XRDevices, on phone platforms a finger and the phone's motion.
// It paces frames as the world's Screen asks (vertical sync, target frame rate).
#include "engine/gl/GlContext.h"
#include "engine/input/Input.h"
#include "engine/input/XRDevices.h"

#include <memory>
#include <string>
#include <string_view>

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

    enum class InputDevices { Desktop, Headset, Phone };
    // Headset ids, the phone ids "Cardboard" and "iOS", and the rest.
    static InputDevices devicesFor(std::string_view platformId);
    // Installs the SDL backends into the world's Input (and XRDevices on headset and phone platforms)
    // and keeps the world's Screen at the window's size. On phones the left button held is one finger
    // on the screen and the right button held moves the phone (its gyroscope and its XR head).
    void attachInput(World& world, InputDevices devices);

    struct Impl;

private:
    Window() = default;
    std::unique_ptr<Impl> impl_;
    bool closeRequested_ = false;
    friend struct Impl;
};

} // namespace engine::gl
