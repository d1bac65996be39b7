#pragma once
// The input kit's scene-wide input manager: the clock of the controller components (one event every
// physics step, one after every frame's late updates) and the class-wide controller queries. It has
// no controller backend: the queries answer neutral values, and the controller and hand in use are
// scene values. A scene may switch the head-gaze selection off while a hand controller is in use.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "interaction/pointers/ControllerEnums.h"
#include "interaction/pointers/DaydreamControllerVisualData.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace engine {
class SceneObject;
class World;
template <class T> class TypeBuilder;
} // namespace engine

namespace Veyrig {

struct ControlScheme;
class EditorControllerInput;

// Where a controller backend would answer the manager's queries. The system has none; tests install
// one to feed orientations and motion through the manager's own queries.
class ControllerSource {
public:
    virtual ~ControllerSource() = default;
    virtual glm::quat Orientation() = 0;
    virtual glm::vec3 Gyro() = 0;
    virtual glm::vec3 Acceleration() = 0;
    virtual glm::vec2 TouchPos() = 0;
    virtual bool GetInput(InputMethod method) = 0;
    virtual DaydreamControllerVisualData GetDaydreamControllerVisualData() = 0;
};

class InputManager : public engine::Component {
public:
    static constexpr int checkRate = 750;

    engine::Ref<engine::SceneObject> MainCam;
    std::shared_ptr<Veyrig::ControlScheme> controlScheme;
    Veyrig::Controller currentController = Veyrig::Controller::None;
    Veyrig::Handedness currentHand = Veyrig::Handedness::None;
    Veyrig::ControllerBatteryLevel controllerBatteryLevel = Veyrig::ControllerBatteryLevel::Unknown;
    engine::Ref<engine::SceneObject> gearVRController;
    engine::Ref<engine::SceneObject> daydreamController;
    engine::Ref<Veyrig::EditorControllerInput> editorControllerInput;
    // Calls of ControllerCheck since the last check; starting at the rate, the first call checks.
    int checkCounter = checkRate;

    // Class-wide; without a manager they answer no controller, no hand, an unknown battery, no
    // scheme and the neutral pose, motion and input.
    static InputManager* Instance(engine::World& world);
    static engine::CallbackList<>& OnControllerInputUpdated(engine::World& world);
    static engine::CallbackList<>& OnPostControllerInputUpdated(engine::World& world);
    static std::shared_ptr<Veyrig::ControlScheme> ControlScheme(engine::World& world);
    static Veyrig::Controller CurrentController(engine::World& world);
    static Veyrig::Handedness CurrentHand(engine::World& world);
    static Veyrig::ControllerBatteryLevel ControllerBatteryLevel(engine::World& world);
    static bool isUsingController(engine::World& world);
    static glm::quat Orientation(engine::World& world);
    static glm::vec3 Gyro(engine::World& world);
    static glm::vec3 Acceleration(engine::World& world);
    static glm::vec2 TouchPos(engine::World& world);
    static bool GetInput(engine::World& world, Veyrig::InputMethod method);
    static Veyrig::DaydreamControllerVisualData GetDaydreamControllerVisualData(engine::World& world);
    // Installs (or with null removes) the backend behind the queries above.
    static void SetControllerSource(engine::World& world, std::shared_ptr<ControllerSource> source);

    void ControllerCheck();

    static void describe(engine::TypeBuilder<InputManager>& t);

protected:
    void awake() override;
    void fixedUpdate() override;

private:
    bool isInstance() const;
};

} // namespace Veyrig
