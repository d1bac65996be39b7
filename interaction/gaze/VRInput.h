#pragma once
// The input source of gaze scenes: fire down/up, click and double-click, swipes and cancel.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {
template <class T> class TypeBuilder;
} // namespace engine

class VRInput : public engine::Component {
public:
    enum class SwipeDirection { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

    engine::CallbackList<SwipeDirection> OnSwipe;
    engine::CallbackList<> OnClick;
    engine::CallbackList<> OnDown;
    engine::CallbackList<> OnUp;
    engine::CallbackList<> OnDoubleClick;
    engine::CallbackList<> OnCancel;
    float m_DoubleClickTime = 0.3f;
    float m_SwipeWidth = 0.3f;

    float DoubleClickTime() const { return m_DoubleClickTime; }

    // Swipe from a press and a release position; NONE when they are equal.
    static SwipeDirection DetectSwipe(glm::vec2 down, glm::vec2 up, float swipeWidth);

    static void describe(engine::TypeBuilder<VRInput>& t);

protected:
    void update() override;

private:
    SwipeDirection DetectKeyboardEmulatedSwipe();
    glm::vec2 PointerPosition() const;

    glm::vec2 m_MouseDownPosition{0.0f};
    glm::vec2 m_MouseUpPosition{0.0f};
    // Far in the past, so the first release is a click.
    float m_LastMouseUpTime = -1.0e6f;
    float m_LastHorizontalValue = 0.0f;
    float m_LastVerticalValue = 0.0f;
};

namespace engine {
template <class E> struct EnumTraits;
template <> struct EnumTraits<VRInput::SwipeDirection> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, VRInput::SwipeDirection>>& names();
};
} // namespace engine
