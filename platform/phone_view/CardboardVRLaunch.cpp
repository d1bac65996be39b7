/*
 * Turns one press into one scene load: LaunchWrapper refuses repeated or empty requests, then
 * starts Launch, which shows progress, waits and picks the path from the store's launch-code flag.
 * Both paths end in a scene load, so this object's work ends there. The store comes from start,
 * which has to run before a press can be accepted.
 */
#include "platform/phone_view/CardboardVRLaunch.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "platform/catalogue/DataManager.h"
#include "platform/phone_view/PhoneViewCommon.h"

namespace {
constexpr float kBeforeLaunch = 2.0f;
} // namespace

void CardboardVRLaunch::describe(engine::TypeBuilder<CardboardVRLaunch>& t) {
    t.base<engine::Component>();
    t.field("loadingIcon", &CardboardVRLaunch::loadingIcon);
    t.field("launchButton", &CardboardVRLaunch::launchButton);
    t.field("dataManager", &CardboardVRLaunch::dataManager);
    t.op("LaunchWrapper", &CardboardVRLaunch::LaunchWrapper);
}

void CardboardVRLaunch::start() {
    dataManager = &DataManager::Instance(world());
}

void CardboardVRLaunch::LaunchWrapper() {
    if (launched_) return;
    if (!dataManager || pendingContent(*dataManager) == PendingContent::None) {
        world().log().error("No module is selected and no launch code was given: there is nothing to launch");
        return;
    }
    // Set before the routine starts and never cleared, so presses during the wait are refused. A
    // press refused for lack of content leaves it false and can be repeated later.
    launched_ = true;
    startRoutine(Launch());
}

engine::Routine CardboardVRLaunch::Launch() {
    bool fromLaunchCode = dataManager->cameFromLaunchCode;
    world().log().info(fromLaunchCode ? "True" : "False");
    if (loadingIcon) {
        loadingIcon->setActive(true);
        if (launchButton) launchButton->setActive(false);
    }
    co_await engine::wait(kBeforeLaunch);
    // The reference is tested again because two seconds have passed. The launch-code path then
    // waits another 2 s in LoadLaunchCodeContent, so its scene is requested about 4 s after the
    // press.
    if (!dataManager) co_return;
    if (dataManager->cameFromLaunchCode) {
        world().log().info("hit came from launch code");
        co_await LaunchCodeModuleCoroutine();
    } else {
        dataManager->LoadSceneFromModule();
    }
}

engine::Routine CardboardVRLaunch::LaunchCodeModuleCoroutine() {
    co_await LoadLaunchCodeContent(&world());
}
