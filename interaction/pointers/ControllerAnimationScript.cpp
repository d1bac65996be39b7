/*
 * Runs the tutorial as a small state holder: start() resolves the platform id to one set of model
 * and button references, and the Show operations then work only on that chosen set. Each Show
 * operation passes the HasModel() guard, sets the animators through Animate() and moves the
 * highlight through SelectButton(). The follow-up operations switch on tutorial objects, and
 * FinishTutorial() hands over to a routine that ends in a scene load. The operations registered in
 * describe() can be called by name.
 */
#include "interaction/pointers/ControllerAnimationScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "platform/PlatformId.h"
#include "platform/catalogue/DataManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/platform_setup/PlatformHooks.h"

void ControllerAnimationScript::start() {
    if (!multiplatformSetup) multiplatformSetup = world().findFirst<MultiplatformSetup>();
    const std::string& id = platformId(world());
    if (id == "Go")
        Choose(goController, goTrigger, goA, goHome);
    else if (id == "Quest")
        Choose(questController, questTrigger, questA, questHome);
    else if (id == "Rift")
        Choose(riftController, riftTrigger, riftA, riftHome);
    // Only these three ids obtain animators. On Cardboard or an unknown id both stay empty, so the
    // Show operations and Depart() log a line and return.
    if (id == "Go" || id == "Quest" || id == "Rift") {
        if (auto* o = controllerStart.get()) o->setActive(true);
        if (auto* o = currentController.get()) {
            o->setActive(true);
            currentAnimator = o->getComponent<engine::Animator>();
        }
        containerAnimator = getComponent<engine::Animator>();
        // Must follow both animator lookups, because HasModel() would otherwise refuse the first
        // highlight.
        ShowTriggerButton();
    } else if (id == "Cardboard") {
        // Cardboard borrows the Rift references but neither activates that model nor fetches an
        // animator here.
        Choose(riftController, riftTrigger, riftA, riftHome);
        if (auto* o = cardboardStart.get()) o->setActive(true);
    }
}

void ControllerAnimationScript::Choose(const engine::Ref<engine::SceneObject>& model,
                                       const engine::Ref<engine::MeshRenderer>& t,
                                       const engine::Ref<engine::MeshRenderer>& a,
                                       const engine::Ref<engine::MeshRenderer>& h) {
    currentController = model;
    trigger = t;
    aButton = a;
    home = h;
}

// Resets all three buttons before highlighting one, so at most one stands out at a time. Null just
// clears the highlight.
void ControllerAnimationScript::SelectButton(engine::MeshRenderer* toSelect) {
    for (auto* r : {trigger.get(), aButton.get(), home.get()})
        if (r) r->setSharedMaterial(normalMaterial);
    if (!toSelect) return;
    // The home button gets its own material instead of the selected one.
    toSelect->setSharedMaterial(toSelect == home.get() ? dontSelectMaterial : selectedMaterial);
}

bool ControllerAnimationScript::HasModel(const char* operation) {
    if (currentAnimator && containerAnimator) return true;
    world().log().info(std::string(operation) + ": no controller model on this platform");
    return false;
}

// Dereferences both animators unchecked, so callers must have passed HasModel() first. Each Show
// operation passes exactly one true flag, which turns the other two button animations off.
void ControllerAnimationScript::Animate(bool t, bool a, bool h, const char* containerTrigger) {
    engine::Animator& model = *currentAnimator;
    model.setBool("AnimateTrigger", t);
    model.setBool("AnimateAButton", a);
    model.setBool("AnimateOculusButton", h);
    containerAnimator->setTrigger(containerTrigger);
}

void ControllerAnimationScript::ShowTriggerButton() {
    if (!HasModel("ShowTriggerButton")) return;
    Animate(true, false, false, "ShowTriggerButton");
    SelectButton(trigger.get());
}

void ControllerAnimationScript::ShowAButton() {
    if (!HasModel("ShowAButton")) return;
    // The A and home steps fire the same container trigger; only the flags on the model tell them
    // apart.
    Animate(false, true, false, "ShowButtons");
    SelectButton(aButton.get());
}

void ControllerAnimationScript::ShowHomeButton() {
    if (!HasModel("ShowHomeButton")) return;
    Animate(false, false, true, "ShowButtons");
    SelectButton(home.get());
}

void ControllerAnimationScript::Depart() {
    if (!HasModel("Depart")) return;
    // Clears the highlight only. The model's animation flags keep the values of the last Show
    // operation.
    SelectButton(nullptr);
    containerAnimator->setTrigger("Depart");
}

void ControllerAnimationScript::StartMovementTutorial() {
    if (auto* o = (usingTriggerMovement ? triggerMovementTutorial : wayPointMovementTutorial).get())
        o->setActive(true);
}

void ControllerAnimationScript::StartTopButtonTutorial() {
    // The first test matters when no controller was chosen: two empty references would compare
    // equal and wrongly pick the back-button tutorial.
    const bool go = currentController && currentController.get() == goController.get();
    if (auto* o = (go ? backButtonTutorial : aTutorial).get()) o->setActive(true);
}

void ControllerAnimationScript::FinishTutorial() {
    // One fade and one load: a second finish while the first runs changes nothing.
    if (finishing_.running()) return;
    // The handle is what the running() test above reads, so it has to be stored.
    finishing_ = startRoutine(FinishSequence());
}

// The fade runs as a separate routine on its own component and is not awaited. The fixed
// two-second wait gives it time, and the scene loads even when the world has no ScreenFade.
engine::Routine ControllerAnimationScript::FinishSequence() {
    if (auto* fade = world().findFirst<ScreenFade>())
        if (auto* owner = dynamic_cast<engine::Component*>(fade)) owner->startRoutine(fade->FadeOut());
    co_await engine::wait(2.0f);
    DataManager::Instance(world()).TutorialLoadSceneFromModule();
}

void ControllerAnimationScript::describe(engine::TypeBuilder<ControllerAnimationScript>& t) {
    using C = ControllerAnimationScript;
    // The chosen model, its buttons and both animators are left out below, since start() fills
    // them at run time.
    t.base<engine::Component>();
    t.field("multiplatformSetup", &C::multiplatformSetup);
    t.field("goController", &C::goController);
    t.field("questController", &C::questController);
    t.field("riftController", &C::riftController);
    t.field("goTrigger", &C::goTrigger);
    t.field("questTrigger", &C::questTrigger);
    t.field("riftTrigger", &C::riftTrigger);
    t.field("goA", &C::goA);
    t.field("questA", &C::questA);
    t.field("riftA", &C::riftA);
    t.field("goHome", &C::goHome);
    t.field("questHome", &C::questHome);
    t.field("riftHome", &C::riftHome);
    t.field("normalMaterial", &C::normalMaterial);
    t.field("selectedMaterial", &C::selectedMaterial);
    t.field("dontSelectMaterial", &C::dontSelectMaterial);
    t.field("controllerStart", &C::controllerStart);
    t.field("cardboardStart", &C::cardboardStart);
    t.field("triggerMovementTutorial", &C::triggerMovementTutorial);
    t.field("wayPointMovementTutorial", &C::wayPointMovementTutorial);
    t.field("aTutorial", &C::aTutorial);
    t.field("backButtonTutorial", &C::backButtonTutorial);
    t.field("usingTriggerMovement", &C::usingTriggerMovement);
    t.op("ShowTriggerButton", &C::ShowTriggerButton);
    t.op("ShowAButton", &C::ShowAButton);
    t.op("ShowHomeButton", &C::ShowHomeButton);
    t.op("Depart", &C::Depart);
    t.op("StartMovementTutorial", &C::StartMovementTutorial);
    t.op("StartTopButtonTutorial", &C::StartTopButtonTutorial);
    t.op("FinishTutorial", &C::FinishTutorial);
}
