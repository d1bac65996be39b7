/*
 * Opens an SDL window with an OpenGL 3.3 core context and feeds its events to a world's input and
 * XR devices. Window::open() creates the window and context, and attachInput() then installs the
 * backends. On each poll the input backend drains the SDL queue, converts the mouse to drawable
 * pixels, updates the screen size and paces the frame. For headset and phone targets both backends
 * share one MouseRig, which the input side writes and the XR side reads. The window and the world
 * must outlive the input backend, which keeps references to both.
 */
#include "engine/gl/Window.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <unordered_map>

namespace engine::gl {

// Both handles stay null until open() fills them, and the destructor tests each, so a half-opened
// window can be released.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
};

namespace {

// Translates by the character the layout gives the key, not by its physical place. The ranges rely
// on both enums being consecutive: SDLK_c is two past SDLK_a and becomes KeyCode::A + 2.
KeyCode keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    static const std::unordered_map<SDL_Keycode, KeyCode> kMap = {{SDLK_BACKSPACE, KeyCode::Backspace},
                                                                  {SDLK_TAB, KeyCode::Tab},
                                                                  {SDLK_RETURN, KeyCode::Return},
                                                                  {SDLK_ESCAPE, KeyCode::Escape},
                                                                  {SDLK_SPACE, KeyCode::Space},
                                                                  {SDLK_DELETE, KeyCode::Delete},
                                                                  {SDLK_INSERT, KeyCode::Insert},
                                                                  {SDLK_HOME, KeyCode::Home},
                                                                  {SDLK_END, KeyCode::End},
                                                                  {SDLK_PAGEUP, KeyCode::PageUp},
                                                                  {SDLK_PAGEDOWN, KeyCode::PageDown},
                                                                  {SDLK_UP, KeyCode::UpArrow},
                                                                  {SDLK_DOWN, KeyCode::DownArrow},
                                                                  {SDLK_LEFT, KeyCode::LeftArrow},
                                                                  {SDLK_RIGHT, KeyCode::RightArrow},
                                                                  {SDLK_LSHIFT, KeyCode::LeftShift},
                                                                  {SDLK_RSHIFT, KeyCode::RightShift},
                                                                  {SDLK_LCTRL, KeyCode::LeftControl},
                                                                  {SDLK_RCTRL, KeyCode::RightControl},
                                                                  {SDLK_LALT, KeyCode::LeftAlt},
                                                                  {SDLK_RALT, KeyCode::RightAlt},
                                                                  {SDLK_MINUS, KeyCode::Minus},
                                                                  {SDLK_EQUALS, KeyCode::Equals},
                                                                  {SDLK_COMMA, KeyCode::Comma},
                                                                  {SDLK_PERIOD, KeyCode::Period},
                                                                  {SDLK_SLASH, KeyCode::Slash},
                                                                  {SDLK_BACKSLASH, KeyCode::Backslash},
                                                                  {SDLK_SEMICOLON, KeyCode::Semicolon},
                                                                  {SDLK_QUOTE, KeyCode::Quote},
                                                                  {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
                                                                  {SDLK_RIGHTBRACKET, KeyCode::RightBracket},
                                                                  {SDLK_BACKQUOTE, KeyCode::BackQuote},
                                                                  {SDLK_KP_ENTER, KeyCode::KeypadEnter}};
    // Unlisted keys give None, which poll() drops.
    auto it = kMap.find(k);
    return it == kMap.end() ? KeyCode::None : it->second;
}

// The mouse standing in for a device: with the right button held it turns the head (a headset's,
// or a phone's motion, which its gyroscope reports too); on headsets the right controller aims along
// the head and the left button is its trigger; on phones the left button is a finger on the screen.
struct MouseRig {
    // Decides what the left button means and whether a hand is reported at all.
    Window::InputDevices devices = Window::InputDevices::Headset;
    // Degrees. Pitch is kept within 85 either way by the input backend, while yaw runs on without
    // wrapping.
    float yaw = 0, pitch = 0;
    bool trigger = false;
    bool turning = false;
    bool touching = false;
    // Pitch is applied first, about the head's own x axis, then yaw about the vertical. The other
    // order would tilt the horizon once the head is turned and pitched.
    glm::quat view() const {
        return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
               glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
    }
};

// Presents the rig as tracked devices. It reads no SDL events itself, so it shows whatever the
// input backend last stored.
class SdlXRBackend : public XRBackend {
public:
    explicit SdlXRBackend(std::shared_ptr<MouseRig> rig) : rig_(std::move(rig)) {}
    void poll(XRFrame& frame) override {
        frame.hmdPresent = true;
        glm::quat q = rig_->view();
        auto& head = frame.devices[static_cast<int>(XRNode::Head)];
        head.node = XRNode::Head;
        head.connected = head.isTracked = true;
        head.name = "Desktop Head";
        head.rotation = q;
        head.position = {0, 0, 0};
        // A phone has a head pose but no controller, so the right hand's entry is left as it was.
        if (rig_->devices == Window::InputDevices::Phone) return;
        auto& hand = frame.devices[static_cast<int>(XRNode::RightHand)];
        hand.node = XRNode::RightHand;
        hand.connected = hand.isTracked = true;
        hand.name = hand.modelName = "Desktop Mouse Controller";
        hand.rotation = q;
        // The offset turns with the head, so the controller keeps the same place in view wherever
        // the user looks.
        hand.position = q * glm::vec3(0.2f, -0.3f, 0.3f);
        // The trigger is reported both as an analogue value and as a button, so code reading
        // either one sees the click.
        hand.trigger = rig_->trigger ? 1.0f : 0.0f;
        hand.buttons[static_cast<int>(XRButton::Trigger)] = rig_->trigger;
    }

private:
    // Shared with the input backend, so the rig lives until the last of the two is gone.
    std::shared_ptr<MouseRig> rig_;
};

// Turns SDL events into the engine's input state and also drives window size, quitting and frame
// pacing from the same poll. rig_ is null for desktop targets, so each use checks it first.
class SdlInputBackend : public InputBackend {
public:
    SdlInputBackend(Window& window, World& world, std::shared_ptr<MouseRig> rig)
        : window_(window), world_(world), rig_(std::move(rig)) {
        // SDL sends SDL_TEXTINPUT events only while text input is active.
        SDL_StartTextInput();
    }
    void poll(InputState& s) override {
        SDL_Event e;
        Screen& screen = Screen::of(world_);
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                window_.requestClose();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped so that a held key gives a single press. Repeated
                // characters still arrive as text input.
                if (e.key.repeat) break;
                // F11 switches the window here and is still passed on as a key event.
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) window_.toggleFullscreen();
                KeyCode k = keyOf(e.key.keysym.sym);
                if (k != KeyCode::None) s.keyEvents.push_back({k, e.type == SDL_KEYDOWN});
                break;
            }
            case SDL_TEXTINPUT:
                s.text += e.text.text;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // SDL numbers the buttons left 1, middle 2, right 3, while the key codes want
                // left, right, then the rest. Any button other than left or right is reported as
                // Mouse0 + 2.
                int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                s.keyEvents.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b), down});
                // The same button is a finger on a phone and the trigger on a headset, so only one
                // of the two flags is ever set for a rig.
                if (rig_ && b == 0 && phone()) rig_->touching = down;
                if (rig_ && b == 0 && !phone()) rig_->trigger = down;
                if (rig_ && b == 1) rig_->turning = down;
                break;
            }
            case SDL_MOUSEMOTION:
                // SDL's y grows downwards, so it is negated to point up. Deltas are summed because
                // one poll may take several motion events.
                s.mouseDelta += glm::vec2(e.motion.xrel, -e.motion.yrel);
                // 0.2 degrees per unit of motion, so dragging 100 units turns the head by 20.
                // Stopping at 85 keeps the view from tipping over straight up or down.
                if (rig_ && rig_->turning) {
                    rig_->yaw += static_cast<float>(e.motion.xrel) * 0.2f;
                    rig_->pitch =
                        std::clamp(rig_->pitch + static_cast<float>(e.motion.yrel) * 0.2f, -85.0f, 85.0f);
                }
                break;
            case SDL_MOUSEWHEEL:
                s.scrollDelta += glm::vec2(e.wheel.x, e.wheel.y);
                break;
            default:
                break;
            }
        }
        // SDL reports the mouse in window points, which differ from pixels on high-density
        // displays. The size is asked of the window whose context is current on this thread.
        int mx = 0, my = 0, ww = 1, wh = 1;
        SDL_GetMouseState(&mx, &my);
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
        // Window points to drawable pixels, lower-left origin.
        int dw = window_.drawableWidth(), dh = window_.drawableHeight();
        float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f,
              sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
        // With an 800x600 window and a 1600x1200 drawable, the mouse at (100, 50) becomes (200,
        // 1100).
        s.mousePosition = {static_cast<float>(mx) * sx, static_cast<float>(dh) - static_cast<float>(my) * sy};
        s.mousePresent = true;
        // Comes after the mouse position, which doubles as the finger's position. The touch is
        // added on every poll while the button is held, with id 0 throughout.
        if (phone()) {
            if (rig_->touching) s.touches.push_back({0, s.mousePosition});
            s.gyroSupported = true;
            s.gyroAttitude = phoneAttitudeFacing(rig_->view());
        }
        // Keeps the last usable size when the drawable has none, so a zero never reaches the
        // screen's width or height.
        if (dw > 0 && dh > 0) {
            screen.width = dw;
            screen.height = dh;
        }
        // The close flag lives in the window, so a request raised outside this event loop also
        // ends the world.
        if (window_.closeRequested()) world_.requestQuit();
        pace(screen);
    }
    void applyCursor(CursorLockMode mode, bool visible) override {
        // In relative mode SDL hides the cursor and keeps reporting movement even where the
        // pointer would have hit an edge.
        SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

private:
    bool phone() const { return rig_ && rig_->devices == Window::InputDevices::Phone; }

    // Vertical sync as the screen asks; without it, frames no closer than the target frame rate allows.
    void pace(const Screen& screen) {
        // The swap interval is touched only when the count changes. Any count above 0 simply means
        // on, so 2 behaves like 1.
        if (screen.vSyncCount != appliedVsync_) {
            appliedVsync_ = screen.vSyncCount;
            window_.setVsync(appliedVsync_ > 0);
        }
        auto now = std::chrono::steady_clock::now();
        // The cap applies only without vsync, and a target of 0 or less means no limit. A target
        // of 60 gives a period of 16666 microseconds; a poll 10000 after the last one sleeps for
        // the remaining 6666.
        if (appliedVsync_ == 0 && screen.targetFrameRate > 0) {
            auto period = std::chrono::microseconds(1000000 / screen.targetFrameRate);
            if (lastFrame_ && now < *lastFrame_ + period) {
                std::this_thread::sleep_until(*lastFrame_ + period);
                // Records the planned time, not the actual wake-up, so small oversleeps do not add
                // up. A frame that was already late skips this and restarts the schedule from its
                // own time, with no rush to catch up.
                now = *lastFrame_ + period;
            }
        }
        lastFrame_ = now;
    }

    Window& window_;
    World& world_;
    std::shared_ptr<MouseRig> rig_;
    int appliedVsync_ = 1;
    // Empty until the first poll, which therefore never waits.
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
};

} // namespace

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, bool vsync,
                                     std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The UI masks in RendererUi.cpp count their nesting in the stencil buffer, so it must be
    // requested here.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    // The high-DPI flag lets the drawable have more pixels than the window has points, which is
    // why poll() scales the mouse.
    w->impl_->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->impl_->window) {
        error = std::string("SDL window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->impl_->gl = SDL_GL_CreateContext(w->impl_->window);
    // Returning here destroys w, and its destructor closes the window and shuts the subsystems
    // down. The error text is copied before that happens.
    if (!w->impl_->gl) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Creating the context also made it current, which both the swap interval and glGetString
    // need.
    w->setVsync(vsync);
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, which must not be assigned to a string.
    w->renderer_ = r ? r : "";
    return w;
}

// Releases in reverse order of creation: the context before its window, and SDL's subsystems last.
Window::~Window() {
    if (!impl_) return;
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(impl_->window, impl_->gl);
}
void Window::present() {
    SDL_GL_SwapWindow(impl_->window);
}
// Size in pixels, not in window points; use this for viewports and for Screen.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}
int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}
// Adaptive sync, interval -1, shows a late frame at once instead of waiting for the next refresh.
// SDL returns nonzero where it is not supported, and the call then falls through to interval 1.
void Window::setVsync(bool on) {
    // Adaptive first, then plain vsync.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}
void Window::toggleFullscreen() {
    // The desktop flag includes the plain fullscreen bit, so this is true for either kind of
    // fullscreen. The desktop kind keeps the display's current mode.
    bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The headset test comes first, so it wins over the names below. Names match exactly, including
// case, and an unknown id is treated as a desktop.
Window::InputDevices Window::devicesFor(std::string_view platformId) {
    if (isHeadsetPlatformId(platformId)) return InputDevices::Headset;
    if (platformId == "Cardboard" || platformId == "iOS") return InputDevices::Phone;
    return InputDevices::Desktop;
}

// Connects this window to a world. A desktop gets no rig and no XR backend, and a backend set on
// the world's XR devices earlier is left alone.
void Window::attachInput(World& world, InputDevices devices) {
    std::shared_ptr<MouseRig> rig;
    if (devices != InputDevices::Desktop) {
        rig = std::make_shared<MouseRig>();
        rig->devices = devices;
    }
    input(world).setBackend(std::make_unique<SdlInputBackend>(*this, world, rig));
    if (rig) xrDevices(world).setBackend(std::make_unique<SdlXRBackend>(rig));
    // Sets the size now so that code running before the first poll already sees the real one.
    Screen& s = Screen::of(world);
    s.width = drawableWidth();
    s.height = drawableHeight();
}

} // namespace engine::gl
