/*
 * Leaves the running scene for "Tutorial", preparing the module's dependencies before the scene
 * change is asked for.
 */
#include "content/demo/TutorialShortcut.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "platform/catalogue/DataManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/platform_setup/PlatformHooks.h"

void TutorialShortcut::StartTutorial() {
    world().log().info("Starting the controller tutorial");
    DataManager::Instance(world()).TutorialLoadModuleDependencies();
    // The fader the platform setup has in use is preferred, then a ScreenFade found in the world.
    // With neither, the scene is loaded directly, so the tutorial can be reached without a fade.
    ScreenFade* fade = nullptr;
    if (auto* setup = world().findFirst<MultiplatformSetup>()) fade = setup->faderInUse.get();
    if (!fade) fade = world().findFirst<ScreenFade>();
    if (fade)
        fade->FadeOutAndLoadScene("Tutorial");
    else
        engine::SceneManager::of(world()).loadScene("Tutorial");
}

void TutorialShortcut::describe(engine::TypeBuilder<TutorialShortcut>& t) {
    t.base<engine::Component>();
    t.op("StartTutorial", &TutorialShortcut::StartTutorial);
}
