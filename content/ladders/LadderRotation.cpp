/*
 * Moves a ladder model by timed routines: quarter turns, a tip up and back, and a slide aside; it
 * also opens the ladder part of the scenario. Turns and tips share currentlyRotating, so that one
 * of them runs at a time, and currentlyRotatedUp bars quarter turns while the ladder is tipped.
 * Whether frontCollider is set tells two kinds of scene apart: with it the four side colliders
 * follow the ladder's pose and the scenario opens with the checklist.
 */
#include "content/ladders/LadderRotation.h"

#include "content/helpers/ObjectSwitch.h"
#include "content/ladders/LadderCheckScript.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "platform/PlatformId.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace {
constexpr float kOpeningWait = 1.5f;
constexpr float kViewTurnWait = 1.0f;
constexpr float kSlideExtraSeconds = 2.0f;

float clamp01(float f) {
    return std::clamp(f, 0.0f, 1.0f);
}
// Seconds since a tick count, in whole ticks: float seconds would stop a hair short of a full turn.
float secondsSince(const engine::World& w, engine::Ticks start) {
    return static_cast<float>(engine::ticksToSeconds(w.time().ticks() - start));
}
} // namespace

void LadderRotation::awake() {
    ladderTransform = &sceneObject();
    fader = world().findFirst<Fader>();
    DSB = world().findFirst<DynamicScenarioBuilder>();
    buttonsCanvasGroup =
        leftRightButtonsParent ? leftRightButtonsParent->getComponent<engine::CanvasGroup>() : nullptr;
}

// animationTime is a divisor in the turns and tips, so zero must not pass. buttonsCanvasGroup is
// derived in awake() from leftRightButtonsParent, so this check counts on awake() having run.
void LadderRotation::validate(engine::Validation& v) {
    if (!(animationTime > 0.0f)) v.fail("animationTime", "must be positive");
    if (!ladderUpTransform) v.fail("ladderUpTransform", "is required");
    if (!ladderDownTransform) v.fail("ladderDownTransform", "is required");
    if (!ladderRightTransform) v.fail("ladderRightTransform", "is required");
    if (!buttonsCanvasGroup) v.fail("leftRightButtonsParent", "needs a CanvasGroup, which the tips fade");
    if (frontCollider && (!backCollider || !leftCollider || !rightCollider))
        v.fail("frontCollider", "comes with backCollider, leftCollider and rightCollider");
}

bool LadderRotation::isBrowser() const {
    return platformId(world()) == "WebGL";
}

// Looks again when the held fader is gone, inactive or disabled. The result can still be null, and
// the callers test for it.
Fader* LadderRotation::sceneFader() {
    if (!fader || !fader->isActiveAndEnabled()) fader = world().findFirst<Fader>();
    return fader.get();
}

void LadderRotation::StartRotateRight() {
    if (currentlyRotating) return;
    startRoutine(RotateLadder(-90.0f, true, true));
}

// Needs no test here, since RotateLadder() itself refuses while the ladder moves or is tipped up.
// Unlike the right turn, it starts without waiting a frame.
void LadderRotation::StartRotateLeft() {
    startRoutine(RotateLadder(90.0f, true, false));
}

void LadderRotation::RotateUpOrDown() {
    if (currentlyRotating) return;
    // The tip button's collider stays off while the ladder moves, so gaze and laser can press the
    // other way once the tip is over.
    if (engine::BoxCollider* c = rotationButtonCollider.get()) c->setEnabled(false);
    // The flag flips before the tip starts, so RotateLadder() refuses quarter turns as soon as the
    // ladder begins to rise.
    if (currentlyRotatedUp) {
        currentlyRotatedUp = false;
        startRoutine(RotateDown());
    } else {
        currentlyRotatedUp = true;
        startRoutine(RotateUp());
    }
}

void LadderRotation::ToggleObject(engine::Ref<engine::SceneObject> obj) {
    if (engine::SceneObject* o = obj.get()) o->setActive(!o->activeSelf());
}

void LadderRotation::StartMoveLadderToRight() {
    world().log().info("Here");
    if (frontCollider) showSideColliders(false, false);
    setActiveIfSet(rotationButtonsParent, false);
    startRoutine(MoveLadderToRight());
}

void LadderRotation::StartLadderScenario() {
    startRoutine(LadderScenario());
}

void LadderRotation::CameraRotate(float rotationAmount) {
    startRoutine(RotateCamera(rotationAmount));
}

void LadderRotation::showSideColliders(bool frontBack, bool leftRight) {
    setActiveIfSet(frontCollider, frontBack);
    setActiveIfSet(backCollider, frontBack);
    setActiveIfSet(leftCollider, leftRight);
    setActiveIfSet(rightCollider, leftRight);
}

// Belongs to one quarter turn. With isSideways false, front and back go off, left and right come
// on and the flag becomes true; the next turn reverses this. The colliders are set from the old
// value, so the flag must change last.
void LadderRotation::swapSideColliders() {
    if (!frontCollider) return;
    showSideColliders(isSideways, !isSideways);
    isSideways = !isSideways;
}

// Turns about the ladder's own vertical axis from a fixed start, so the pace is even: with
// animationTime 1 and 90 degrees, half a second gives 45. f stops at 1, where the pose meets the
// target and the loop ends.
engine::Routine LadderRotation::RotateLadder(float degrees, bool swapColliders, bool waitFirst) {
    if (currentlyRotatedUp || currentlyRotating) co_return;
    if (swapColliders) swapSideColliders();
    // Set before the first wait, so that a second press during that wait finds the ladder busy.
    currentlyRotating = true;
    if (waitFirst) co_await engine::nextFrame();
    engine::Transform& t = transform();
    const glm::quat start = t.rotation();
    const glm::quat target = start * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    const engine::Ticks startTime = world().time().ticks();
    while (!engine::approximatelyEqual(t.rotation(), target)) {
        co_await engine::endOfFrame();
        const float f = clamp01(secondsSince(world(), startTime) / animationTime);
        t.setRotation(glm::slerp(start, target, f));
    }
    currentlyRotating = false;
}

engine::Routine LadderRotation::RotateUp() {
    if (frontCollider) showSideColliders(true, true);
    co_await tip(ladderUpTransform, 0.0f, "Return Ladder To Ground");
}

// The down marker also decides which way the ladder faces, so the colliders and isSideways go back
// to front and back whatever quarter turns came before.
engine::Routine LadderRotation::RotateDown() {
    if (frontCollider) {
        showSideColliders(true, false);
        isSideways = false;
    }
    co_await tip(ladderDownTransform, 1.0f, "Inspect Ladder Shoes");
}

// The fade of the turn buttons is the clock: the loop ends when alpha reaches toAlpha, after
// animationTime seconds. A group already at that alpha skips the motion, so tips up and down must
// alternate, as RotateUpOrDown() has them do.
engine::Routine LadderRotation::tip(engine::Ref<engine::SceneObject> target, float toAlpha,
                                    const char* label) {
    engine::CanvasGroup* group = buttonsCanvasGroup.get();
    if (currentlyRotating || !group || !target) {
        // RotateUpOrDown() has switched this collider off; without this line a refused tip would
        // leave the button dead.
        if (engine::BoxCollider* c = rotationButtonCollider.get()) c->setEnabled(true);
        co_return;
    }
    currentlyRotating = true;
    co_await engine::nextFrame();
    engine::Transform& t = transform();
    const engine::Ticks startTime = world().time().ticks();
    const bool fadingOut = toAlpha <= 0.0f;
    while (group && target && (fadingOut ? group->alpha > 0.0f : group->alpha < 1.0f)) {
        co_await engine::endOfFrame();
        group = buttonsCanvasGroup.get();
        if (!group || !target) break;
        const float f = secondsSince(world(), startTime) / animationTime;
        // The step is taken from the current pose, not from the starting one, so each frame closes
        // a share of the gap still left. With animationTime 1 that share is a tenth at 0.5 s and a
        // fifth at 1 s.
        const float step = clamp01(f / 5.0f);
        const engine::Transform& marker = target->transform();
        t.setRotation(glm::slerp(t.rotation(), marker.rotation(), step));
        t.setPosition(glm::mix(t.position(), marker.position(), step));
        group->alpha = fadingOut ? clamp01(1.0f - f) : clamp01(f);
    }
    engine::Text* text = isBrowser() ? SS_buttonText.get() : buttonText.get();
    // Changed after the motion, because the label names what the next press will do.
    if (text) text->text = label;
    if (engine::BoxCollider* c = rotationButtonCollider.get()) c->setEnabled(true);
    currentlyRotating = false;
}

// Blends from the ladder's current pose with a growing share f, so it sets off slowly, and reads
// the marker anew each frame. At f = 1, reached after animationTime + 2 seconds, the ladder takes
// the marker's position and the loop ends.
engine::Routine LadderRotation::MoveLadderToRight() {
    co_await engine::nextFrame();
    engine::Ref<engine::SceneObject> target = ladderRightTransform;
    if (!target) co_return;
    const float duration = animationTime + kSlideExtraSeconds;
    const engine::Ticks startTime = world().time().ticks();
    engine::Transform& t = transform();
    while (target && !engine::approximatelyEqual(t.position(), target->transform().position())) {
        co_await engine::endOfFrame();
        if (!target) break;
        const float f = clamp01(secondsSince(world(), startTime) / duration);
        const engine::Transform& marker = target->transform();
        t.setRotation(glm::slerp(t.rotation(), marker.rotation(), f));
        t.setPosition(glm::mix(t.position(), marker.position(), f));
    }
}

// The scene is changed 1.5 s after the fade-out starts and the fade-in follows another 1.5 s
// later, which keeps the switching of objects out of sight.
engine::Routine LadderRotation::LadderScenario() {
    if (Fader* f = sceneFader()) f->StartFadeOut();
    co_await engine::wait(kOpeningWait);
    engine::SceneObject& self = sceneObject();
    if (engine::SceneObject* first = self.child(0)) first->setActive(true);
    self.setActive(true);
    setActiveIfSet(isBrowser() ? SS_RotationButtons : rotationButtonsParent, true);
    // A scene with side colliders switches on children 1 to 3 and the checklist and hides the
    // current panel; one without them goes straight to the next phase.
    if (frontCollider) {
        for (int i = 1; i <= 3; ++i)
            if (engine::SceneObject* c = self.child(i)) c->setActive(true);
        if (LadderCheckScript* list = checkList ? checkList->getComponent<LadderCheckScript>() : nullptr)
            list->TurnOnList();
        else
            world().log().error("LadderRotation: checkList carries no LadderCheckScript");
        if (DSB) DSB->HideCurrentPannel();
    } else if (DSB) {
        DSB->StartNextPhase();
    }
    co_await engine::wait(kOpeningWait);
    if (Fader* f = sceneFader()) f->StartFadeIn();
    co_await engine::wait(kOpeningWait);
}

engine::Routine LadderRotation::RotateCamera(float rotationAmount) {
    co_await engine::wait(kViewTurnWait);
    // The parent of PlayerPosition is what turns; PlayerPosition itself is just read for its yaw.
    engine::SceneObject* head = DSB ? DSB->PlayerPosition.get() : nullptr;
    engine::SceneObject* rig = head ? head->parent() : nullptr;
    if (!rig) {
        world().log().error("LadderRotation: no player position to turn");
        co_return;
    }
    const float yaw = head->transform().eulerAngles().y;
    rig->transform().setEulerAngles({0.0f, yaw + rotationAmount, 0.0f});
}

// buttonsCanvasGroup, DSB, ladderTransform and fader are left out, as awake() finds them.
void LadderRotation::describe(engine::TypeBuilder<LadderRotation>& t) {
    using L = LadderRotation;
    t.base<engine::Component>();
    t.field("animationTime", &L::animationTime);
    t.field("ladderUpTransform", &L::ladderUpTransform);
    t.field("ladderDownTransform", &L::ladderDownTransform);
    t.field("ladderRightTransform", &L::ladderRightTransform);
    t.field("rotationButtonsParent", &L::rotationButtonsParent);
    t.field("SS_RotationButtons", &L::SS_RotationButtons);
    t.field("leftRightButtonsParent", &L::leftRightButtonsParent);
    t.field("leftCollider", &L::leftCollider);
    t.field("rightCollider", &L::rightCollider);
    t.field("frontCollider", &L::frontCollider);
    t.field("backCollider", &L::backCollider);
    t.field("isSideways", &L::isSideways);
    t.field("rotationButtonCollider", &L::rotationButtonCollider);
    t.field("buttonText", &L::buttonText);
    t.field("SS_buttonText", &L::SS_buttonText);
    t.field("checkList", &L::checkList);
    t.field("currentlyRotating", &L::currentlyRotating);
    t.field("currentlyRotatedUp", &L::currentlyRotatedUp);
    t.op("StartRotateRight", &L::StartRotateRight);
    t.op("StartRotateLeft", &L::StartRotateLeft);
    t.op("RotateUpOrDown", &L::RotateUpOrDown);
    t.op("ToggleObject", &L::ToggleObject);
    t.op("StartMoveLadderToRight", &L::StartMoveLadderToRight);
    t.op("StartLadderScenario", &L::StartLadderScenario);
    t.op("CameraRotate", &L::CameraRotate);
}
