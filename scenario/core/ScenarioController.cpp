/*
 * Gives a scene one place to reach whatever differs by platform. At start the platform id decides
 * which fader and step label are in use, the shared scene objects are looked up, and then the
 * start event runs. The other operations work through those choices: sounds go to one audio
 * source, fades to the chosen fader, step text to the label in use. Most of them do nothing when
 * their target is missing, so they can be called in scenes that lack it. Moving to the next phase
 * is left to the phase host.
 */
#include "scenario/core/ScenarioController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/locomotion/WarpController.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/core/ScenarioTimer.h"

void ScenarioController::describe(engine::TypeBuilder<ScenarioController>& t) {
    t.base<engine::Component>();
    t.field("multiplatformSetup", &ScenarioController::multiplatformSetup);
    t.field("multiplatformPlayerController", &ScenarioController::multiplatformPlayerController);
    t.field("scenarioTimer", &ScenarioController::scenarioTimer);
    t.field("adaSettingsPanel", &ScenarioController::adaSettingsPanel);
    t.field("webglCCButtonOn", &ScenarioController::webglCCButtonOn);
    t.field("webglCCButtonOff", &ScenarioController::webglCCButtonOff);
    t.field("CCButtonOn", &ScenarioController::CCButtonOn);
    t.field("CCButtonOff", &ScenarioController::CCButtonOff);
    t.field("sRadial", &ScenarioController::sRadial);
    t.field("fader", &ScenarioController::fader);
    t.field("OVRFader", &ScenarioController::OVRFader);
    t.field("cardboardFader", &ScenarioController::cardboardFader);
    t.field("webGLFader", &ScenarioController::webGLFader);
    t.field("warpController", &ScenarioController::warpController);
    t.field("uIParent", &ScenarioController::uIParent);
    t.field("gearUIParent", &ScenarioController::gearUIParent);
    t.field("m_EventCamera", &ScenarioController::m_EventCamera);
    t.field("startPosition", &ScenarioController::startPosition);
    t.field("audioSource", &ScenarioController::audioSource);
    t.field("correctSound", &ScenarioController::correctSound);
    t.field("tickSound", &ScenarioController::tickSound);
    t.field("OVRStepText", &ScenarioController::OVRStepText);
    t.field("CarboardStepText", &ScenarioController::CarboardStepText);
    t.field("webGLStepText", &ScenarioController::webGLStepText);
    t.field("stepText", &ScenarioController::stepText);
    t.field("defaultButtonColor", &ScenarioController::defaultButtonColor);
    t.field("m_UseTrackToMenu", &ScenarioController::m_UseTrackToMenu);
    t.field("StartScenario", &ScenarioController::StartScenario);
    t.op("SetUIParent", &ScenarioController::SetUIParent);
    t.op("PlaySound", &ScenarioController::PlaySound);
    t.op("SetFlippedUI", &ScenarioController::SetFlippedUI);
    t.op("FadeOutAndIn", &ScenarioController::FadeOutAndIn);
    t.op("FadeAndLoadLevel", &ScenarioController::FadeAndLoadLevel);
    t.op("SetSelectionRadial", &ScenarioController::SetSelectionRadial);
    t.op("ChangePhaseAfterDelay", &ScenarioController::ChangePhaseAfterDelay);
    t.op("SetStepText", &ScenarioController::SetStepText);
}

void ScenarioController::start() {
    // Screen sleep has no meaning on the desktop; the per-world screen state records the wish.
    engine::Screen::of(world()).sleepTimeout = engine::Screen::kNeverSleep;
    const std::string id = platformId();
    world().log().info("String ID is " + id);
    // Tested before the general headset case because this id alone also raises the head's
    // grandparent by 0.1. Either missing ancestor skips the raise.
    if (id == "Go") {
        fader = OVRFader;
        stepText = OVRStepText;
        engine::Transform* parent = uIParent ? uIParent->transform().parent() : nullptr;
        if (engine::Transform* grand = parent ? parent->parent() : nullptr)
            grand->setPosition(grand->position() + glm::vec3(0.0f, 0.1f, 0.0f));
    } else if (isHeadset(id)) {
        fader = OVRFader;
        stepText = OVRStepText;
    } else if (isPhoneViewer(id)) {
        fader = cardboardFader;
        stepText = CarboardStepText;
    } else if (id == "WebGL") {
        fader = webGLFader;
        // No label is kept here, since SetStepText goes to webGLStepText on this platform.
        stepText = nullptr;
    } else {
        // Any other id, the desktop included, shares the browser's fader; stepText keeps the value
        // it had from the scene.
        fader = webGLFader;
    }
    // These three lookups replace whatever the scene data held, and each is null when the world
    // has no such component.
    warpController = world().findFirst<WarpController>();
    scenarioTimer = world().findFirst<ScenarioTimer>();
    sRadial = world().findFirst<SelectionRadial>();
    if (multiplatformPlayerController)
        audioSource = multiplatformPlayerController->getComponentInChildren<engine::AudioSource>();
    // Read after the raise above, so the stored position includes it.
    if (uIParent) startPosition = uIParent->transform().position();
    // Runs last, so that the calls bound to it find the fader, label, timer and audio source
    // already chosen.
    StartScenario.invoke();
}

void ScenarioController::validate(engine::Validation& v) {
    if (!multiplatformSetup) {
        v.fail("multiplatformSetup", "is required");
        // A missing setup is reported alone; the platform checks below are skipped.
        return;
    }
    const std::string id = platformId();
    if (!uIParent) v.fail("uIParent", "is required (the rig wiring sets it)");
    if (isHeadset(id) && !OVRFader) v.fail("OVRFader", "is required on " + id);
    if (isPhoneViewer(id) && !cardboardFader) v.fail("cardboardFader", "is required on " + id);
    // Follows the last two branches of start: whatever is neither headset nor phone viewer fades
    // with webGLFader.
    if (!isHeadset(id) && !isPhoneViewer(id) && !webGLFader) v.fail("webGLFader", "is required on " + id);
}

void ScenarioController::SetUIParent(engine::Ref<engine::SceneObject> uiTransform) {
    if (!uiTransform || !uIParent) return;
    uiTransform->transform().setParent(&uIParent->transform(), true);
    // Set after the parenting because a local rotation is relative to the new parent. The
    // quaternion is the identity (w comes first), so the object lines up with the head.
    if (platformId() == "Cardboard") uiTransform->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
}

void ScenarioController::PlaySound(std::shared_ptr<engine::AudioClip> clip) {
    engine::AudioSource* source = audioSource.get();
    if (!source) {
        world().log().warning("No Audio can play on the scenariocontroller");
        return;
    }
    // There is one source for all sounds, so a new clip takes the place of the one set before.
    source->clip = std::move(clip);
    source->play();
}

void ScenarioController::SetFlippedUI() {
    if (!sRadial) return;
    engine::Transform& radial = sRadial->transform();
    // Clears the roll of the radial's direct children and keeps pitch and yaw: angles of (10, 90,
    // 180) become (10, 90, 0).
    for (int i = 0; i < radial.childCount(); ++i) {
        engine::Transform* c = radial.child(i);
        const glm::vec3 e = c->eulerAngles();
        c->setEulerAngles({e.x, e.y, 0.0f});
    }
}

void ScenarioController::FadeOutAndIn() {
    if (Fader* f = fader.get()) f->StartFadeOutIn();
}

void ScenarioController::FadeAndLoadLevel(std::string level) {
    PlaySound(tickSound);
    Fader* f = fader.get();
    if (!f) {
        // Without a fader there is no fade to wait for; the trainee still gets the scene.
        world().log().warning("No fader to fade out before loading " + level);
        engine::SceneManager::of(world()).loadScene(level);
        return;
    }
    f->StartFadeOut();
    engine::World* w = &world();
    // The load waits for the fade to complete, long after this call has returned, so the handler
    // keeps its own copy of the level name and a pointer to the world instead of referring to
    // locals.
    f->fadeComplete.add(*this, [w, level] { engine::SceneManager::of(*w).loadScene(level); });
}

void ScenarioController::SetSelectionRadial(engine::Ref<ButtonBehavior> buttonBehavior) {
    // Hands over the radial that start looked up, so a call made earlier passes on the scene's own
    // value.
    if (ButtonBehavior* b = buttonBehavior.get()) b->sRadial = sRadial;
}

void ScenarioController::ChangePhaseAfterDelay(float timeToWait) {
    // Returns at once; the wait happens in the routine, and each call starts another one.
    startRoutine(changePhaseAfterDelay(timeToWait));
}

engine::Routine ScenarioController::changePhaseAfterDelay(float timeToWait) {
    co_await engine::wait(timeToWait);
    // The host is looked up after the wait, so it is the one present at that moment; without one
    // nothing happens.
    if (auto* driver = world().findFirst<PhaseHost>()) driver->StartNextPhase();
}

void ScenarioController::SetStepText(std::string text) {
    engine::Text* label = platformId() == "WebGL" ? webGLStepText.get() : stepText.get();
    if (label) label->setText(text);
}

std::string ScenarioController::platformId() const {
    // The leading colons are needed: without them the name would find this member, which takes no
    // argument.
    return ::platformId(world());
}
