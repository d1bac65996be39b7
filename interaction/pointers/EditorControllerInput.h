#pragma once
// Values typed in a scene to stand in for a controller: its kind, hand, rotation, motion, touch point
// and the keys that play its buttons and swipes.
#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "interaction/pointers/ControllerEnums.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
template <class T> class TypeBuilder;
}

namespace Veyrig {

class EditorControllerInput : public engine::Component {
public:
    Controller controller = Controller::None;
    Handedness handedness = Handedness::None;
    glm::vec3 controllerRotation{0.0f}; // Euler degrees
    glm::vec3 gyro{0.0f};
    glm::vec3 acceleration{0.0f};
    glm::vec2 touchPos{0.0f};
    engine::KeyCode button1 = engine::KeyCode::Mouse0;
    engine::KeyCode button2 = engine::KeyCode::Mouse1;
    engine::KeyCode button3 = engine::KeyCode::Mouse2;
    engine::KeyCode swipeUp = engine::KeyCode::UpArrow;
    engine::KeyCode swipeDown = engine::KeyCode::DownArrow;
    engine::KeyCode swipeLeft = engine::KeyCode::LeftArrow;
    engine::KeyCode swipeRight = engine::KeyCode::RightArrow;

    glm::quat Orientation() const;
    glm::vec3 Gyro() const { return gyro; }
    glm::vec3 Acceleration() const { return acceleration; }
    // Each axis clamped to -1..1, the touchpad's range.
    glm::vec2 TouchPos() const;

    static void describe(engine::TypeBuilder<EditorControllerInput>& t);
};

} // namespace Veyrig
