/*
 * Polls the catalogue's ready flag and then opens the stereo-choice scene. NextSceneName only
 * works out a name from the catalogue and loads nothing, so other scenes can share the decision
 * that LoadNextScene acts on.
 */
#include "library/launch/LaunchManager.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "platform/catalogue/DataManager.h"

void LaunchManager::start() {
    startRoutine(WaitForCatalogue());
}

engine::Routine LaunchManager::WaitForCatalogue() {
    while (!DataManager::Instance(world()).appDataReady)
        co_await engine::nextFrame();
    engine::SceneManager::of(world()).loadScene(kStereoChoiceScene);
}

std::string LaunchManager::NextSceneName(engine::World& world) {
    auto& data = DataManager::Instance(world).localData;
    if (!data) {
        world.log().warning("LoadNextScene: no catalogue yet, so no language and no accepted disclaimer");
        return kDisclaimerScene;
    }
    const LanguageDictionary& languages = data->languages;
    // With "default" and two languages offered the selection scene comes next; with "default" and
    // an empty list the disclaimer flag decides, as there would be nothing to select.
    if (languages.currentLanguage == "default" && !languages.languages.empty()) return kLanguageScene;
    return data->disclaimer.userAccepted ? kLibraryScene : kDisclaimerScene;
}

void LaunchManager::LoadNextScene() {
    engine::SceneManager::of(world()).loadScene(NextSceneName(world()));
}

void LaunchManager::describe(engine::TypeBuilder<LaunchManager>& t) {
    t.op("LoadNextScene", &LaunchManager::LoadNextScene);
}
