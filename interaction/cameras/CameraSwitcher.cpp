#include "interaction/cameras/CameraSwitcher.h"

#include "engine/anim/Timeline.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/fades/Fader.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <fmt/format.h>
#include <string>

namespace {
constexpr float kFadeOutHold = 1.5f;
constexpr float kStandingHeight = 1.5f;

std::string nameOf(const engine::SceneObject* o) {
    return o ? o->name() : std::string("Null");
}
engine::SceneObject* parentOf(engine::SceneObject* o) {
    return o ? o->parent() : nullptr;
}
std::string yawText(const engine::Transform& t) {
    return fmt::format("{}", t.localEulerAngles().y);
}
} // namespace

void CameraSwitcher::describe(engine::TypeBuilder<CameraSwitcher>& t) {
    t.base<engine::Component>();
    t.field("cameras", &CameraSwitcher::cameras);
    t.field("locations", &CameraSwitcher::locations);
    t.field("timeline", &CameraSwitcher::timeline);
    t.field("baseCamera", &CameraSwitcher::baseCamera);
    t.field("baseFader", &CameraSwitcher::baseFader);
    t.field("DSB", &CameraSwitcher::DSB);
    t.field("MPS", &CameraSwitcher::MPS);
    t.op("TeleportPlayerFromList", &CameraSwitcher::TeleportPlayerFromList);
    t.op("TeleportPlayerCustom", &CameraSwitcher::TeleportPlayerCustom);
    t.op("ChangeCameraFromList", &CameraSwitcher::ChangeCameraFromList);
    t.op("ChangeCameraCustom", &CameraSwitcher::ChangeCameraCustom);
    t.op("ChangeTimeline", &CameraSwitcher::ChangeTimeline);
    t.op("FreezeTimeline", &CameraSwitcher::FreezeTimeline);
    t.op("BeginTimeline", &CameraSwitcher::BeginTimeline);
}

void CameraSwitcher::start() {
    MPS = world().findFirst<MultiplatformSetup>();
    DSB = world().findFirst<ScenarioDriverAccess>();
    engine::SceneObject* spawn = MPS ? MPS->CameraSpawnTransform.get() : nullptr;
    baseCamera = spawn;
    world().log().info("MPS Camera Spawn Transform is " + nameOf(spawn) + " and base camera is " +
                       nameOf(baseCamera.get()));
    // The context picks its fader when it starts, which may come after this start.
    startRoutine(rereadBaseFader());
    baseFader = contextFader();
}

engine::Routine CameraSwitcher::rereadBaseFader() {
    co_await engine::endOfFrame();
    baseFader = contextFader();
    engine::SceneObject* f = baseFader ? &baseFader->sceneObject() : nullptr;
    world().log().info("Base fader is " + nameOf(parentOf(parentOf(f))));
}

void CameraSwitcher::TeleportPlayerFromList(int locationIndex) {
    // Checked before the fade: after it the view would stay black.
    if (locationIndex < 0 || locationIndex >= static_cast<int>(locations.size()) ||
        !locations[locationIndex]) {
        world().log().warning(
            fmt::format("CameraSwitcher: no location at index {} of {}; the move is ignored", locationIndex,
                        locations.size()));
        return;
    }
    startRoutine(movePlayer(locations[static_cast<std::size_t>(locationIndex)], true));
}

void CameraSwitcher::TeleportPlayerCustom(engine::Ref<engine::SceneObject> teleportLocation) {
    if (!teleportLocation) {
        world().log().warning("CameraSwitcher: TeleportPlayerCustom was given no place; the move is ignored");
        return;
    }
    startRoutine(movePlayer(teleportLocation, false));
}

void CameraSwitcher::ChangeCameraFromList(int cameraIndex) {
    if (cameraIndex < 0 || cameraIndex >= static_cast<int>(cameras.size()) || !cameras[cameraIndex]) {
        world().log().warning(fmt::format("CameraSwitcher: no camera at index {} of {}; the cut is ignored",
                                          cameraIndex, cameras.size()));
        return;
    }
    startRoutine(cutByIndex(cameras[static_cast<std::size_t>(cameraIndex)], cameraIndex));
}

void CameraSwitcher::ChangeCameraCustom(engine::Ref<engine::SceneObject> cameraToChangeTo) {
    engine::SceneObject* target = cameraToChangeTo.get();
    if (!target) {
        world().log().warning("CameraSwitcher: ChangeCameraCustom was given no camera; the cut is ignored");
        return;
    }
    // Hidden during the fade-out, unless it is the view being faded out.
    if (target != baseCamera.get()) target->setActive(false);
    Fader* fader = target->getComponentInChildren<Fader>(true);
    if (!fader) world().log().info("Warning: Fader not found on next camera. May appear without fade in.");
    startRoutine(cutByReference(cameraToChangeTo, fader));
}

void CameraSwitcher::ChangeTimeline(engine::Ref<engine::Timeline> timelineToSwitchTo) {
    engine::Timeline* next = timelineToSwitchTo.get();
    world().log().info("CALLOUT: Changing timeline to " + nameOf(next ? &next->sceneObject() : nullptr));
    timeline = timelineToSwitchTo;
}

void CameraSwitcher::FreezeTimeline() {
    if (auto* t = timeline.get()) t->setSpeed(0.0f);
}

void CameraSwitcher::BeginTimeline() {
    if (auto* t = timeline.get()) t->setSpeed(1.0f);
}

engine::Routine CameraSwitcher::movePlayer(engine::Ref<engine::SceneObject> target, bool fromList) {
    fadeOut();
    co_await engine::wait(kFadeOutHold);
    if (engine::SceneObject* place = target.get()) moveRig(*place, fromList);
    fadeIn(baseFader.get());
}

engine::Routine CameraSwitcher::cutByIndex(engine::Ref<engine::SceneObject> camera, int index) {
    fadeOut();
    co_await engine::wait(kFadeOutHold);
    engine::SceneObject* next = camera.get();
    if (!next) co_return;
    if (auto* old = baseCamera.get()) old->setActive(false);
    next->setActive(true);
    Fader* fader = next->getComponentInChildren<Fader>();
    if (!fader)
        world().log().info(
            fmt::format("Warning: Fader not found on {}, May appear without fade in, which is camera {}",
                        next->name(), index));
    takeCamera(*next, fader);
}

engine::Routine CameraSwitcher::cutByReference(engine::Ref<engine::SceneObject> camera,
                                               engine::Ref<Fader> fader) {
    fadeOut();
    co_await engine::wait(kFadeOutHold);
    engine::SceneObject* next = camera.get();
    if (!next) co_return;
    if (auto* old = baseCamera.get()) old->setActive(false);
    next->setActive(true);
    takeCamera(*next, fader.get());
}

void CameraSwitcher::takeCamera(engine::SceneObject& camera, Fader* fader) {
    baseCamera = &camera;
    if (!fader) return; // the view comes up without a fade-in and the fader in use stays
    fadeIn(fader);
    baseFader = fader;
}

void CameraSwitcher::moveRig(engine::SceneObject& target, bool fromList) {
    const std::string& id = platformId(world());
    auto& log = world().log();
    const engine::Transform& place = target.transform();
    const glm::vec3 turn = place.eulerAngles();
    const glm::vec3 raised = place.position() + glm::vec3(0.0f, kStandingHeight, 0.0f);
    engine::SceneObject* head = DSB ? DSB->TraineeHead() : nullptr;
    if (isPhoneViewer(id)) {
        // iOS uses the Cardboard container too.
        engine::SceneObject* rig = MPS ? MPS->m_CardboardPlatform.playerRig() : nullptr;
        if (!rig) {
            log.warning("CameraSwitcher: the phone viewer's container has no rig to move");
            return;
        }
        if (fromList) log.info(rig->name());
        engine::Transform& r = rig->transform();
        r.setPosition(raised);
        log.info("The original value from Player Position Parent is " + yawText(r));
        const float localYaw = r.localEulerAngles().y;
        r.setLocalEulerAngles({turn.x, turn.y - r.eulerAngles().y + localYaw, turn.z});
        log.info("The adjusted value from Player Position Parent is " + yawText(r));
    } else if (id == "WebGL") {
        engine::SceneObject* rig = parentOf(head);
        if (!rig) {
            log.warning("CameraSwitcher: the trainee's head has no rig above it to move");
            return;
        }
        rig->transform().setPositionAndRotation(raised, place.rotation());
    } else if (isHeadset(id)) {
        engine::SceneObject* headParent = parentOf(head);
        engine::SceneObject* rig = parentOf(headParent);
        if (!rig) {
            log.warning("CameraSwitcher: the trainee's head has no rig two levels above it to move");
            return;
        }
        engine::Transform& r = rig->transform();
        r.setPosition(place.position());
        log.info("The original value from Player Position Parent is " + yawText(headParent->transform()));
        // The trainee's current view direction becomes the place's heading.
        const float headYaw = head->transform().eulerAngles().y;
        r.setLocalEulerAngles({turn.x, turn.y - headYaw + r.localEulerAngles().y, turn.z});
        log.info("The adjusted value from Player Position Parent is " + yawText(headParent->transform()));
    }
}

void CameraSwitcher::fadeOut() {
    startFade(baseFader.get(), true);
}

void CameraSwitcher::fadeIn(Fader* f) {
    startFade(f, false);
}

void CameraSwitcher::startFade(Fader* f, bool out) {
    if (!f) return;
    // After a cut to a camera without a fader, the one in use sits on the camera that was switched off.
    if (!f->isActiveAndEnabled()) {
        world().log().warning("CameraSwitcher: the fader " + f->sceneObject().path() +
                              " is inactive; its fade-" + (out ? "out" : "in") + " is skipped");
        return;
    }
    if (out)
        f->StartFadeOut();
    else
        f->StartFadeIn();
}

Fader* CameraSwitcher::contextFader() {
    return DSB ? DSB->ContextFader() : nullptr;
}
