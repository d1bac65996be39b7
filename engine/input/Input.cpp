/*
 * Turns the reports of several input backends into per-frame key edges, axis values, touch phases
 * and gyroscope readings. Once per frame onInput calls poll, which lets each backend fill its own
 * state and merges those into state_; onInput then derives held_, down_, up_, touches_ and the
 * axis values, in that order because the axes read held_ and the mouse deltas. The query methods
 * read these results, so what a script injects shows after the next onInput. One key name table
 * serves lookups in both directions and the names used in scene data.
 */
#include "engine/input/Input.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct KeyNameEntry {
    KeyCode key;
    const char* name;
};

// The table is built on the first call and shared from then on. Lookups scan it in order, and
// KeyCode::None is left out so that a failed search can stand for it.
const std::vector<KeyNameEntry>& keyNames() {
    static const std::vector<KeyNameEntry> names = [] {
        std::vector<KeyNameEntry> n{
            {KeyCode::Backspace, "backspace"},
            {KeyCode::Tab, "tab"},
            {KeyCode::Return, "return"},
            {KeyCode::Escape, "escape"},
            {KeyCode::Space, "space"},
            {KeyCode::Delete, "delete"},
            {KeyCode::Insert, "insert"},
            {KeyCode::Home, "home"},
            {KeyCode::End, "end"},
            {KeyCode::PageUp, "page up"},
            {KeyCode::PageDown, "page down"},
            {KeyCode::UpArrow, "up"},
            {KeyCode::DownArrow, "down"},
            {KeyCode::LeftArrow, "left"},
            {KeyCode::RightArrow, "right"},
            {KeyCode::LeftShift, "left shift"},
            {KeyCode::RightShift, "right shift"},
            {KeyCode::LeftControl, "left ctrl"},
            {KeyCode::RightControl, "right ctrl"},
            {KeyCode::LeftAlt, "left alt"},
            {KeyCode::RightAlt, "right alt"},
            {KeyCode::Minus, "-"},
            {KeyCode::Equals, "="},
            {KeyCode::Comma, ","},
            {KeyCode::Period, "."},
            {KeyCode::Slash, "/"},
            {KeyCode::Backslash, "\\"},
            {KeyCode::Semicolon, ";"},
            {KeyCode::Quote, "'"},
            {KeyCode::LeftBracket, "["},
            {KeyCode::RightBracket, "]"},
            {KeyCode::BackQuote, "`"},
            {KeyCode::KeypadEnter, "enter"},
            {KeyCode::Mouse0, "mouse 0"},
            {KeyCode::Mouse1, "mouse 1"},
            {KeyCode::Mouse2, "mouse 2"},
        };
        static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        static const char* fkeys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                      "f7", "f8", "f9", "f10", "f11", "f12"};
        // These loops count up from the first code of a run, so A to Z, Alpha0 to Alpha9 and F1 to
        // F12 must stay contiguous and in order in KeyCode: A + 3 has to be D to match letters[3].
        for (int i = 0; i < 26; ++i)
            n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), letters[i]});
        for (int i = 0; i < 10; ++i)
            n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), digits[i]});
        for (int i = 0; i < 12; ++i)
            n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), fkeys[i]});
        return n;
    }();
    return names;
}

float moveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

} // namespace

// The match is exact, including case and spaces, so "Space" gives None while "space" is found.
KeyCode keyFromName(std::string_view name) {
    for (auto& e : keyNames())
        if (name == e.name) return e.key;
    return KeyCode::None;
}

const char* keyName(KeyCode key) {
    for (auto& e : keyNames())
        if (e.key == key) return e.name;
    return "none";
}

// Puts "none" in front of the shared table, so an unset key also has a name here.
const std::vector<std::pair<const char*, KeyCode>>& EnumTraits<KeyCode>::names() {
    static const std::vector<std::pair<const char*, KeyCode>> names = [] {
        std::vector<std::pair<const char*, KeyCode>> n{{"none", KeyCode::None}};
        for (auto& e : keyNames())
            n.emplace_back(e.name, e.key);
        return n;
    }();
    return names;
}

void ScriptedInputBackend::setKey(KeyCode key, bool down) {
    int i = static_cast<int>(key);
    // Setting a key to the state it already has queues nothing, so repeated calls make one event.
    // None and codes past the end are dropped before held_ is indexed.
    if (key == KeyCode::None || i >= kKeyCount || held_[i] == down) return;
    held_[i] = down;
    events_.push_back({key, down});
}

void ScriptedInputBackend::setMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    setKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
}

// Moves add up until the next poll, measured from the last position set here, which starts at (0,
// 0). Placing the pointer at (100, 50) and then (110, 50) before one poll reports a delta of (110,
// 50) and the position (110, 50).
void ScriptedInputBackend::setMousePosition(const glm::vec2& p) {
    delta_ += p - position_;
    position_ = p;
    positionSet_ = true;
}

void ScriptedInputBackend::moveMouse(const glm::vec2& delta) {
    delta_ += delta;
}

void ScriptedInputBackend::setGyro(const glm::quat& attitude, const glm::vec3& rotationRate) {
    // Once set, the gyroscope stays reported as supported, with these values repeated at each poll
    // until they are replaced.
    gyroSupported_ = true;
    gyro_ = attitude;
    gyroRate_ = rotationRate;
}

// Events, motion, scroll and text are handed over once and then emptied. Touches and the gyroscope
// are lasting state: they are copied at each poll and stay until the script changes them.
void ScriptedInputBackend::poll(InputState& state) {
    state.keyEvents.insert(state.keyEvents.end(), events_.begin(), events_.end());
    events_.clear();
    // Until the script places it, the pointer is left where another backend has it.
    if (positionSet_) state.mousePosition = position_;
    state.mouseDelta += delta_;
    state.scrollDelta += scroll_;
    delta_ = scroll_ = glm::vec2(0.0f);
    state.touches = touches_;
    state.gyroSupported = gyroSupported_;
    state.gyroAttitude = gyro_;
    state.gyroRotationRate = gyroRate_;
    state.text += text_;
    text_.clear();
}

Input::Input(World& world) : world_(world) {
    addBackend(std::make_unique<ScriptedInputBackend>());
    using K = KeyCode;
    using Kind = InputAxis::Kind;
    // Key axes keep InputAxis's default rate of 3 units per second, so a held key takes about a
    // third of a second to go from 0 to 1.
    auto keys = [](std::string name, K neg, K pos, K altNeg, K altPos) {
        InputAxis a;
        a.name = std::move(name);
        a.negative = neg;
        a.positive = pos;
        a.altNegative = altNeg;
        a.altPositive = altPos;
        return a;
    };
    // The rate of 1000 makes a button axis jump in practice: at 60 frames per second one step is
    // about 16.7, far more than the distance from 0 to 1.
    auto button = [](std::string name, K pos, K alt) {
        InputAxis a;
        a.name = std::move(name);
        a.positive = pos;
        a.altPositive = alt;
        a.gravity = 1000.0f;
        a.sensitivity = 1000.0f;
        return a;
    };
    // For mouse axes the sensitivity is a plain scale: a move of 20 pixels reads as 2.0.
    auto mouse = [](std::string name, Kind kind) {
        InputAxis a;
        a.name = std::move(name);
        a.kind = kind;
        a.sensitivity = 0.1f;
        return a;
    };
    addAxis(keys("Horizontal", K::LeftArrow, K::RightArrow, K::A, K::D));
    addAxis(keys("Vertical", K::DownArrow, K::UpArrow, K::S, K::W));
    addAxis(button("Fire1", K::LeftControl, K::Mouse0));
    addAxis(button("Fire2", K::LeftAlt, K::Mouse1));
    addAxis(button("Fire3", K::LeftShift, K::Mouse2));
    addAxis(button("Jump", K::Space, K::None));
    // Two axes share this name on purpose of having three keys, as one axis holds just two
    // positive ones. Lookups by name go through both.
    addAxis(button("Submit", K::Return, K::Space));
    addAxis(button("Submit", K::KeypadEnter, K::None));
    addAxis(button("Cancel", K::Escape, K::None));
    addAxis(mouse("Mouse X", Kind::MouseX));
    addAxis(mouse("Mouse Y", Kind::MouseY));
    addAxis(mouse("Mouse ScrollWheel", Kind::MouseScroll));
}

// Solves toCamera * attitude * roll = view for the attitude. Quaternion products do not commute,
// so each inverse has to stay on its own side of view.
glm::quat phoneAttitudeFacing(const glm::quat& view) {
    static const glm::quat toCamera = quatFromEuler({90, 180, 0});
    static const glm::quat roll = quatFromEuler({0, 0, 180});
    return glm::inverse(toCamera) * view * glm::inverse(roll);
}

Input& input(World& world) {
    if (auto* i = world.service<Input>()) return *i;
    return world.setService(std::make_unique<Input>(world));
}

void Input::setBackend(std::unique_ptr<InputBackend> backend) {
    if (!backend) backend = std::make_unique<ScriptedInputBackend>();
    sources_.clear();
    // The owner is an index into sources_, so it has to go back to 0 when the list is replaced.
    pointerOwner_ = 0;
    addBackend(std::move(backend));
}

void Input::addBackend(std::unique_ptr<InputBackend> backend) {
    if (!backend) return;
    // A backend that joins late is given the current cursor mode at once, since the setters reach
    // just the backends attached when they are called.
    backend->applyCursor(lock_, cursorVisible_);
    Source s;
    s.backend = std::move(backend);
    // Until it reports a move, a new backend's pointer stands where the mouse is.
    s.state.mousePosition = mousePosition_;
    sources_.push_back(std::move(s));
}

ScriptedInputBackend* Input::scripted() {
    for (auto& s : sources_)
        if (auto* b = dynamic_cast<ScriptedInputBackend*>(s.backend.get())) return b;
    return nullptr;
}

// Adding a name that exists does not replace the earlier axis; both stay and are combined on
// lookup. byName_ holds raw pointers into axes_, which stay valid as the vector grows because each
// AxisState is allocated on its own. The name entry must be made before s is moved away.
void Input::addAxis(InputAxis axis) {
    auto s = std::make_unique<AxisState>();
    s->def = std::move(axis);
    byName_[s->def.name].push_back(s.get());
    axes_.push_back(std::move(s));
}

// Clears the smoothed values but not held_, so an axis whose key is still down starts climbing
// from 0 again at the next onInput, and getAxisRaw is unaffected.
void Input::resetInputAxes() {
    for (auto& a : axes_)
        a->value = 0.0f;
}

void Input::setCursorLockState(CursorLockMode m) {
    lock_ = m;
    for (auto& s : sources_)
        s.backend->applyCursor(lock_, cursorVisible_);
}

void Input::setCursorVisible(bool v) {
    cursorVisible_ = v;
    for (auto& s : sources_)
        s.backend->applyCursor(lock_, cursorVisible_);
}

// Each source keeps its own InputState between frames, which is what lets a pointer move be
// noticed by comparison. Event lists and deltas are cleared before the backend runs; touches and
// gyroscope fields are not, so a backend has to overwrite them.
void Input::poll() {
    state_.keyEvents.clear();
    state_.mouseDelta = state_.scrollDelta = glm::vec2(0.0f);
    state_.text.clear();
    state_.touches.clear();
    state_.gyroSupported = false;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        InputState& s = sources_[i].state;
        const glm::vec2 before = s.mousePosition;
        s.keyEvents.clear();
        s.mouseDelta = s.scrollDelta = glm::vec2(0.0f);
        s.text.clear();
        sources_[i].backend->poll(s);
        // Keys, motion, text and fingers add up; the pointer stands where the backend that moved it
        // last put it, so a script's mouse and a real one don't fight over every frame.
        if (s.mousePosition != before) pointerOwner_ = i;
        state_.keyEvents.insert(state_.keyEvents.end(), s.keyEvents.begin(), s.keyEvents.end());
        state_.mouseDelta += s.mouseDelta;
        state_.scrollDelta += s.scrollDelta;
        state_.text += s.text;
        state_.touches.insert(state_.touches.end(), s.touches.begin(), s.touches.end());
        // Attitudes cannot be added up, so the first backend in the list that has a gyroscope
        // supplies it.
        if (s.gyroSupported && !state_.gyroSupported) {
            state_.gyroSupported = true;
            state_.gyroAttitude = s.gyroAttitude;
            state_.gyroRotationRate = s.gyroRotationRate;
        }
    }
    if (pointerOwner_ < sources_.size()) {
        state_.mousePosition = sources_[pointerOwner_].state.mousePosition;
        state_.mousePresent = sources_[pointerOwner_].state.mousePresent;
    }
}

void Input::onInput(World& world) {
    down_.reset();
    up_.reset();
    poll();

    // Events are replayed in order, with held_ updated after each, so a tap that starts and ends
    // between two frames is not lost: down then up sets both down_ and up_ and leaves held_ false.
    // A second "down" for a held key makes no new edge.
    for (const KeyChange& e : state_.keyEvents) {
        int i = idx(e.key);
        if (e.key == KeyCode::None || i >= kKeyCount) continue;
        if (e.down && !held_[i]) down_[i] = true;
        if (!e.down && held_[i]) up_[i] = true;
        held_[i] = e.down;
    }
    mousePosition_ = state_.mousePosition;
    mouseDelta_ = state_.mouseDelta;
    scroll_ = state_.scrollDelta;
    mousePresent_ = state_.mousePresent;
    text_ = state_.text;

    // Phases come from comparing this frame's fingers with the last frame's.
    std::vector<Touch> next;
    for (const TouchPoint& p : state_.touches) {
        Touch t;
        t.fingerId = p.fingerId;
        t.position = p.position;
        // A finger that ended last frame is not matched, so an id that is used again starts a new
        // touch with Began and no delta.
        auto prev = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& o) {
            return o.fingerId == p.fingerId && o.phase != TouchPhase::Ended &&
                   o.phase != TouchPhase::Canceled;
        });
        if (prev == touches_.end()) {
            t.phase = TouchPhase::Began;
        } else {
            t.deltaPosition = p.position - prev->position;
            t.phase = t.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
            t.tapCount = prev->tapCount;
        }
        next.push_back(t);
    }
    // A finger that has gone from the reports is kept for one more frame as Ended, at its last
    // position. The frame after, the check on its phase drops it. For finger 3 seen in frames 1
    // and 2 at one spot, the phases are Began, Stationary, Ended, then nothing.
    for (const Touch& o : touches_) {
        if (o.phase == TouchPhase::Ended || o.phase == TouchPhase::Canceled) continue;
        bool still =
            std::any_of(next.begin(), next.end(), [&](const Touch& t) { return t.fingerId == o.fingerId; });
        if (still) continue;
        Touch ended = o;
        ended.phase = TouchPhase::Ended;
        ended.deltaPosition = glm::vec2(0.0f);
        next.push_back(ended);
    }
    touches_ = std::move(next);

    // Support is refreshed even while the gyroscope is disabled, so it can be asked about before
    // enabling. Attitude and rate keep their last values while disabled.
    gyro_.supported = state_.gyroSupported;
    if (gyro_.enabled && gyro_.supported) {
        gyro_.attitude = state_.gyroAttitude;
        gyro_.rotationRate = state_.gyroRotationRate;
    } else if (gyro_.enabled) {
        gyro_.attitude = phoneAttitudeFacing(glm::quat(1, 0, 0, 0));
        gyro_.rotationRate = glm::vec3(0.0f);
    }

    float dt = world.time().unscaledDeltaTime();
    for (auto& a : axes_) {
        // Mouse axes take this frame's motion directly; smoothing would carry motion over into
        // later frames.
        if (a->def.kind != InputAxis::Kind::Keys) {
            a->value = rawOf(a->def);
            continue;
        }
        float target = rawOf(a->def);
        // With snap, a value of 0.6 whose target turns to -1 restarts at 0, so at sensitivity 3
        // and dt 0.1 it becomes -0.3; without snap it would be 0.3. A target of 0 does not snap
        // but falls back at the gravity rate.
        if (a->def.snap && target != 0 && a->value != 0 && (target > 0) != (a->value > 0)) a->value = 0;
        a->value = target != 0 ? moveTowards(a->value, target, a->def.sensitivity * dt)
                               : moveTowards(a->value, 0.0f, a->def.gravity * dt);
    }
}

// Key axes give -1, 0 or 1: the main and alternative key of one direction count once, and opposite
// directions cancel to 0. This reads held_, so a tap that ends within one frame does not move an
// axis, though getButtonDown sees it.
float Input::rawOf(const InputAxis& a) const {
    switch (a.kind) {
    case InputAxis::Kind::MouseX:
        return mouseDelta_.x * a.sensitivity;
    case InputAxis::Kind::MouseY:
        return mouseDelta_.y * a.sensitivity;
    case InputAxis::Kind::MouseScroll:
        return scroll_.y * a.sensitivity;
    case InputAxis::Kind::Keys:
        break;
    }
    auto on = [&](KeyCode k) { return k != KeyCode::None && held_[idx(k)]; };
    float v = 0;
    if (on(a.positive) || on(a.altPositive)) v += 1;
    if (on(a.negative) || on(a.altNegative)) v -= 1;
    return v;
}

// An unknown name logs an error on each call, so asking every frame fills the log every frame.
// Callers must handle nullptr; they return 0 or false.
const std::vector<Input::AxisState*>* Input::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) {
        world_.log().error("Input Axis " + std::string(name) + " is not setup.");
        return nullptr;
    }
    return &it->second;
}

float Input::getAxis(std::string_view name) const {
    auto* list = find(name);
    float best = 0;
    if (list)
        for (auto* a : *list)
            if (std::fabs(a->value) > std::fabs(best)) best = a->value;
    return best;
}

// Works from the held keys and mouse deltas without the ramp, so a key axis reads 1 in the very
// frame its key goes down.
float Input::getAxisRaw(std::string_view name) const {
    auto* list = find(name);
    float best = 0;
    if (list)
        for (auto* a : *list) {
            float v = rawOf(a->def);
            if (std::fabs(v) > std::fabs(best)) best = v;
        }
    return best;
}

// Keys of the negative direction count too, so "Horizontal" reads as pressed while the left arrow
// is held. Mouse axes have no keys by default and read false.
bool Input::getButton(std::string_view name) const {
    auto* list = find(name);
    if (list)
        for (auto* a : *list)
            for (KeyCode k : {a->def.positive, a->def.altPositive, a->def.negative, a->def.altNegative})
                if (k != KeyCode::None && getKey(k)) return true;
    return false;
}

bool Input::getButtonDown(std::string_view name) const {
    auto* list = find(name);
    if (list)
        for (auto* a : *list)
            for (KeyCode k : {a->def.positive, a->def.altPositive, a->def.negative, a->def.altNegative})
                if (k != KeyCode::None && getKeyDown(k)) return true;
    return false;
}

// Works per key, not per button: releasing one key of a name reports "up" even while another of
// its keys is still held.
bool Input::getButtonUp(std::string_view name) const {
    auto* list = find(name);
    if (list)
        for (auto* a : *list)
            for (KeyCode k : {a->def.positive, a->def.altPositive, a->def.negative, a->def.altNegative})
                if (k != KeyCode::None && getKeyUp(k)) return true;
    return false;
}

// "none" is reported as unknown too, because it gives the same result as a failed lookup.
KeyCode Input::named(std::string_view name) const {
    KeyCode k = keyFromName(name);
    if (k == KeyCode::None) world_.log().error("Input Key named: " + std::string(name) + " is unknown");
    return k;
}

bool Input::getKey(std::string_view name) const {
    KeyCode k = named(name);
    return k != KeyCode::None && getKey(k);
}
bool Input::getKeyDown(std::string_view name) const {
    KeyCode k = named(name);
    return k != KeyCode::None && getKeyDown(k);
}
bool Input::getKeyUp(std::string_view name) const {
    KeyCode k = named(name);
    return k != KeyCode::None && getKeyUp(k);
}

// Relies on Mouse0 to Mouse2 being consecutive. The callers check the range first, since 3 would
// give KeyCode::Count, one past the last bit of the key sets.
static KeyCode mouseKey(int b) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
}

bool Input::getMouseButton(int b) const {
    return b >= 0 && b <= 2 && getKey(mouseKey(b));
}
bool Input::getMouseButtonDown(int b) const {
    return b >= 0 && b <= 2 && getKeyDown(mouseKey(b));
}
bool Input::getMouseButtonUp(int b) const {
    return b >= 0 && b <= 2 && getKeyUp(mouseKey(b));
}

} // namespace engine
