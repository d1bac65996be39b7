/*
 * Runs the one-time fall as a timed coroutine. awake finds the scene's helpers and picks a rig for
 * the platform; the first collider to enter the trigger starts FallSequence, which drops the
 * planks and the cube, cuts to black and stands the camera at the end location with PlaceAtEnd and
 * TurnView. Those two are static and keep no state, so HarnessScript calls them with its own
 * references. Without a rig the sequence logs an error and ends at once.
 */
#include "content/falls/FallingScript.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "interaction/fades/Fader.h"
#include "interaction/locomotion/NavigationController.h"
#include "interaction/pointers/LaserPointer.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace {
constexpr float kQuestEyeTextureScale = 0.75f;

// Heading of a direction in degrees: 0 along +Z, 90 along +X.
float headingOf(const glm::vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}
// Brings an angle into [-180, 180), so that a turn goes the short way round: 270 gives fmod(450,
// 360) = 90 and returns -90. fmod keeps the sign of its input, hence the added 360: -200 gives
// -20, then 340, and returns 160.
float wrap180(float degrees) {
    float a = std::fmod(degrees + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}
} // namespace

void FallingScript::awake() {
    navController = world().findFirst<NavigationController>();
    fader = world().findFirst<Fader>();
    DSB = world().findFirst<DynamicScenarioBuilder>();
    laserPointer = world().findFirst<Veyrig::LaserPointer>();
    // The rig comes first: the audio source is looked up on the parent of the chosen
    // playerController.
    chooseRig();
    engine::SceneObject* parent = playerController ? playerController->parent() : nullptr;
    playerAudio = parent ? parent->getComponent<engine::AudioSource>() : nullptr;
}

void FallingScript::chooseRig() {
    const std::string& id = platformId(world());
    if (id == "Cardboard" || id == "iOS") {
        playerController = cardboardController;
        playerCamera = cardboardCamera;
        warpMovementEnabled = true;
    } else if (isHeadset(id)) {
        // SteamVR has no rig of its own in these scenes: it takes the headset one.
        playerController = OVRController;
        playerCamera = OVRCamera;
        warpMovementEnabled = false;
        if (id == "Quest") engine::XRSettings::of(world()).eyeTextureResolutionScale = kQuestEyeTextureScale;
    } else if (id == "WebGL") {
        playerController = webGLController;
        playerCamera = webGLCamera;
        warpMovementEnabled = false;
    } else {
        // No rig is set here, and warpMovementEnabled keeps the value it had.
        world().log().warning(
            "WARNING Something went wrong when selecting platform. Movement systems may be compromised.");
    }
}

void FallingScript::onTriggerEnter(engine::Collider&) {
    world().log().info("Fall Triggered. Have Fun!");
    if (hasFallen) return;
    // Set before the routine starts, so colliders that enter during the fall or after it do not
    // start a second one.
    hasFallen = true;
    startRoutine(FallSequence());
}

void FallingScript::WarpMovementSwitch() {
    if (warpPointsParent) warpPointsParent->setActive(warpMovementEnabled);
}

// Counted from the trigger, the waits add up to: parenting to the cube at 1.0 s, planks loose at
// 1.8, cube at 2.0, black at 4.0, placement at 4.5, turn and impact sound at 5.5, fade-in at 6.0.
// References are tested again after the waits, as the scene may change in between.
engine::Routine FallingScript::FallSequence() {
    if (!playerController || !playerCamera) {
        world().log().error("FallingScript: no rig was chosen for platform '" + platformId(world()) +
                            "'; the fall does not run");
        co_return;
    }
    std::vector<engine::Ref<engine::Rigidbody>> planks;
    if (fallingPlanks)
        for (engine::Rigidbody* body : fallingPlanks->getComponentsInChildren<engine::Rigidbody>(true))
            planks.emplace_back(body);
    if (planksAudio) planksAudio->play();
    if (laserPointer) laserPointer->sceneObject().setActive(false);
    co_await engine::wait(1.0f);

    if (multiplatformCharacterParent && fallingCube)
        multiplatformCharacterParent->setParent(fallingCube.get(), true);
    if (navController) navController->allowMovement = true;
    co_await engine::wait(0.8f);

    for (auto& plank : planks)
        if (engine::Rigidbody* body = plank.get()) {
            // Gravity does not move a kinematic body, so both settings must change for a plank to
            // drop.
            body->useGravity = true;
            body->isKinematic = false;
        }
    co_await engine::wait(0.2f);

    if (engine::Animator* animator = fallingCube ? fallingCube->getComponent<engine::Animator>() : nullptr)
        animator->setTrigger("CubeFall");
    if (playerAudio) playerAudio->play();
    co_await engine::wait(2.0f);

    if (fader) fader->CutToBlack();
    co_await engine::wait(0.5f);

    // Leaves the cube before the placement, so that the cube's motion no longer carries the
    // character along.
    if (multiplatformCharacterParent) multiplatformCharacterParent->setParent(nullptr, true);
    // Stays 0 when a reference is unset, and TurnView then turns nothing.
    float missing = 0.0f;
    if (playerController && playerCamera && teleportLocation && FinishPanel)
        missing = PlaceAtEnd(*playerController, *playerCamera, *teleportLocation, *FinishPanel);
    co_await engine::wait(1.0f);

    if (playerController && playerCamera) TurnView(*playerController, *playerCamera, missing);
    if (playerAudio) {
        // This source also played during the fall, so it is stopped before it gets the impact
        // clip.
        playerAudio->stop();
        playerAudio->clip = hitGround;
        playerAudio->play();
    }
    co_await engine::wait(0.5f);

    if (laserPointer) laserPointer->sceneObject().setActive(true);
    if (fader) fader->StartFadeIn();
}

float FallingScript::PlaceAtEnd(engine::SceneObject& rig, engine::SceneObject& camera,
                                engine::SceneObject& location, engine::SceneObject& panel) {
    engine::Transform& r = rig.transform();
    const engine::Transform& cam = camera.transform();
    r.setPosition(location.transform().position());
    // The camera stands off the rig by the head's offset; moving the rig back by that offset puts
    // the camera itself at the location. With the location at (10, 0, 0) and the camera read at
    // (10.3, 1.6, 0), the rig goes to (9.7, -1.6, 0). Height counts too, so the location marks the
    // eye point.
    r.setPosition(r.position() + (r.position() - cam.position()));
    panel.setActive(true);
    // Turning about the camera's own vertical line keeps it where it was placed (a turn about the
    // rig's origin would carry it off by the head's offset in the play area).
    const glm::vec3 toPanel = panel.transform().position() - cam.position();
    // A panel straight above or below gives no heading to turn to, so the rig keeps its own.
    if (toPanel.x != 0.0f || toPanel.z != 0.0f)
        r.rotateAround(cam.position(), {0, 1, 0}, wrap180(headingOf(toPanel) - headingOf(r.forward())));
    // With the rig at heading 90 and the head turned to 120 the result is -30, and TurnView by -30
    // brings the view to 90.
    return wrap180(headingOf(r.forward()) - headingOf(cam.forward()));
}

void FallingScript::TurnView(engine::SceneObject& rig, engine::SceneObject& camera, float missingDegrees) {
    rig.transform().rotateAround(camera.transform().position(), {0, 1, 0}, missingDegrees);
}

void FallingScript::describe(engine::TypeBuilder<FallingScript>& t) {
    using F = FallingScript;
    t.base<engine::Component>();
    t.field("multiplatformSetup", &F::multiplatformSetup);
    t.field("multiplatformCharacterParent", &F::multiplatformCharacterParent);
    t.field("warpPointsParent", &F::warpPointsParent);
    t.field("OVRController", &F::OVRController);
    t.field("OVRCamera", &F::OVRCamera);
    t.field("cardboardController", &F::cardboardController);
    t.field("cardboardCamera", &F::cardboardCamera);
    t.field("webGLController", &F::webGLController);
    t.field("webGLCamera", &F::webGLCamera);
    t.field("hitGround", &F::hitGround);
    t.field("fallingCube", &F::fallingCube);
    t.field("teleportLocation", &F::teleportLocation);
    t.field("FinishPanel", &F::FinishPanel);
    t.field("fallingPlanks", &F::fallingPlanks);
    t.field("planksAudio", &F::planksAudio);
    t.field("warpMovementEnabled", &F::warpMovementEnabled);
    t.field("hasFallen", &F::hasFallen);
    t.op("WarpMovementSwitch", &F::WarpMovementSwitch);
}
