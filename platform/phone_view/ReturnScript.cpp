/*
 * Leaves a module by starting a fade, asking for the single view on phones and loading the scene
 * that ReturnScene names. The references found in awake are starting values; ReturnToLaunchPoint
 * prefers the set-up's fader when that one is a Fader.
 */
#include "platform/phone_view/ReturnScript.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "interaction/fades/Fader.h"
#include "platform/PlatformId.h"
#include "platform/catalogue/DataManager.h"
#include "platform/phone_view/CardboardMagicWindowToggle.h"
#include "platform/platform_setup/MultiplatformSetup.h"

void ReturnScript::awake() {
    dataManager = world().findFirst<DataManager>(true);
    multiPlatformSetup = world().findFirst<MultiplatformSetup>();
    fader = world().findFirst<Fader>();
}

std::string ReturnScript::ReturnScene(const std::string& platform, bool cameFromLaunchCode) {
    // The phone test comes first, then the browser. A phone gives "Code_2D" with a launch code and
    // "Library 2D" without; a platform that is neither gives "LMS_Welcome_Updated" or "Library 1".
    if (isPhoneViewer(platform)) return cameFromLaunchCode ? "Code_2D" : kPhoneLibraryScene;
    if (platform == "WebGL") return {};
    return cameFromLaunchCode ? "LMS_Welcome_Updated" : "Library 1";
}

void ReturnScript::ReturnToLaunchPoint() {
    // The platform's own fader once the set-up has chosen it.
    if (multiPlatformSetup)
        if (auto* inUse = dynamic_cast<Fader*>(multiPlatformSetup->faderInUse.get())) fader = inUse;
    // Started, not awaited: the rest of this method runs without waiting for the fade to finish.
    if (fader) startRoutine(fader->FadeOut());
    const std::string platform = platformId(world());
    // Without an app data store the record's default holds: reached through a launch code.
    const bool launchCode = dataManager ? dataManager->cameFromLaunchCode : true;
    if (isPhoneViewer(platform))
        if (auto* toggle = world().findFirst<CardboardMagicWindowToggle>(true)) toggle->SwitchStereo(false);
    // SwitchStereo above has only started the toggle's own sequence. The toggle survives scene
    // loads, so that sequence does not depend on this component's scene staying loaded.
    const std::string scene = ReturnScene(platform, launchCode);
    if (!scene.empty()) engine::SceneManager::of(world()).loadScene(scene);
}

void ReturnScript::describe(engine::TypeBuilder<ReturnScript>& t) {
    t.base<engine::Component>();
    t.field("dataManager", &ReturnScript::dataManager);
    t.field("multiPlatformSetup", &ReturnScript::multiPlatformSetup);
    t.field("fader", &ReturnScript::fader);
    t.op("ReturnToLaunchPoint", &ReturnScript::ReturnToLaunchPoint);
}
