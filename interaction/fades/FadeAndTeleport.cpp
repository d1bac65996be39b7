/*
 * Moves the player rig while the screen is black, by chaining itself onto the fader's one-shot
 * lists. FadeAndMove() starts the fade-out and subscribes OnFadeOutComplete(), which moves and
 * turns the rig, starts the fade-in and then raises the two scene events. Without a fader both
 * steps return early, and neither event is raised.
 */
#include "interaction/fades/FadeAndTeleport.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "interaction/fades/Fader.h"

void FadeAndTeleport::describe(engine::TypeBuilder<FadeAndTeleport>& t) {
    t.base<engine::Component>();
    t.field("fader", &FadeAndTeleport::fader);
    t.field("targetPosition", &FadeAndTeleport::targetPosition);
    t.field("doLookAtTarget", &FadeAndTeleport::doLookAtTarget);
    t.field("lookAtTarget", &FadeAndTeleport::lookAtTarget);
    t.field("FadeIsAtBlack", &FadeAndTeleport::FadeIsAtBlack);
    t.field("FadeComplete", &FadeAndTeleport::FadeComplete);
    t.op("FadeAndMove", &FadeAndTeleport::FadeAndMove);
    t.op("OnFadeOutComplete", &FadeAndTeleport::OnFadeOutComplete);
}

void FadeAndTeleport::validate(engine::Validation& v) {
    if (!targetPosition) v.fail("targetPosition", "is required");
    if (doLookAtTarget && !lookAtTarget) v.fail("lookAtTarget", "is required when doLookAtTarget is set");
}

void FadeAndTeleport::FadeAndMove() {
    fader = world().findFirst<Fader>();
    Fader* f = fader.get();
    if (!f) return;
    startRoutine(f->FadeOut());
    // Subscribing after the start is in time, because the fade-out yields at least one frame
    // before it runs the list. The list empties itself, so each jump has to subscribe anew.
    f->fadeComplete.add(this, &FadeAndTeleport::OnFadeOutComplete);
}

void FadeAndTeleport::OnFadeOutComplete() {
    Fader* f = fader.get();
    if (!f) return;
    // The move comes before the turn, since the direction to the target depends on where the rig
    // now stands.
    if (targetPosition) f->transform().root().setPosition(targetPosition->transform().position());
    if (doLookAtTarget) faceTarget();
    startRoutine(f->FadeIn());
    f->fadeInComplete.add(*this, [this] { FadeComplete.invoke(); });
    // The fade-in holds black for a moment before it clears, so this still runs unseen.
    FadeIsAtBlack.invoke();
}

void FadeAndTeleport::faceTarget() {
    auto* camera = fader ? fader->getComponentInParent<engine::Camera>(true) : nullptr;
    if (!camera || !lookAtTarget) return;
    engine::Transform& rig = camera->transform().root();
    rig.lookAt(lookAtTarget->transform().position(), glm::vec3(0, 1, 0));
    // Keeps only the yaw, so a target above or below does not tilt the rig. With the target at yaw
    // 90 and the head turned 30 inside the rig, the rig ends at 60 and the head faces 90.
    rig.setEulerAngles({0.0f, rig.eulerAngles().y, 0.0f});
    // The head may be turned inside the rig: face the target with the head, not the rig.
    rig.rotate(glm::vec3(0, 1, 0), -camera->transform().localEulerAngles().y, engine::Space::Self);
}
