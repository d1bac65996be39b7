/*
 * Copies one flag to the referenced animator every frame, so the operations that flip the flag
 * take effect at the next update.
 */
#include "interaction/cameras/RingAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/core/TypeBuilder.h"

void RingAnimationController::update() {
    auto* a = anim.get();
    // Without an animator the flag can still change but nothing is shown.
    if (!a) return;
    if (breadthAnimation) {
        // Enabled before play, since the other branch may have switched the animator off.
        a->setEnabled(true);
        a->play("cursor_breath");
    } else {
        a->setEnabled(false);
    }
}

void RingAnimationController::describe(engine::TypeBuilder<RingAnimationController>& t) {
    t.base<engine::Component>();
    t.field("anim", &RingAnimationController::anim);
    t.field("breadthAnimation", &RingAnimationController::breadthAnimation);
    t.op("animateBreadthTrue", &RingAnimationController::animateBreadthTrue);
    t.op("animateBreadthFalse", &RingAnimationController::animateBreadthFalse);
}
