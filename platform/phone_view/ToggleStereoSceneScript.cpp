/*
 * Shows the view choice or the start-up panel according to what is pending, then lets one choice
 * lead out of the scene. Both buttons pass through mayChoose before anything starts. Yes asks the
 * toggle for stereo and hands the accept scene to the fader; No plays at once, through the
 * launch-code loader or the library sequence.
 */
#include "platform/phone_view/ToggleStereoSceneScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/fades/Fader.h"
#include "platform/catalogue/DataManager.h"
#include "platform/phone_view/CardboardMagicWindowToggle.h"
#include "platform/phone_view/PhoneViewCommon.h"

namespace {
constexpr float kAfterFade = 2.0f;
constexpr const char* kAcceptScene = "CardboardAcceptScreen";
} // namespace

void ToggleStereoSceneScript::describe(engine::TypeBuilder<ToggleStereoSceneScript>& t) {
    t.base<engine::Component>();
    t.field("ToggleScript", &ToggleStereoSceneScript::ToggleScript);
    t.field("startingVR", &ToggleStereoSceneScript::startingVR);
    t.field("fader", &ToggleStereoSceneScript::fader);
    t.field("dataManager", &ToggleStereoSceneScript::dataManager);
    t.field("loadingElements", &ToggleStereoSceneScript::loadingElements);
    t.field("stereoChoices", &ToggleStereoSceneScript::stereoChoices);
    t.field("startUpPanel", &ToggleStereoSceneScript::startUpPanel);
    t.op("ButtonYes", &ToggleStereoSceneScript::ButtonYes);
    t.op("ButtonNo", &ToggleStereoSceneScript::ButtonNo);
}

void ToggleStereoSceneScript::awake() {
    // A toggle wired in the scene is kept. The lookup can give null, so HeadsetSequence tests the
    // reference and still goes on to the accept scene.
    if (!ToggleScript) ToggleScript = CardboardMagicWindowToggle::Instance(world());
}

void ToggleStereoSceneScript::start() {
    fader = world().findFirst<Fader>();
    world().log().info("fader = " + textForm(fader.get()));
    dataManager = &DataManager::Instance(world());
    bool pending = pendingContent(*dataManager) != PendingContent::None;
    if (stereoChoices) stereoChoices->setActive(pending);
    if (startUpPanel) startUpPanel->setActive(!pending);
}

bool ToggleStereoSceneScript::mayChoose() {
    // The first choice leads out of the scene; until it has, a second one would load a second scene.
    if (chosen_) {
        world().log().info("A view has been chosen already");
        return false;
    }
    // Asked again at the press, because start looked at the store only once and its content may
    // have changed since. A refusal here leaves chosen_ false, so the trainee can try again.
    if (!dataManager || pendingContent(*dataManager) == PendingContent::None) {
        world().log().error("No module is selected and no launch code was given: there is nothing to play");
        return false;
    }
    chosen_ = true;
    return true;
}

void ToggleStereoSceneScript::ButtonYes() {
    if (!mayChoose()) return;
    startingVR = true;
    startRoutine(HeadsetSequence());
}

engine::Routine ToggleStereoSceneScript::HeadsetSequence() {
    if (ToggleScript) ToggleScript->SwitchStereo(true);
    if (fader) fader->FadeOutAndLoadScene(kAcceptScene);
    // Nothing follows this wait; a function returning a Routine needs a co_await or co_return in
    // its body to be a coroutine.
    co_await engine::nextFrame();
}

void ToggleStereoSceneScript::ButtonNo() {
    if (!mayChoose()) return;
    startingVR = false;
    // No null test is needed: mayChoose returns true only when dataManager is set.
    if (dataManager->cameFromLaunchCode)
        startRoutine(LaunchCodeModuleCoroutine());
    else
        startRoutine(LibrarySequence());
}

engine::Routine ToggleStereoSceneScript::LaunchCodeModuleCoroutine() {
    co_await LoadLaunchCodeContent(&world());
}

// Counted from the press, the fade-out starts at 0 s, the loading elements appear and the fade-in
// starts at 2 s, and the module is requested at 4 s. The elements are switched on between the
// fades so that they come into view with the fade-in.
engine::Routine ToggleStereoSceneScript::LibrarySequence() {
    engine::Ref<Fader> first(world().findFirst<Fader>());
    if (first) first->StartFadeOut();
    co_await engine::wait(kAfterFade);
    if (loadingElements) loadingElements->setActive(true);
    if (first) first->StartFadeIn();
    co_await engine::wait(kAfterFade);
    // Tested again because the store reference has been held across both waits.
    if (dataManager) dataManager->LoadSceneFromModule();
}
