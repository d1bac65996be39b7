#pragma once
// Keyboard, mouse, touches and gyroscope of one world, read from a backend once per frame. Edges
// follow the frame: a press seen in frame N's input pass reads as "down" until the next frame's
// input pass, a release as "up" likewise; "held" lasts while the key is down.
#include "engine/core/World.h"

#include <array>
#include <bitset>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

enum class KeyCode : int {
    None = 0,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    Backslash,
    Semicolon,
    Quote,
    LeftBracket,
    RightBracket,
    BackQuote,
    KeypadEnter,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};
constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// "space", "left shift", "a", "0", "mouse 0"; None for an unknown name.
KeyCode keyFromName(std::string_view name);
const char* keyName(KeyCode key);

template <class E> struct EnumTraits;
// Key codes in scene data by those names, or by number.
template <> struct EnumTraits<KeyCode> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, KeyCode>>& names();
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger as the backend reports it: down now, at this position.
struct TouchPoint {
    int fingerId = 0;
    glm::vec2 position{0.0f};
};

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class CursorLockMode { None, Locked, Confined };

struct KeyChange {
    KeyCode key = KeyCode::None;
    bool down = false;
};

// What a backend reports each frame. Positions are pixels with a lower-left origin.
struct InputState {
    std::vector<KeyChange> keyEvents; // in order since the last poll (mouse buttons are Mouse0..2)
    glm::vec2 mousePosition{0.0f};
    glm::vec2 mouseDelta{0.0f};  // moved since the last poll
    glm::vec2 scrollDelta{0.0f}; // since the last poll
    bool mousePresent = true;
    std::vector<TouchPoint> touches; // fingers down now
    bool gyroSupported = false;
    glm::quat gyroAttitude{1, 0, 0, 0};
    glm::vec3 gyroRotationRate{0.0f};
    std::string text; // characters typed since the last poll
};

// Where input comes from: a window system's devices, or the scripted backend (tests, the scripted
// trainee). Several backends feed one Input, as several devices would.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends events and sets the current state; per-poll fields arrive cleared.
    virtual void poll(InputState& state) = 0;
    virtual void applyCursor(CursorLockMode, bool /*visible*/) {}
};

// Injects input: what it is told now shows in the next frame's input pass.
class ScriptedInputBackend : public InputBackend {
public:
    void setKey(KeyCode key, bool down);
    bool isKeyDown(KeyCode key) const { return held_[static_cast<int>(key)]; }
    void setMouseButton(int button, bool down);
    void setMousePosition(const glm::vec2& p);
    void moveMouse(const glm::vec2& delta); // motion without moving the pointer (a locked cursor)
    void addScroll(const glm::vec2& s) { scroll_ += s; }
    void setTouches(std::vector<TouchPoint> t) { touches_ = std::move(t); }
    void setGyro(const glm::quat& attitude, const glm::vec3& rotationRate = glm::vec3(0.0f));
    void typeText(std::string_view s) { text_ += s; }
    const std::vector<TouchPoint>& touches() const { return touches_; }
    glm::vec2 mousePosition() const { return position_; }

    void poll(InputState& state) override;

private:
    std::vector<KeyChange> events_;
    std::bitset<kKeyCount> held_;
    glm::vec2 position_{0.0f}, delta_{0.0f}, scroll_{0.0f};
    bool positionSet_ = false;
    std::vector<TouchPoint> touches_;
    bool gyroSupported_ = false;
    glm::quat gyro_{1, 0, 0, 0};
    glm::vec3 gyroRate_{0.0f};
    std::string text_;
};

// The attitude a phone reports while its view faces that way. Attitudes are in the sensor frame that
// the phone views turn into a camera rotation as Euler (90, 180, 0) * attitude * Euler (0, 0, 180).
glm::quat phoneAttitudeFacing(const glm::quat& view);

// An enabled gyroscope on a machine without one reports a phone held upright, facing forward.
struct Gyroscope {
    bool enabled = false;
    bool supported = false;
    glm::quat attitude{1, 0, 0, 0};
    glm::vec3 rotationRate{0.0f};
};

// A named axis or button: keys for the two directions, or a mouse axis.
struct InputAxis {
    enum class Kind { Keys, MouseX, MouseY, MouseScroll };
    std::string name;
    Kind kind = Kind::Keys;
    KeyCode negative = KeyCode::None, positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None, altPositive = KeyCode::None;
    float gravity = 3.0f;     // units per second back to 0
    float sensitivity = 3.0f; // units per second towards the target (keys) or scale (mouse)
    bool snap = true;         // reversing jumps through 0
};

class Input : public WorldService {
public:
    explicit Input(World& world);

    // Replaces every backend with this one (the scripted backend when null).
    void setBackend(std::unique_ptr<InputBackend> backend);
    // One more backend, polled after those already there.
    void addBackend(std::unique_ptr<InputBackend> backend);
    // The scripted backend when one is attached.
    ScriptedInputBackend* scripted();

    bool getKey(KeyCode key) const { return held_[idx(key)]; }
    bool getKeyDown(KeyCode key) const { return down_[idx(key)]; }
    bool getKeyUp(KeyCode key) const { return up_[idx(key)]; }
    // By name; an unknown name logs an error and reads false.
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    bool anyKey() const { return held_.any(); }
    bool anyKeyDown() const { return down_.any(); }
    const std::string& inputString() const { return text_; }

    glm::vec3 mousePosition() const { return {mousePosition_, 0.0f}; }
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    glm::vec2 mouseScrollDelta() const { return scroll_; }
    bool mousePresent() const { return mousePresent_; }

    // Axes and buttons by name ("Horizontal", "Mouse X", "Fire1"); unknown names log an error.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    void addAxis(InputAxis axis);
    void resetInputAxes();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool touchSupported = true;
    bool multiTouchEnabled = true;

    Gyroscope& gyro() { return gyro_; }
    const Gyroscope& gyro() const { return gyro_; }

    CursorLockMode cursorLockState() const { return lock_; }
    void setCursorLockState(CursorLockMode m);
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v);

    void onInput(World& world) override;

private:
    static int idx(KeyCode k) { return static_cast<int>(k); }
    struct AxisState {
        InputAxis def;
        float value = 0.0f;
    };
    float rawOf(const InputAxis& a) const;
    const std::vector<AxisState*>* find(std::string_view name) const;
    KeyCode named(std::string_view name) const;

    // A backend and what it reported at its last poll.
    struct Source {
        std::unique_ptr<InputBackend> backend;
        InputState state;
    };
    void poll();

    World& world_;
    std::vector<Source> sources_;
    std::size_t pointerOwner_ = 0; // the backend whose pointer moved last: its position is the mouse's
    InputState state_;             // this frame's merge of every backend
    std::bitset<kKeyCount> held_, down_, up_;
    glm::vec2 mousePosition_{0.0f}, mouseDelta_{0.0f}, scroll_{0.0f};
    bool mousePresent_ = true;
    std::string text_;
    std::vector<Touch> touches_;
    Gyroscope gyro_;
    CursorLockMode lock_ = CursorLockMode::None;
    bool cursorVisible_ = true;
    std::vector<std::unique_ptr<AxisState>> axes_;
    std::unordered_map<std::string, std::vector<AxisState*>> byName_;
};

// The world's input service, made on first use (with the scripted backend).
Input& input(World& world);

} // namespace engine
