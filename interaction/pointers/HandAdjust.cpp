/*
 * Each update asks for the target platform through the set-up looked up in awake, and stops when
 * it is unknown or the browser. Otherwise it writes one half of the reference's pose to this
 * object: world rotation when isHead is set, negated local position when it is not.
 */
#include "interaction/pointers/HandAdjust.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "platform/platform_setup/MultiplatformSetup.h"

void HandAdjust::awake() {
    if (!multiplatformSetup.get()) multiplatformSetup = world().findFirst<MultiplatformSetup>();
}

void HandAdjust::update() {
    // Without a set-up the platform is unknown, so nothing is copied.
    PlatformSettings::Platform p{};
    if (!targetPlatformOf(multiplatformSetup.get(), world(), p) || p == PlatformSettings::Platform::WebGL)
        return;
    // The position is mirrored through the parent's origin: a reference at local (1, 2, 3) puts
    // this object at local (-1, -2, -3).
    engine::SceneObject* ref = headReferencePoint.get();
    if (!ref) return;
    if (isHead)
        transform().setRotation(ref->transform().rotation());
    else
        transform().setLocalPosition(-ref->transform().localPosition());
}

void HandAdjust::validate(engine::Validation& v) {
    PlatformSettings::Platform p{};
    // An unknown platform does not count as the browser, so a missing reference is still reported
    // then.
    const bool browser =
        targetPlatformOf(multiplatformSetup.get(), world(), p) && p == PlatformSettings::Platform::WebGL;
    if (!browser && !headReferencePoint.get()) v.fail("headReferencePoint", "is required");
}

void HandAdjust::describe(engine::TypeBuilder<HandAdjust>& t) {
    t.base<engine::Component>();
    t.field("isHead", &HandAdjust::isHead);
    t.field("headReferencePoint", &HandAdjust::headReferencePoint);
    t.field("multiplatformSetup", &HandAdjust::multiplatformSetup);
}
