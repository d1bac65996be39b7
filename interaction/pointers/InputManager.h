#pragma once
// The input kit's per-scene input manager, for now the queries its diagnostic screen reads. The kit
// has no controller backend: the queries answer neutral values, and the controller in use is a
// scene value.
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
template <class E> struct EnumTraits;
class World;
} // namespace engine

namespace Veyrig {

enum class Controller { None = 0, Touchpad = 1, TouchController = 2 };
enum class Handedness { None = 0, Left = 1, Right = 2 };
enum class InputMethod {
    Button1 = 0,
    Button1Down = 1,
    Button1Up = 2,
    Button2 = 3,
    Button2Down = 4,
    Button2Up = 5,
    Button3 = 6,
    Button3Down = 7,
    Button3Up = 8,
    SwipeUp = 9,
    SwipeDown = 10,
    SwipeLeft = 11,
    SwipeRight = 12,
};

class InputManager : public engine::Component {
public:
    Controller currentController = Controller::None;
    Handedness currentHand = Handedness::None;

    // The single manager of the world, or null.
    static InputManager* Instance(engine::World& world);
    static Controller CurrentController(engine::World& world);
    static Handedness CurrentHand(engine::World& world);
    static bool isUsingController(engine::World& world) {
        return CurrentController(world) == Controller::TouchController;
    }
    static glm::quat Orientation() { return glm::quat(1, 0, 0, 0); }
    static glm::vec3 Gyro() { return glm::vec3(0.0f); }
    static glm::vec3 Acceleration() { return glm::vec3(0.0f); }
    static glm::vec2 TouchPos() { return glm::vec2(0.0f); }
    static bool GetInput(InputMethod) { return false; }

    static void describe(engine::TypeBuilder<InputManager>& t);

protected:
    void awake() override;
};

} // namespace Veyrig

template <> struct engine::EnumTraits<Veyrig::Controller> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Veyrig::Controller>>& names();
};
template <> struct engine::EnumTraits<Veyrig::Handedness> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Veyrig::Handedness>>& names();
};
template <> struct engine::EnumTraits<Veyrig::InputMethod> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Veyrig::InputMethod>>& names();
};
