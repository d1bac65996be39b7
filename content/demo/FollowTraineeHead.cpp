#include "content/demo/FollowTraineeHead.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/locomotion/LocomotionHooks.h"

void FollowTraineeHead::describe(engine::TypeBuilder<FollowTraineeHead>& t) {
    t.base<engine::Component>();
}

// At hand before the driver's start, so the first panel too opens before the trainee.
void FollowTraineeHead::start() {
    follow();
}

void FollowTraineeHead::lateUpdate() {
    follow();
}

// The scenario context's head is the one the rig wiring handed it for this platform.
void FollowTraineeHead::follow() {
    auto* context = world().findFirst<UIParentSource>();
    engine::SceneObject* head = context ? context->GetUIParent() : nullptr;
    if (!head) return;
    const engine::Transform& h = head->transform();
    transform().setPositionAndRotation(h.position(), engine::quatFromEuler({0.0f, h.eulerAngles().y, 0.0f}));
}
