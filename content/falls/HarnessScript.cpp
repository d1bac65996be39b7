/*
 * Takes the trainee through two faded transitions: one swaps the panels and brings up a chosen
 * anchor, the other moves the rig to the finish panel with FallingScript's placement helpers.
 * start copies the rig and the end location from FallingScript, which must have chosen its rig by
 * then. Both transitions are coroutines that make their changes between a fade-out and a fade-in.
 */
#include "content/falls/HarnessScript.h"

#include "content/falls/FallingScript.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "interaction/fades/Fader.h"
#include "interaction/locomotion/NavigationController.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"

namespace {
void setBoxEnabled(engine::SceneObject& o, bool on) {
    if (auto* box = o.getComponent<engine::BoxCollider>()) box->setEnabled(on);
}
} // namespace

void HarnessScript::awake() {
    navController = world().findFirst<NavigationController>();
    fader = world().findFirst<Fader>();
}

void HarnessScript::validate(engine::Validation& v) {
    if (!fallingScript) v.fail("fallingScript", "is required: the harness uses the rig it chose");
}

void HarnessScript::start() {
    // The copies are taken once, so a later change of rig in FallingScript does not arrive here.
    // Without the script nothing is copied, and FadeAndTeleportToEnd refuses to run while the rig
    // is unset.
    if (FallingScript* fall = fallingScript.get()) {
        teleportLocation = fall->teleportLocation;
        playerController = fall->playerController;
        playerCamera = fall->playerCamera;
    }
    engine::SceneObject* parent = playerController ? playerController->parent() : nullptr;
    playerAudio = parent ? parent->getComponent<engine::AudioSource>() : nullptr;
    const std::string& id = platformId(world());
    if (isHeadset(id))
        playerHookPoint = OVRHookPoint;
    else if (id == "WebGL")
        playerHookPoint = webGLHookpoint;
    else if (isPhoneViewer(id))
        playerHookPoint = cardboardHookPoint;
    else
        world().log().warning(
            "Warning: Harness Script did not find an active platform. Rope connection may have failed");
}

void HarnessScript::allowWalking(bool on) {
    if (NavigationController* nav = navController.get()) nav->allowMovement = on;
}

void HarnessScript::StartFadeAndSpawnRope(engine::Ref<engine::SceneObject> point) {
    startRoutine(FadeAndSpawnRope(point));
}

void HarnessScript::StartFadeAndTeleportToEnd() {
    startRoutine(FadeAndTeleportToEnd());
}

// The point is taken by value, so the coroutine keeps its own copy across the waits, after the
// caller's argument is gone. The panels swap at 2 s, the anchor appears at 3 s and its box comes
// on at 4 s.
engine::Routine HarnessScript::FadeAndSpawnRope(engine::Ref<engine::SceneObject> point) {
    if (fader) fader->StartFadeOut();
    allowWalking(false);
    if (playerAudio) playerAudio->play();
    co_await engine::wait(2.0f);

    if (hookPanel) hookPanel->setActive(false);
    if (choicePanel) choicePanel->setActive(true);
    co_await engine::wait(1.0f);

    allowWalking(true);
    if (point) {
        // The box goes off before the object comes on, so the anchor does not appear with a live
        // collider; the box returns a second after the fade-in starts.
        setBoxEnabled(*point, false);
        point->setActive(true);
    }
    if (fader) fader->StartFadeIn();
    co_await engine::wait(1.0f);

    if (point) setBoxEnabled(*point, true);
    // FallingScript plays this same source, found on the parent of the rig it chose, when the cube
    // falls, so a later fall sounds with the clip set here.
    if (playerAudio) playerAudio->clip = fallingAudio;
}

engine::Routine HarnessScript::FadeAndTeleportToEnd() {
    // Tested before the fade-out, since leaving after it would keep the screen dark with no
    // fade-in to follow.
    if (!playerController || !playerCamera) {
        world().log().error("HarnessScript: no rig was chosen for platform '" + platformId(world()) +
                            "'; the trainee cannot be placed at the end");
        co_return;
    }
    if (fader) fader->StartFadeOut();
    co_await engine::wait(1.0f);

    float missing = 0.0f;
    if (playerController && playerCamera && teleportLocation && finishPanel)
        missing =
            FallingScript::PlaceAtEnd(*playerController, *playerCamera, *teleportLocation, *finishPanel);
    co_await engine::wait(1.0f);

    if (playerController && playerCamera) FallingScript::TurnView(*playerController, *playerCamera, missing);
    if (fader) fader->StartFadeIn();
}

void HarnessScript::describe(engine::TypeBuilder<HarnessScript>& t) {
    using H = HarnessScript;
    t.base<engine::Component>();
    t.field("hookPanel", &H::hookPanel);
    t.field("choicePanel", &H::choicePanel);
    t.field("multiplatformSetup", &H::multiplatformSetup);
    t.field("cardboardHookPoint", &H::cardboardHookPoint);
    t.field("OVRHookPoint", &H::OVRHookPoint);
    t.field("webGLHookpoint", &H::webGLHookpoint);
    t.field("finishPanel", &H::finishPanel);
    t.field("fallingScript", &H::fallingScript);
    t.field("fallingAudio", &H::fallingAudio);
    t.op("StartFadeAndSpawnRope", &H::StartFadeAndSpawnRope);
    t.op("StartFadeAndTeleportToEnd", &H::StartFadeAndTeleportToEnd);
}
