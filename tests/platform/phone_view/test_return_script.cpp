// The return from a module: which scene each platform goes back to, with and without a launch code,
// and that the fade starts in the same call as the load.
#include "platform/phone_view/ReturnScript.h"

#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "interaction/fades/Fader.h"
#include "platform/PlatformId.h"
#include "platform/catalogue/DataManager.h"
#include "support/MemorySource.h"

#include <gtest/gtest.h>

namespace {

// ReturnScene is called without a world or an instance, so the platform name and the launch-code
// flag alone decide the result. WebGL gets the same answer with either flag, and the next test
// shows that the module then stays open.
TEST(ReturnScript, ChoosesTheSceneByPlatformAndLaunchCode) {
    struct Case {
        const char* platform;
        bool launchCode;
        std::string scene;
    };
    const Case cases[] = {{"Quest", false, "Library 1"},  {"Quest", true, "LMS_Welcome_Updated"},
                          {"Rift", false, "Library 1"},   {"Go", true, "LMS_Welcome_Updated"},
                          {"Cardboard", true, "Code_2D"}, {"iOS", false, ReturnScript::kPhoneLibraryScene},
                          {"WebGL", false, ""},           {"WebGL", true, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ReturnScript::ReturnScene(c.platform, c.launchCode), c.scene) << c.platform << c.launchCode;
}

TEST(ReturnScript, FadesOutAndLoadsTheReturnSceneInTheSameCall) {
    for (const char* platform : {"Quest", "WebGL"}) {
        engine::World world;
        engine::LogCapture log(world.log());
        vrs::registerAllTypes();
        // What the scene's platform set-up publishes.
        const std::string id = platform;
        publishPlatformId(world, &id, id);
        auto source = std::make_shared<vrs::test::MemorySource>();
        source->files["lib.scene.json"] = R"({"objects": [{"name": "Shelf"}]})";
        // Quest without a launch code goes back to "Library 1", so this is the one return scene
        // that has to be registered, and the flag below has to be false to lead there.
        engine::SceneManager::of(world).registerScene("Library 1", source, "lib.scene.json");
        engine::Scene& module = world.createScene("Module");
        world.setActiveScene(module);
        engine::SceneObject& fade = module.createObject("Fade");
        fade.addComponent<engine::Image>();
        fade.addComponent<Fader>();
        module.createObject("Data").addComponent<DataManager>().cameFromLaunchCode = false;
        auto& back = module.createObject("Return").addComponent<ReturnScript>();
        // The test never assigns the fader; the script has found one by itself once this step is
        // over.
        world.step();
        ASSERT_NE(back.fader.get(), nullptr);
        back.ReturnToLaunchPoint();
        // No step separates the call from this check, so the message must come from inside
        // ReturnToLaunchPoint.
        EXPECT_TRUE(log.contains("FadingOut")) << platform;
        world.step();
        ASSERT_NE(world.activeScene(), nullptr);
        // WebGL fades out as well but loads nothing, so the module stays active; Quest is in its
        // library after a single step.
        EXPECT_EQ(world.activeScene()->name(), std::string(platform) == "WebGL" ? "Module" : "Library 1");
    }
}

} // namespace
