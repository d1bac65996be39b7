/*
 * Runs a stereo request as a chain: SetStereo starts ToggleVR, whose success fires
 * VRSwitchComplete, which starts StereoStep, whose end fires StereoSwitchComplete and loads the
 * next scene. When the tries run out, the chain is dropped and the scene is loaded anyway. Apart
 * from requests, update turns the camera by gyro and drag while stereo is off, and handles the
 * back key. The device name is shared by both halves: ToggleVR may change it, and update compares
 * the loaded device with it.
 */
#include "platform/phone_view/ToggleStereo.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/DeviceServices.h"
#include "engine/input/Input.h"
#include "engine/input/XRDevices.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace {
constexpr float kCameraDelay = 0.5f;
constexpr const char* kRetryDevice = "cardboard";
constexpr const char* kNextScene = "Library";
} // namespace

void ToggleStereo::describe(engine::TypeBuilder<ToggleStereo>& t) {
    t.base<engine::Component>();
    t.field("isStereo", &ToggleStereo::isStereo);
    t.field("cam", &ToggleStereo::cam);
    t.field("dragYawDegrees", &ToggleStereo::dragYawDegrees);
    t.field("dragSensitivity", &ToggleStereo::dragSensitivity);
    t.field("platformName", &ToggleStereo::platformName);
    t.field("triesToInitiate", &ToggleStereo::triesToInitiate);
    t.field("maxTries", &ToggleStereo::maxTries);
    t.op("SetStereo", &ToggleStereo::SetStereo);
    t.op("SwitchStereo", &ToggleStereo::SwitchStereo);
    t.op("LoadNextScene", &ToggleStereo::LoadNextScene);
}

ToggleStereo& ToggleStereo::Instance(engine::World& world) {
    if (auto* recorded = engine::singletonInstance<ToggleStereo>(world)) return *recorded;
    // The record is made in awake, so a call that comes earlier can still find the scene's
    // component here instead of creating a second one.
    if (auto* found = world.findFirst<ToggleStereo>()) return *found;
    return world.persistentScene().createObject(kObjectName).addComponent<ToggleStereo>();
}

void ToggleStereo::awake() {
    engine::claimSingleton(*this);
}

void ToggleStereo::start() {
    engine::input(world()).gyro().enabled = true;
    startRoutine(findCameraSoon());
    world().activeSceneChanged.add(this, &ToggleStereo::OnActiveSceneChanged);
}

void ToggleStereo::OnActiveSceneChanged(engine::Scene*, engine::Scene*) {
    if (auto* button = getComponentInChildren<engine::Button>()) button->setInteractable(true);
    startRoutine(findCameraSoon());
    // The new scene's objects are still being set up: look for its event system in the next frame.
    startRoutine(ensureEventSystem());
}

// Runs at start and after each change of active scene. Until the delay of half a second is over,
// cam is not refreshed, which is why its users test it first.
engine::Routine ToggleStereo::findCameraSoon() {
    co_await engine::wait(kCameraDelay);
    cam = world().findFirst<engine::Camera>();
}

engine::Routine ToggleStereo::ensureEventSystem() {
    co_await engine::nextFrame();
    engine::Scene* scene = world().activeScene();
    if (!scene) co_return;
    // Looks through the whole active scene, root by root, and stops at the first event system, so
    // one is added only where the scene brings none.
    for (auto* root : scene->rootObjects())
        if (root->getComponentInChildren<engine::EventSystem>(true)) co_return;
    auto& object = scene->createObject("EventSystem");
    object.addComponent<engine::EventSystem>();
    object.addComponent<engine::StandaloneInputModule>();
}

void ToggleStereo::SetStereo(bool value) {
    // Each request gets its own tries.
    triesToInitiate = 0;
    // The device is requested even for value false; value decides only whether XR is enabled.
    // ToggleVR waits two frames before it reports, so the callbacks added below are in place by
    // then.
    startRoutine(ToggleVR(true, value));
    VRSwitchComplete.add(*this, [this, value] { startRoutine(StereoStep(value)); });
    StereoSwitchComplete.add(*this, [this] {
        // Emptied before the load, so that a later StereoStep, from SwitchStereo or the back key,
        // finds no callback here and does not load the scene again.
        StereoSwitchComplete.clear();
        LoadNextScene();
    });
}

// With the defaults, a first failure on "daydream" makes the count 1, which is below 2, so
// "cardboard" is tried. A second failure makes it 2: both callback lists are emptied and the next
// scene loads without the stereo step.
engine::Routine ToggleStereo::ToggleVR(bool useVR, bool useStereo) {
    auto& xr = engine::xrDevices(world());
    world().log().info("toggle VR +++++++++++++++++++++++++++++");
    xr.settings().loadDeviceByName(useVR ? platformName : std::string());
    co_await engine::nextFrame();
    xr.settings().setEnabled(useStereo);
    co_await engine::nextFrame();
    // Stereo off is a success once the device is loaded; stereo on needs XR enabled as well.
    bool loaded = xr.settings().loadedDeviceName() == platformName;
    // With useVR false nothing counts as failure. With stereo wanted, only the enabled state
    // decides, whatever device name is loaded.
    bool failed = useVR && (useStereo ? !xr.enabled() : !loaded);
    if (!failed) {
        triesToInitiate = 0;
        VRSwitchComplete.invokeOnce();
        co_return;
    }
    ++triesToInitiate;
    if (triesToInitiate < maxTries) {
        // Stored in the field rather than passed along, because the loaded-device tests here and
        // in update must use the new name. Later requests start with it too.
        platformName = kRetryDevice;
        // The retry finishes the request, whichever way it ends.
        co_await ToggleVR(useVR, useStereo);
        co_return;
    }
    // The failed request's callbacks must go, or they would still be waiting when a later request
    // succeeds.
    StereoSwitchComplete.clear();
    VRSwitchComplete.clear();
    LoadNextScene();
}

engine::Routine ToggleStereo::StereoStep(bool value) {
    world().log().info("Switch Stereo +++++++++++++++++++++++++++++");
    engine::xrDevices(world()).settings().setEnabled(value);
    if (cam) cam->resetAspect();
    co_await engine::nextFrame();
    StereoSwitchComplete.invoke();
}

void ToggleStereo::SwitchStereo() {
    isStereo = !isStereo;
    startRoutine(StereoStep(isStereo));
}

void ToggleStereo::LoadNextScene() {
    engine::SceneManager::of(world()).loadScene(kNextScene);
}

void ToggleStereo::update() {
    auto& xr = engine::xrDevices(world());
    // The camera is turned from here only while XR is off and the expected device is loaded;
    // otherwise its rotation is left alone.
    if (cam && !xr.enabled() && xr.settings().loadedDeviceName() == platformName) {
        applyDrag();
        applyOrientation();
    }
    if (!engine::input(world()).getKeyDown(engine::KeyCode::Escape)) return;
    if (xr.enabled())
        startRoutine(StereoStep(false));
    else
        engine::HostActivity::of(world()).moveTaskToBack(true);
}

void ToggleStereo::applyDrag() {
    auto& in = engine::input(world());
    // Only a single moving finger counts. At sensitivity 0.2 a drag of 100 units to the right adds
    // 20 degrees, taking 270 to 290. The sum is not wrapped, which does no harm to a rotation: 630
    // turns the camera as 270 does.
    if (in.touchCount() == 1 && in.getTouch(0).phase == engine::TouchPhase::Moved)
        dragYawDegrees += in.getTouch(0).deltaPosition.x * dragSensitivity;
}

void ToggleStereo::applyOrientation() {
    static const glm::quat pitch = engine::quatFromEuler({90, 0, 0});
    static const glm::quat roll = engine::quatFromEuler({0, 0, 180});
    glm::quat yaw = engine::quatFromEuler({0, -dragYawDegrees, 0});
    // The product applies from right to left: the half turn about z, the gyro attitude, the 90
    // degrees about x and last the drag yaw. With yaw outermost, a drag turns the view about the
    // parent's y axis however the phone is tilted. The minus sign makes the initial 270 equal to a
    // turn of +90.
    cam->transform().setLocalRotation(yaw * pitch * engine::input(world()).gyro().attitude * roll);
}
