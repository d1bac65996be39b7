// The driver's small operations that scene events bind to: delayed switches, sounds, timelines,
// fog, camera turns and drags, restart and quit.
#include "scenario/driver/DynamicScenarioBuilder.h"

#include "engine/anim/Timeline.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "interaction/cameras/WebGLCameraDrag.h"
#include "interaction/fades/Fader.h"
#include "platform/settings/SettingsManager.h"
#include "platform/util/ExtensionClass.h"

namespace {

// Work that has to wait is split in two: a plain method starts a routine, and the routine pauses
// before it touches the scene. Targets passed in as Refs are tested after that pause, because an
// object can be gone by then. Sound and camera turns reach the trainee's rig as the parent of
// PlayerPosition, the head. Restart and screen-off go through the fader, and restartingScenario
// keeps a second restart from running beside the first.
constexpr float kRestartDelay = 3.0f;

} // namespace

void DynamicScenarioBuilder::SetActiveAfterDelay(engine::Ref<engine::SceneObject> objectToActivate) {
    startRoutine(setActiveAfterDelay(objectToActivate, true));
}

void DynamicScenarioBuilder::SetInactiveAfterDelay(engine::Ref<engine::SceneObject> objectToHide) {
    startRoutine(setActiveAfterDelay(objectToHide, false));
}

engine::Routine DynamicScenarioBuilder::setActiveAfterDelay(engine::Ref<engine::SceneObject> target,
                                                            bool active) {
    co_await engine::wait(kSceneEventDelay);
    // The test belongs after the wait: a target that existed when the event fired may have been
    // destroyed since.
    if (target) target->setActive(active);
}

void DynamicScenarioBuilder::PlaySound(std::shared_ptr<engine::AudioClip> soundToPlay) {
    engine::SceneObject* rig = PlayerPosition ? PlayerPosition->parent() : nullptr;
    engine::AudioSource* source = rig ? rig->getComponent<engine::AudioSource>() : nullptr;
    if (!source) {
        world().log().warning("PlaySound: the trainee's rig has no audio source");
        return;
    }
    // The clip is moved into the call, so soundToPlay must not be read after this line.
    ExtensionClass::Play(*source, std::move(soundToPlay));
}

void DynamicScenarioBuilder::PlaySpatialAudio(engine::Ref<engine::AudioSource> source) {
    if (source) source->play();
}

void DynamicScenarioBuilder::PlayTimelineAfterDelay(engine::Ref<engine::Timeline> timelineToPlay) {
    startRoutine(playTimelineAfterDelay(timelineToPlay));
}

engine::Routine DynamicScenarioBuilder::playTimelineAfterDelay(engine::Ref<engine::Timeline> timeline) {
    co_await engine::wait(kSceneEventDelay);
    if (timeline) timeline->play();
}

void DynamicScenarioBuilder::ToggleFog() {
    // This has to be a reference: the toggle writes to the world's own render settings, and a copy
    // would change nothing.
    bool& fog = engine::RenderSettings::of(world()).fog;
    fog = !fog;
}

void DynamicScenarioBuilder::CameraRotate(float rotationAmount) {
    startRoutine(cameraRotate(rotationAmount));
}

engine::Routine DynamicScenarioBuilder::cameraRotate(float rotationAmount) {
    co_await engine::wait(kSceneEventDelay);
    engine::SceneObject* rig = PlayerPosition ? PlayerPosition->parent() : nullptr;
    if (!rig) co_return;
    // The yaw is read after the wait, so head turns during the delay count. The rig's new yaw
    // builds on the head's, not on its own: a head at 30 and an amount of 90 give the rig 120,
    // whatever it had before. Pitch and roll become 0.
    const float headYaw = PlayerPosition->transform().eulerAngles().y;
    rig->transform().setEulerAngles({0.0f, headYaw + rotationAmount, 0.0f});
}

void DynamicScenarioBuilder::EnableClickDrag() {
    if (auto* drag = world().findFirst<WebGLCameraDrag>(true)) drag->EnableClickDrag(true);
}

void DynamicScenarioBuilder::DisableClickDrag() {
    if (auto* drag = world().findFirst<WebGLCameraDrag>(true)) drag->EnableClickDrag(false);
}

void DynamicScenarioBuilder::RestartScenario() {
    startRoutine(RestartDelay());
}

engine::Routine DynamicScenarioBuilder::RestartDelay() {
    if (restartingScenario) co_return;
    // Set before the first wait, so a second press during the fade ends at the check above and the
    // scene is loaded once.
    restartingScenario = true;
    if (Fader* f = fader()) f->StartFadeOut();
    co_await engine::wait(kRestartDelay);
    engine::Scene* active = world().activeScene();
    // With no active scene, the name comes from the scene that holds this driver.
    const std::string name = active ? active->name() : sceneObject().scene()->name();
    // On WebGL the local settings go back to their defaults before the load, so the reloaded scene
    // starts from those.
    if (platformId() == "WebGL" && settingsManager) settingsManager->localData = SettingsData{};
    engine::SceneManager::of(world()).loadScene(name);
}

void DynamicScenarioBuilder::QuitApp() {
    world().requestQuit();
}

void DynamicScenarioBuilder::DebugFunction(std::string WhichDebug) {
    world().log().info("Debug called from " + WhichDebug);
}

void DynamicScenarioBuilder::RemoveBranchingButton(engine::Ref<engine::SceneObject> buttonHolder) {
    if (buttonHolder) buttonHolder->setActive(false);
}

void DynamicScenarioBuilder::SmoothScreenOffWrapper() {
    startRoutine(SmoothScreenOff());
}

engine::Routine DynamicScenarioBuilder::SmoothScreenOff() {
    // Both fades are awaited, so the screen is switched off only once the picture is dark, and the
    // phase changes only once it is visible again. Without a fader the same steps run with no
    // pause.
    if (Fader* f = fader()) co_await f->FadeOut();
    if (screen) screen->setActive(false);
    if (Fader* f = fader()) co_await f->FadeIn();
    // Scenes that use this are built around a closing part at phase 9.
    ChangePhaseTo(9);
}
