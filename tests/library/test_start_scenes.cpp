// The application's start-up scenes and its library scene as the build ships them: each loads and
// runs on every platform id without an error, and the library opens the embedded catalogue, whose
// shapes the menus need and whose pictures the store holds.
#include "app/AppTestUtil.h"
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/gl/GlModule.h"
#include "engine/input/DeviceServices.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "library/controllers/LibraryController.h"
#include "library/disclaimers/DisclaimerToggleScript.h"
#include "library/launch/LaunchManager.h"
#include "platform/catalogue/CourseContentHandler.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;
// The scenes are read from the source tree, next to the tests folder, so an edited scene is tested
// as it stands there.
const fs::path kAssets = fs::path(VRS_TEST_DIR).parent_path() / "assets";
// The store is read from the build folder, so it has to be built before these tests run.
const fs::path kStore = fs::path(VRS_BINARY_DIR) / "demo" / "store";

// Members are destroyed in reverse order: the log capture goes before the world it listens to, and
// the folder outlives the world that writes into it. Keep the declarations in this order.
struct ShippedWorld {
    vrs::test::FreshDir dir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::LogCapture> log;

    // The order matters: types and built-in meshes are registered before a scene can ask for them,
    // the data folder exists before the world is made, and the log is captured before the start-up
    // calls so that their messages count too.
    explicit ShippedWorld(const std::string& platform) {
        vrs::registerAllTypes();
        engine::gl::registerGlAssets(); // the scenes' built-in meshes
        engine::WorldOptions o;
        o.paths = engine::Paths(dir / "data", kAssets);
        o.platform = platform;
        fs::create_directories(dir / "data");
        world = std::make_unique<engine::World>(std::move(o));
        log = std::make_unique<engine::LogCapture>(world->log());
        // A file URL lets the download code run its usual path without a server. It is set before
        // the download manager is set up below, and the closing slash lets relative names be
        // appended.
        engine::Settings::of(*world).set("ContentUrl", "file://" + kStore.string() + "/");
        engine::SceneManager::of(*world).addFolder(kAssets / "scenes");
        // As the application starts: the catalogue comes from the store through the course handler.
        DownloadManager::Instance(*world).DownloadManagerSetup();
        // The handler goes into the persistent scene because the tests then load their own scene
        // in Single mode, which replaces the ordinary ones.
        world->persistentScene().createObject("CourseContentHandler").addComponent<CourseContentHandler>();
    }
    // Entries of a kind other than Log count as problems, except those that begin with the one
    // message expected here, since no course services are set up. Returning the texts rather than
    // a count makes a failed comparison print what went wrong.
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (auto& e : log->entries())
            if (e.kind != engine::LogKind::Log &&
                !e.message.starts_with("Course services are not configured"))
                out.push_back(e.message);
        return out;
    }
};

TEST(StartScenes, EachLoadsAndRunsOnEveryPlatform) {
    // Seven platforms times four scenes make 28 worlds. Each pair gets a new world and folder, so
    // a choice saved by one scene cannot change how the next one starts.
    for (const char* platform : {"Rift", "Quest", "Go", "SteamVR", "Cardboard", "iOS", "WebGL"})
        for (const char* scene : {"ToggleStereo", "LanguageSelectionScene", "DisclaimerScene", "Library"}) {
            SCOPED_TRACE(std::string(platform) + " " + scene);
            ShippedWorld sw(platform);
            std::string error;
            ASSERT_TRUE(
                engine::SceneManager::of(*sw.world).loadNow(scene, engine::LoadSceneMode::Single, &error))
                << error;
            // Short of the phone viewers' 2 s gaze dwell, which would press the button under the reticle.
            sw.world->stepSeconds(1.5);
            // The scene must still be the active one after running, which shows that it did not
            // move on to another by itself.
            EXPECT_EQ(sw.world->activeScene()->name(), scene);
            EXPECT_EQ(sw.problems(), std::vector<std::string>{});
        }
}

TEST(StartScenes, TheLaunchSceneHoldsTheLaunchManagerAlone) {
    // The scene file is read as plain JSON and no world is built, so the launch manager never
    // starts. The two size checks guard the indexing that follows them.
    auto text = engine::readFile(kAssets / "scenes" / "Launch.scene.json");
    ASSERT_TRUE(text);
    auto j = nlohmann::json::parse(*text);
    ASSERT_EQ(j["objects"].size(), 1u);
    ASSERT_EQ(j["objects"][0]["components"].size(), 1u);
    EXPECT_EQ(j["objects"][0]["components"][0]["type"], "LaunchManager");
}

TEST(StartScenes, ContinueOnTheStereoChoiceTakesTheNextSceneChoice) {
    ShippedWorld sw("Quest");
    std::string error;
    ASSERT_TRUE(
        engine::SceneManager::of(*sw.world).loadNow("ToggleStereo", engine::LoadSceneMode::Single, &error))
        << error;
    sw.world->stepSeconds(1.0);
    // Its launch manager is there for the button only: started, it would load this scene again.
    auto* launch = sw.world->activeScene()->find("Launch");
    ASSERT_NE(launch, nullptr);
    EXPECT_FALSE(launch->activeSelf());
    ASSERT_NE(launch->getComponent<LaunchManager>(), nullptr);
    auto* next = sw.world->activeScene()->find("Canvas/StartUp/Buttons/Continue");
    ASSERT_NE(next, nullptr);
    // The button is pressed directly, without a pointer or a gaze, so this covers what the scene
    // wired to it and nothing of the input path.
    next->getComponent<engine::Button>()->press();
    sw.world->stepSeconds(0.5);
    // A fresh folder: no language chosen yet, some offered.
    ASSERT_NE(sw.world->activeScene(), nullptr);
    EXPECT_EQ(sw.world->activeScene()->name(), "LanguageSelectionScene");
}

TEST(StartScenes, TheLibraryOpensTheEmbeddedCatalogueWithItsIcons) {
    ShippedWorld sw("Quest");
    std::string error;
    ASSERT_TRUE(engine::SceneManager::of(*sw.world).loadNow("Library", engine::LoadSceneMode::Single, &error))
        << error;
    // The catalogue and its icons arrive while the world runs, so the checks need some simulated
    // time first.
    sw.world->stepSeconds(3.0);
    auto data = DataManager::Instance(*sw.world).localData;
    ASSERT_TRUE(data);
    auto* holder = sw.world->activeScene()->find("Canvas/Primary/Actions/Radial");
    ASSERT_NE(holder, nullptr);
    // This has to be an ASSERT: the loop walks the menu's children and the categories with the
    // same index. It also requires the menu to keep the catalogue's order.
    ASSERT_EQ(holder->childCount(), static_cast<int>(data->primaryCategories.size()));
    for (int i = 0; i < holder->childCount(); ++i) {
        SCOPED_TRACE(data->primaryCategories[i]->title);
        EXPECT_EQ(holder->child(i)->getComponentInChildren<engine::Text>(true)->text,
                  data->primaryCategories[i]->title);
        // The icon is looked for in the world's own data folder, which began empty, and not in the
        // store. Finding it shows that it was fetched.
        EXPECT_TRUE(engine::fileExists(sw.dir / "data" / "icons" / data->primaryCategories[i]->iconName()));
    }
    // Nothing here accepts the disclaimer, yet it must count as checked and its panel must be
    // hidden once the library is open.
    EXPECT_TRUE(DisclaimerToggleScript::disclaimerChecked(*sw.world));
    EXPECT_FALSE(sw.world->activeScene()->find("Canvas/DisclaimerPanel")->activeSelf());
}

TEST(StartScenes, TheLibraryOnTheStandaloneHeadsetAsksForStorageUnlessItIsGranted) {
    struct Case {
        const char* platform;
        bool granted;
        bool asked;
    };
    // The request depends on the platform and on the answer together: Go and Rift are refused as
    // well but must not ask, and Quest must not ask when storage is already granted.
    const Case cases[] = {
        {"Quest", true, false}, {"Quest", false, true}, {"Go", false, false}, {"Rift", false, false}};
    const std::string storage = LibraryController::kStoragePermission;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.granted ? " granted" : " not granted"));
        ShippedWorld sw(c.platform);
        auto& permissions = engine::Permissions::of(*sw.world);
        // The answer is set before the scene loads, because the library may ask as soon as it
        // starts.
        permissions.setAnswer(storage, c.granted);
        std::string error;
        ASSERT_TRUE(
            engine::SceneManager::of(*sw.world).loadNow("Library", engine::LoadSceneMode::Single, &error))
            << error;
        sw.world->stepSeconds(0.5);
        // Comparing the whole list also fixes the number of requests: asking twice for the same
        // permission would fail.
        EXPECT_EQ(permissions.requests(),
                  c.asked ? std::vector<std::string>{storage} : std::vector<std::string>{});
    }
}

TEST(EmbeddedCatalogue, HasTheShapesTheMenusNeedAndAPictureForEachEntry) {
    auto text = engine::readFile(kStore / "AppDataTemplate.json");
    ASSERT_TRUE(text);
    auto data = ReadMasterData(*text);
    ASSERT_TRUE(data);
    EXPECT_GE(data->primaryCategories.size(), 3u);
    // The flags are gathered over the whole catalogue, so one category with exactly seven
    // subcategories, or one subcategory with exactly seven modules, is enough. They are checked
    // after the loops.
    bool sevenSubCategories = false, sevenModules = false, listedTwice = false;
    std::set<std::string> seen;
    for (auto& category : data->primaryCategories) {
        sevenSubCategories = sevenSubCategories || category->subCategories.size() == 7;
        auto icon = engine::Texture2D::loadFile(kStore / "icons" / category->iconName());
        EXPECT_TRUE(icon) << category->iconName();
        for (auto& sub : category->subCategories) {
            sevenModules = sevenModules || sub->modules.size() == 7;
            for (auto& module : sub->modules) {
                // insert reports false in second when the id is already in the set, which means
                // that a module is listed in two places. Once the flag is true the insert is
                // skipped, which does no harm because the flag never goes back.
                listedTwice = listedTwice || !seen.insert(module->moduleID).second;
                // The picture has to load as a texture, so a file that exists but cannot be read
                // as an image fails too.
                EXPECT_TRUE(engine::Texture2D::loadFile(kStore / "icons" / module->ThumbnailName()))
                    << module->ThumbnailName();
            }
        }
    }
    EXPECT_TRUE(sevenSubCategories);
    EXPECT_TRUE(sevenModules);
    EXPECT_TRUE(listedTwice);
    // The disclaimer is fetched from the store when the catalogue carries no text.
    EXPECT_TRUE(data->disclaimer.bodyText.empty());
    // The content address is joined to the store folder, so it must be a relative path here.
    EXPECT_TRUE(engine::fileExists(kStore / data->disclaimer.contentUrl));
    // EXPECT instead of ASSERT lets the loop go on, so one run names every missing folder.
    for (const char* folder : {"Localization", "LMSDev", "Clients/LoginClientFolders", "icons", "SRT",
                               "AssetBundles/oculusmobile", "Videos/oculusmobile"})
        EXPECT_TRUE(engine::dirExists(kStore / folder)) << folder;
}

} // namespace
