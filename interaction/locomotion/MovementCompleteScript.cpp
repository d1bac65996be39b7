/*
 * Answers the first trigger entry by invoking an event and starting a routine that raises the
 * targeting flag on up to three lights in turn; FairyLightMovement then does the pulling in its
 * own update.
 */
#include "interaction/locomotion/MovementCompleteScript.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/locomotion/FairyLightMovement.h"

namespace {
constexpr float kLightInterval = 5.0f;
} // namespace

void MovementCompleteScript::describe(engine::TypeBuilder<MovementCompleteScript>& t) {
    t.base<engine::Component>();
    t.field("moveOn", &MovementCompleteScript::moveOn);
    t.field("runAfterCollision", &MovementCompleteScript::runAfterCollision);
    t.field("fairyLight1", &MovementCompleteScript::fairyLight1);
    t.field("fairyLight2", &MovementCompleteScript::fairyLight2);
    t.field("fairyLight3", &MovementCompleteScript::fairyLight3);
}

void MovementCompleteScript::onTriggerEnter(engine::Collider&) {
    if (moveOn) return;
    // Set before the event runs, so an entry caused by one of its listeners cannot start a second
    // sequence.
    moveOn = true;
    runAfterCollision.invoke();
    startRoutine(sendLights());
}

engine::Routine MovementCompleteScript::sendLights() {
    // Each wait comes first, so the lights leave about 5, 10 and 15 s after the entry; an empty
    // reference skips its light but keeps its wait.
    co_await engine::wait(kLightInterval);
    if (auto* light = fairyLight1.get()) light->targeting = true;
    co_await engine::wait(kLightInterval);
    if (auto* light = fairyLight2.get()) light->targeting = true;
    co_await engine::wait(kLightInterval);
    if (auto* light = fairyLight3.get()) light->targeting = true;
}
