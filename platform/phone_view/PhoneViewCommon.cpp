/*
 * Holds the decisions and text forms that the phone-view components share, so that the choice
 * screen and the launch button agree on what can be played. Callers ask pendingContent first and
 * start LoadLaunchCodeContent only for launch-code content; the loader itself does not check the
 * name again.
 */
#include "platform/phone_view/PhoneViewCommon.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "interaction/fades/Fader.h"
#include "platform/catalogue/DataManager.h"

#include <fmt/format.h>

std::string activeSceneName(engine::World& world) {
    engine::Scene* s = world.activeScene();
    return s ? s->name() : std::string();
}

std::string textForm(const engine::Component* component) {
    if (!component) return "null";
    const engine::TypeInfo* type = engine::TypeRegistry::instance().of(*component);
    return fmt::format("{} ({})", component->sceneObject().name(), type ? type->name : "Component");
}

std::string degreesText(float degrees) {
    std::string s = fmt::format("{:.7g}", degrees);
    // Negative zero prints as "-0" and is shown as "0"; other negative values keep their sign.
    return s == "-0" ? "0" : s;
}

PendingContent pendingContent(const DataManager& store) {
    // A launch code takes precedence: if its name is empty the result is None, even when a library
    // module is selected.
    if (store.cameFromLaunchCode) {
        bool named =
            store.isVid360 ? !store.launchCodeVideoName.empty() : !store.launchCodeModuleName.empty();
        return named ? PendingContent::LaunchCode : PendingContent::None;
    }
    return store.selectedModule ? PendingContent::LibraryModule : PendingContent::None;
}

engine::Routine LoadLaunchCodeContent(engine::World* world) {
    engine::Ref<Fader> fader(world->findFirst<Fader>());
    if (fader) fader->StartFadeOut();
    co_await engine::wait(2.0f);
    // The store is read after the wait, so the scene follows what it holds then. The world pointer
    // must stay valid for those two seconds.
    auto& store = DataManager::Instance(*world);
    auto& scenes = engine::SceneManager::of(*world);
    if (store.isVid360) {
        scenes.loadScene(kVid360LaunchCodeScene);
    } else {
        world->log().info("Loading " + store.launchCodeModuleName);
        scenes.loadScene(store.launchCodeModuleName);
    }
}
