/*
 * Keeps one manager per world and serves its events and controller queries through static
 * functions. The first manager to awake registers itself in the world's store and installs a pass
 * that runs after the late updates. From then on fixedUpdate raises one event and the pass the
 * other. Queries about the scheme, controller, hand and battery read the manager's own fields,
 * while pose, motion and input go to the installed backend. Both kinds fall back to a neutral
 * answer when there is no manager.
 */
#include "interaction/pointers/InputManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/gaze/Reticle.h"
#include "interaction/gaze/VREyeRaycaster.h"
#include "interaction/gaze/VRInput.h"
#include "interaction/pointers/ControlScheme.h"
#include "interaction/pointers/EditorControllerInput.h"

namespace Veyrig {

namespace {

// Shared by all the static functions, and held by the world rather than in globals, so two worlds
// do not see each other's manager, subscribers or backend.
struct InputManagerState {
    engine::Ref<InputManager> instance;
    engine::CallbackList<> onControllerInputUpdated;
    engine::CallbackList<> onPostControllerInputUpdated;
    std::shared_ptr<ControllerSource> source;
};

InputManagerState& state(engine::World& world) {
    return world.store<InputManagerState>();
}

// The backend, only while a manager answers.
ControllerSource* source(engine::World& world) {
    // A backend may be installed before a manager awakes. It stays stored, but the queries ignore
    // it until an instance is registered.
    auto& s = state(world);
    return s.instance ? s.source.get() : nullptr;
}

} // namespace

// Raises the after-frame event once the frame's late updates are done and before it is drawn.
class PostControllerInputPass : public engine::WorldService {
public:
    void onLateUpdate(engine::World& world) override {
        // The pass belongs to the world and keeps running without a manager, so it has to check
        // for itself that one exists and is enabled.
        InputManager* m = InputManager::Instance(world);
        if (m && m->isActiveAndEnabled()) state(world).onPostControllerInputUpdated.invoke();
    }
};

InputManager* InputManager::Instance(engine::World& world) {
    return state(world).instance.get();
}

engine::CallbackList<>& InputManager::OnControllerInputUpdated(engine::World& world) {
    // Handed out without looking for a manager, so components can subscribe before one awakes.
    return state(world).onControllerInputUpdated;
}

engine::CallbackList<>& InputManager::OnPostControllerInputUpdated(engine::World& world) {
    return state(world).onPostControllerInputUpdated;
}

std::shared_ptr<Veyrig::ControlScheme> InputManager::ControlScheme(engine::World& world) {
    InputManager* m = Instance(world);
    return m ? m->controlScheme : nullptr;
}

Veyrig::Controller InputManager::CurrentController(engine::World& world) {
    InputManager* m = Instance(world);
    return m ? m->currentController : Veyrig::Controller::None;
}

Veyrig::Handedness InputManager::CurrentHand(engine::World& world) {
    InputManager* m = Instance(world);
    return m ? m->currentHand : Veyrig::Handedness::None;
}

Veyrig::ControllerBatteryLevel InputManager::ControllerBatteryLevel(engine::World& world) {
    InputManager* m = Instance(world);
    return m ? m->controllerBatteryLevel : Veyrig::ControllerBatteryLevel::Unknown;
}

bool InputManager::isUsingController(engine::World& world) {
    // Only the touch controller counts; None, which is also the answer without a manager, gives
    // false.
    return CurrentController(world) == Veyrig::Controller::TouchController;
}

glm::quat InputManager::Orientation(engine::World& world) {
    auto* s = source(world);
    // glm takes w first, so this is the identity rotation, not a turn about x.
    return s ? s->Orientation() : glm::quat(1, 0, 0, 0);
}

glm::vec3 InputManager::Gyro(engine::World& world) {
    auto* s = source(world);
    return s ? s->Gyro() : glm::vec3(0.0f);
}

glm::vec3 InputManager::Acceleration(engine::World& world) {
    auto* s = source(world);
    return s ? s->Acceleration() : glm::vec3(0.0f);
}

glm::vec2 InputManager::TouchPos(engine::World& world) {
    auto* s = source(world);
    return s ? s->TouchPos() : glm::vec2(0.0f);
}

bool InputManager::GetInput(engine::World& world, Veyrig::InputMethod method) {
    auto* s = source(world);
    return s && s->GetInput(method);
}

Veyrig::DaydreamControllerVisualData InputManager::GetDaydreamControllerVisualData(engine::World& world) {
    auto* s = source(world);
    return s ? s->GetDaydreamControllerVisualData() : Veyrig::DaydreamControllerVisualData{};
}

void InputManager::SetControllerSource(engine::World& world, std::shared_ptr<ControllerSource> source) {
    // The parameter hides the source function above; the field written here is the one that
    // function reads.
    state(world).source = std::move(source);
}

void InputManager::awake() {
    auto& s = state(world());
    if (s.instance && s.instance.get() != this) {
        // The engine removes components at the end of the frame; until then this copy is no
        // instance, so it raises nothing and answers nothing.
        world().destroy(*this);
        // Leaving here also keeps a second manager from hiding its controller objects below.
        return;
    }
    s.instance = this;
    // One pass is enough for the world's lifetime: it looks the instance up every frame, so a
    // later manager is served by the same pass.
    if (!world().service<PostControllerInputPass>())
        world().setService(std::make_unique<PostControllerInputPass>());
    if (auto* o = daydreamController.get()) o->setActive(false);
    if (auto* o = gearVRController.get()) o->setActive(false);
}

void InputManager::fixedUpdate() {
    // A duplicate waiting for removal can still get a physics step; without the test the
    // subscribers would be called twice in it.
    if (isInstance()) state(world()).onControllerInputUpdated.invoke();
}

bool InputManager::isInstance() const {
    return state(world()).instance.get() == this;
}

void InputManager::ControllerCheck() {
    // With the counter starting at 750, the first call makes it 751 and checks. The counter then
    // restarts at 0, the next 749 calls return here and the 750th checks again. The counter is a
    // scene field, so a saved value moves the first check.
    if (++checkCounter < checkRate) return;
    checkCounter = 0;
    if (currentController != Veyrig::Controller::TouchController) return;
    engine::SceneObject* cam = MainCam.get();
    if (!cam) return;
    // The gaze parts are only switched off. Nothing in this class turns them on again when the
    // controller changes.
    if (auto* in = cam->getComponent<VRInput>()) in->setEnabled(false);
    if (auto* caster = cam->getComponent<VREyeRaycaster>()) caster->setEnabled(false);
    if (auto* reticle = cam->getComponentInChildren<Reticle>(true))
        if (engine::Transform* t = reticle->ReticleTransform()) t->sceneObject().setActive(false);
}

void InputManager::describe(engine::TypeBuilder<InputManager>& t) {
    t.base<engine::Component>();
    t.field("MainCam", &InputManager::MainCam);
    t.field("controlScheme", &InputManager::controlScheme);
    t.field("currentController", &InputManager::currentController);
    t.field("currentHand", &InputManager::currentHand);
    t.field("controllerBatteryLevel", &InputManager::controllerBatteryLevel);
    t.field("gearVRController", &InputManager::gearVRController);
    t.field("daydreamController", &InputManager::daydreamController);
    t.field("editorControllerInput", &InputManager::editorControllerInput);
    t.field("checkCounter", &InputManager::checkCounter);
    // This class never calls the check itself; registering it by name lets the scene do so.
    t.op("ControllerCheck", &InputManager::ControllerCheck);
}

} // namespace Veyrig
