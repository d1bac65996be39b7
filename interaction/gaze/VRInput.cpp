/*
 * Polls the fire button, the axes and cancel each frame and turns them into events. A press stores
 * the pointer position, and the release is compared with it to find a swipe; when there is none, a
 * fresh push on the axes is taken instead. Within a frame the order is down, swipe, up, click or
 * double-click, then cancel.
 */
#include "interaction/gaze/VRInput.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <cmath>

namespace {
// The fire input: the mouse button or Ctrl ("Fire1"), or a touch, whichever the device has.
constexpr const char* kFire = "Fire1";
} // namespace

const std::vector<std::pair<const char*, VRInput::SwipeDirection>>&
engine::EnumTraits<VRInput::SwipeDirection>::names() {
    using S = VRInput::SwipeDirection;
    static const std::vector<std::pair<const char*, S>> n{
        {"NONE", S::NONE}, {"UP", S::UP}, {"DOWN", S::DOWN}, {"LEFT", S::LEFT}, {"RIGHT", S::RIGHT}};
    return n;
}

glm::vec2 VRInput::PointerPosition() const {
    auto& in = engine::input(world());
    if (in.touchCount() > 0) return in.getTouch(0).position;
    return glm::vec2(in.mousePosition());
}

void VRInput::update() {
    auto& in = engine::input(world());
    SwipeDirection swipe = SwipeDirection::NONE;
    bool down = in.getButtonDown(kFire);
    bool up = in.getButtonUp(kFire);
    if (down) {
        m_MouseDownPosition = PointerPosition();
        OnDown.invoke();
    }
    if (up) {
        m_MouseUpPosition = PointerPosition();
        swipe = DetectSwipe(m_MouseDownPosition, m_MouseUpPosition, m_SwipeWidth);
    }
    if (swipe == SwipeDirection::NONE) swipe = DetectKeyboardEmulatedSwipe();
    // Raised every frame, with NONE when nothing was detected, so listeners must filter.
    OnSwipe.invoke(swipe);
    if (up) {
        OnUp.invoke();
        float now = world().time().time();
        // With 0.3 s, releases at 10.0, 10.2 and 10.4 give a click and then two double-clicks; a
        // double-click takes the place of that release's click.
        if (now - m_LastMouseUpTime < m_DoubleClickTime)
            OnDoubleClick.invoke();
        else
            OnClick.invoke();
        m_LastMouseUpTime = now;
    }
    if (in.getButtonDown("Cancel")) OnCancel.invoke();
}

VRInput::SwipeDirection VRInput::DetectSwipe(glm::vec2 down, glm::vec2 up, float w) {
    glm::vec2 d = up - down;
    // Normalizing a zero vector would divide by zero.
    if (d.x == 0.0f && d.y == 0.0f) return SwipeDirection::NONE;
    glm::vec2 v = glm::normalize(d);
    // With w at 0.3, a drag of (10, 50) normalizes to about (0.20, 0.98) and is UP, while (50, 50)
    // gives 0.71 on both axes and is NONE. Only direction counts, not length.
    if (v.y > 0 && std::fabs(v.x) < w) return SwipeDirection::UP;
    if (v.y < 0 && std::fabs(v.x) < w) return SwipeDirection::DOWN;
    if (v.x > 0 && std::fabs(v.y) < w) return SwipeDirection::RIGHT;
    if (v.x < 0 && std::fabs(v.y) < w) return SwipeDirection::LEFT;
    return SwipeDirection::NONE;
}

VRInput::SwipeDirection VRInput::DetectKeyboardEmulatedSwipe() {
    auto& in = engine::input(world());
    float h = in.getAxis("Horizontal");
    float v = in.getAxis("Vertical");
    float lastH = m_LastHorizontalValue;
    float lastV = m_LastVerticalValue;
    // Stored before any return, so the next call compares with this sample. The previous value
    // must be exactly 0: samples 0, 0.1, 0.5 give one swipe, at 0.1, and a held key does not
    // repeat.
    m_LastHorizontalValue = h;
    m_LastVerticalValue = v;
    if (v > 0 && lastV == 0.0f) return SwipeDirection::UP;
    if (v < 0 && lastV == 0.0f) return SwipeDirection::DOWN;
    if (h > 0 && lastH == 0.0f) return SwipeDirection::RIGHT;
    if (h < 0 && lastH == 0.0f) return SwipeDirection::LEFT;
    return SwipeDirection::NONE;
}

void VRInput::describe(engine::TypeBuilder<VRInput>& t) {
    t.base<engine::Component>();
    t.field("m_DoubleClickTime", &VRInput::m_DoubleClickTime);
    t.field("m_SwipeWidth", &VRInput::m_SwipeWidth);
}
