/*
 * Moves the phone between the single view and stereo, hiding the change behind a fade. Each scene
 * load runs configureRig, which finds the rig's parts by their position in the hierarchy and
 * stores them; the switching routines then work on those stored references. SwitchStereo starts
 * SwitchFade, which launches EnterVR or ExitVR beside itself and goes on to re-centre and fade in.
 * Since the routines overlap, their order rests on the wait constants, and references are tested
 * again after waits.
 */
#include "platform/phone_view/CardboardMagicWindowToggle.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/XRDevices.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Singleton.h"
#include "interaction/fades/Fader.h"
#include "platform/phone_view/CardboardMagicWindowController.h"
#include "platform/phone_view/PhoneViewCommon.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/util/ExtensionClass.h"

namespace {

// Waits in seconds. The first three run one after another in SwitchFade; kBeforeCameraReset runs
// alongside them, inside EnterVR or ExitVR.
constexpr float kBeforeSwitch = 1.25f;
constexpr float kBeforeRecentre = 1.0f;
constexpr float kBeforeFadeIn = 1.0f;
constexpr float kBeforeCameraReset = 0.5f;
constexpr float kSingleViewFieldOfView = 60.0f;

bool inStereoChoiceScene(engine::World& w) {
    return activeSceneName(w) == kToggleStereoScene;
}

// Takes the first match in root order, or null when the scene has none.
MultiplatformSetup* setupOf(engine::Scene& scene) {
    for (auto* root : scene.rootObjects())
        if (auto* s = root->getComponentInChildren<MultiplatformSetup>(true)) return s;
    return nullptr;
}

} // namespace

void CardboardMagicWindowToggle::describe(engine::TypeBuilder<CardboardMagicWindowToggle>& t) {
    t.base<engine::Component>();
    t.field("rotator", &CardboardMagicWindowToggle::rotator);
    t.field("cam", &CardboardMagicWindowToggle::cam);
    t.field("fader", &CardboardMagicWindowToggle::fader);
    t.field("cardboardWindowController", &CardboardMagicWindowToggle::cardboardWindowController);
    t.field("VRCamUI", &CardboardMagicWindowToggle::VRCamUI);
    t.field("PhoneUI", &CardboardMagicWindowToggle::PhoneUI);
    t.op("SwitchStereo", &CardboardMagicWindowToggle::SwitchStereo);
}

CardboardMagicWindowToggle* CardboardMagicWindowToggle::Instance(engine::World& world) {
    // Falls back on a search, so callers can also get a toggle that has not been recorded as the
    // singleton.
    if (auto* recorded = engine::singletonInstance<CardboardMagicWindowToggle>(world)) return recorded;
    return world.findFirst<CardboardMagicWindowToggle>();
}

void CardboardMagicWindowToggle::awake() {
    // A second copy (the stereo-choice scene loaded again) leaves the first one in charge.
    if (!engine::claimSingleton(*this)) return;
    // Bound to the toggle: the handler goes when the toggle does.
    engine::SceneManager::of(world()).sceneLoaded.add(this, &CardboardMagicWindowToggle::OnSceneLoaded);
}

bool CardboardMagicWindowToggle::_isVrModeEnabled() const {
    // Read from the XR loader each time instead of a flag kept here, so there is no second copy of
    // the state to keep in step.
    return engine::xrDevices(world()).loader().isInitialized();
}

void CardboardMagicWindowToggle::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    configureRig(scene);
}

// Expected layout: the rig's child 0 is "Rotator" and its child 1 holds the window controller; the
// rotator's child 1 is the phone camera, whose children 0 and 1 are VRCamUI and PhoneUI.
// Reordering these objects in a scene breaks the lookup.
void CardboardMagicWindowToggle::configureRig(engine::Scene& scene) {
    auto& log = world().log();
    MultiplatformSetup* setup = setupOf(scene);
    engine::SceneObject* root = setup ? setup->m_CardboardPlatform.playerRig() : nullptr;
    // A scene without a setup or a rig changes nothing: the references from the previous call
    // stay.
    if (!root) return;
    engine::Transform& rig = root->transform();
    engine::Transform* first = rig.childCount() > 0 ? rig.child(0) : nullptr;
    if (!first || first->sceneObject().name() != "Rotator") {
        // A null rotator is what makes recentre return early for a rig that was not set up.
        rotator = nullptr;
        log.info("Phone rig " + root->name() +
                 " has no \"Rotator\" as its first child: the phone view is not set up");
        return;
    }
    if (rig.childCount() < 2) {
        rotator = nullptr;
        log.error("Phone rig " + root->name() +
                  " has no child 1 for its window controller: the phone view is not set up");
        return;
    }
    rotator = &first->sceneObject();
    cardboardWindowController = ExtensionClass::GetComponentInChild<CardboardMagicWindowController>(rig, 1);
    log.info("Cardboard Window Controller: " + textForm(cardboardWindowController.get()));
    cam = rotator->getComponentInChildren<engine::Camera>(true);
    fader = rotator->getComponentInChildren<Fader>(true);
    engine::Transform* phoneCamera = first->childCount() > 1 ? first->child(1) : nullptr;
    // Hands the camera object to the controller, whose update leaves the gyroscope unused until it
    // has one.
    if (cardboardWindowController && phoneCamera)
        cardboardWindowController->cardboardCameraObject = &phoneCamera->sceneObject();
    VRCamUI = phoneCamera && phoneCamera->childCount() > 0 ? &phoneCamera->child(0)->sceneObject() : nullptr;
    PhoneUI = phoneCamera && phoneCamera->childCount() > 1 ? &phoneCamera->child(1)->sceneObject() : nullptr;
    // In the stereo-choice scene the references are stored, but which controls are visible is left
    // as the scene has it.
    if (inStereoChoiceScene(world())) return;
    if (VRCamUI) VRCamUI->setActive(true);
    if (PhoneUI) PhoneUI->setActive(!_isVrModeEnabled());
}

void CardboardMagicWindowToggle::SwitchStereo(bool isVR) {
    // A request made during a switch is dropped, not queued, so two fades cannot interleave.
    if (switching_.running()) {
        world().log().info("A stereo switch is under way: this one is left out");
        return;
    }
    switching_ = startRoutine(SwitchFade(isVR));
}

// Outside the stereo-choice scene the switch happens about 1.25 s after the call, re-centring at
// 2.25 s and the fade-in at 3.25 s. The camera reset falls between them, at about 1.75 s.
engine::Routine CardboardMagicWindowToggle::SwitchFade(bool isVR) {
    if (!inStereoChoiceScene(world()) && fader) fader->StartFadeOut();
    co_await engine::wait(kBeforeSwitch);
    if (isVR) {
        // PhoneUI goes once XR has started: a failed start leaves the single view with its controls.
        startRoutine(EnterVR());
    } else {
        startRoutine(ExitVR());
        // Going back involves no XR start that could fail, so the controls return at once.
        if (PhoneUI) PhoneUI->setActive(true);
    }
    co_await engine::wait(kBeforeRecentre);
    // Asked again because the active scene may have changed during the waits. The stereo-choice
    // scene gets no fade-out above, and so no re-centring or fade-in here.
    if (inStereoChoiceScene(world())) co_return;
    // Done before the fade-in, so the jump in yaw happens while the view is still faded out.
    recentre();
    co_await engine::wait(kBeforeFadeIn);
    if (fader) fader->StartFadeIn();
    float yaw = rotator ? rotator->transform().localEulerAngles().y : 0.0f;
    world().log().info("rotator = " + degreesText(yaw));
}

engine::Routine CardboardMagicWindowToggle::EnterVR() {
    startRoutine(StartXR());
    co_await engine::wait(kBeforeCameraReset);
    // Tied to the clock, not to StartXR's result, so the aspect is reset after a failed start as
    // well.
    if (cam) cam->resetAspect();
}

engine::Routine CardboardMagicWindowToggle::StartXR() {
    auto& log = world().log();
    auto& loader = engine::xrDevices(world()).loader();
    log.info("Initializing XR...");
    loader.startInitialization();
    // Yields until initialization ends, whether it worked or not; the test of the active loader
    // below tells the two apart. The lambda holds a pointer, so the loader has to outlive the
    // wait.
    co_await engine::until([l = &loader] { return !l->initializing(); });
    if (loader.activeLoader().empty()) {
        log.error("Initializing XR Failed.");
        // The single view stays in use after a failure, so its controls are made sure to be on.
        if (PhoneUI) PhoneUI->setActive(true);
        co_return;
    }
    log.info("XR initialized.");
    log.info("Starting XR...");
    loader.startSubsystems();
    log.info("XR started.");
    if (PhoneUI) PhoneUI->setActive(false);
}

engine::Routine CardboardMagicWindowToggle::ExitVR() {
    // Runs to its end before the wait, so XR is already shut down when the camera gets its
    // single-view settings.
    StopXR();
    co_await engine::wait(kBeforeCameraReset);
    if (!cam) co_return;
    cam->resetAspect();
    cam->fieldOfView = kSingleViewFieldOfView;
    world().log().info("Single view: field of view 60");
}

void CardboardMagicWindowToggle::StopXR() {
    auto& log = world().log();
    auto& loader = engine::xrDevices(world()).loader();
    log.info("Stopping XR...");
    // Reverses StartXR: the subsystems stop first, while their loader is still initialized.
    loader.stopSubsystems();
    log.info("XR stopped.");
    log.info("Deinitializing XR...");
    loader.deinitializeLoader();
    log.info("XR deinitialized.");
}

void CardboardMagicWindowToggle::recentre() {
    if (!rotator) return;
    engine::Transform& r = rotator->transform();
    engine::Transform* phoneCamera = nullptr;
    // The controller's camera object comes first; otherwise the rotator's child 1 is used, the
    // same place configureRig looks. With neither, the view keeps its yaw.
    if (cardboardWindowController && cardboardWindowController->cardboardCameraObject)
        phoneCamera = &cardboardWindowController->cardboardCameraObject->transform();
    else if (r.childCount() > 1)
        phoneCamera = r.child(1);
    if (phoneCamera) CardboardMagicWindowController::RecenterView(r, *phoneCamera);
}
