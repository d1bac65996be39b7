/*
 * Drives the content store in a small test world with temporary store and data folders, then reads
 * back files, log and state. A table of local and online catalogues goes through one
 * initialisation per row, to settle which catalogue wins and which module files are deleted. The
 * other tests cover readiness, the single instance, base addresses, file names and the loading of
 * bundle and video scenes. Work such as loading a scene takes world steps, so a test steps the
 * world before it looks at the outcome.
 */
#include "engine/bundle/Bundle.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;

// One row of the merge table: the state before initialisation, then the state after it. An empty
// catalogue string means that the catalogue is absent, so it is neither written nor parsed.
struct MergeCase {
    const char* name;
    std::string local;  // AppData.json; empty: no file
    std::string online; // empty: no online catalogue
    bool reachable;
    std::vector<std::string> files;
    // Expected afterwards:
    std::string inUse; // clientID of localData; empty: none
    bool accepted;
    std::string body;
    std::string language;
    std::vector<std::string> kept;
    std::vector<std::string> deleted;
    // When false and local is not empty, the file must still hold the local text unchanged.
    bool saved; // AppData.json holds the catalogue in use
};

// In a ModSpec the first number stamps the record and the second the assets. Module files go only
// when both are newer online: multi going from 1, 1 to 2, 2 loses m1.bundle and m2.bundle, while
// cgi at 2, 1 and vid at 1, 2 keep theirs.
std::vector<MergeCase> mergeCases() {
    ModSpec cgi{"cgi", "CGI", 1, 1, "", {"c.bundle"}};
    ModSpec cgiRecordOnly{"cgi", "CGI", 2, 1, "", {"c.bundle"}};
    ModSpec multi{"multi", "MultiVid", 1, 1, "", {"m1.bundle", "m2.bundle"}};
    ModSpec multiNew{"multi", "MultiVid", 2, 2, "", {"m1.bundle", "m2.bundle"}};
    ModSpec video{"vid", "Vid360", 1, 1, "v.mp4", {}};
    ModSpec videoAssetsOnly{"vid", "Vid360", 1, 2, "v.mp4", {}};
    ModSpec videoNew{"vid", "Vid360", 3, 3, "v.mp4", {}};
    std::vector<std::string> all{"c.bundle", "m1.bundle", "m2.bundle", "v.mp4"};
    // clang-format off
    return {
        {"local newer: no merge, saved again",
         catalogueJson("local", 7, {cgi}, 1, true, "text", "Deutsch"), catalogueJson("online", 5, {cgiRecordOnly}),
         true, all, "local", true, "text", "Deutsch", all, {}, true},
        {"equal stamps: merge keeps acceptance, text and language",
         catalogueJson("local", 5, {cgi}, 1, true, "text", "Deutsch"), catalogueJson("online", 5, {cgi}, 1),
         true, all, "online", true, "text", "Deutsch", all, {}, true},
        {"newer disclaimer: acceptance cleared",
         catalogueJson("local", 5, {}, 1, true, "old text"), catalogueJson("online", 6, {}, 2, true, ""),
         true, {}, "online", false, "", "default", {}, {}, true},
        {"record newer, assets not: files stay",
         catalogueJson("local", 5, {cgi}), catalogueJson("online", 6, {cgiRecordOnly}),
         true, all, "online", false, "", "default", all, {}, true},
        {"assets newer, record not: files stay",
         catalogueJson("local", 5, {video}), catalogueJson("online", 6, {videoAssetsOnly}),
         true, all, "online", false, "", "default", all, {}, true},
        {"multi-video with newer assets: bundles deleted",
         catalogueJson("local", 5, {multi, video}), catalogueJson("online", 6, {multiNew, video}),
         true, all, "online", false, "", "default", {"c.bundle", "v.mp4"}, {"m1.bundle", "m2.bundle"}, true},
        {"video with newer assets: video deleted",
         catalogueJson("local", 5, {video}), catalogueJson("online", 6, {videoNew}),
         true, all, "online", false, "", "default", {"c.bundle", "m1.bundle", "m2.bundle"}, {"v.mp4"}, true},
        {"no local file: online taken",
         "", catalogueJson("online", 1, {cgi}),
         true, all, "online", false, "", "default", all, {}, true},
        {"unreadable local file: online taken",
         "{not json", catalogueJson("online", 1, {cgi}),
         true, all, "online", false, "", "default", all, {}, true},
        {"unreachable store: local file in use, not saved",
         catalogueJson("local", 5, {cgi}, 1, true), catalogueJson("online", 9, {cgi}),
         false, all, "local", true, "", "default", all, {}, false},
        {"nothing at all",
         "", "",
         false, {}, "", false, "", "", {}, {}, false},
        {"reachable without online catalogue: local kept",
         catalogueJson("local", 5, {cgi}), "",
         true, all, "local", false, "", "default", all, {}, true},
    };
    // clang-format on
}

// The local catalogue wins over a reachable online one only with a strictly newer stamp: 7 against
// 5 keeps local, while 5 against 5 takes online and carries the user's acceptance, body text and
// language over. Acceptance is dropped when the online disclaimer has the higher version, as with
// 2 against 1.
TEST(DataManager, InitializeMasterDataMergesByVersionStamps) {
    for (auto& c : mergeCases()) {
        StoreWorld s;
        if (c.reachable)
            writeText(s.store("AppDataTemplate.json"), "{}");
        else
            s.setContentUrl("file://" + (s.dir / "missing").string() + "/");
        if (!c.local.empty()) writeText(s.data("AppData.json"), c.local);
        for (auto& f : c.files)
            writeText(s.data(f), "x");
        // Must come before initialisation, which does the merge; without this call there is no
        // online side.
        if (!c.online.empty()) s.dm().setOnlineData(ReadMasterData(c.online));
        int raised = 0;
        s.dm().AppDataReady.add([&] { ++raised; });
        engine::LogCapture logs(s.world.log());

        ASSERT_TRUE(s.initialize()) << c.name;
        // The event comes exactly once in every row, so a listener hears of the end even when no
        // catalogue was found.
        EXPECT_EQ(raised, 1) << c.name;
        auto& local = s.dm().localData;
        // With neither catalogue, localData stays null and no AppData.json is made; the continue
        // keeps the checks below from dereferencing null.
        if (c.inUse.empty()) {
            EXPECT_FALSE(local) << c.name;
            EXPECT_FALSE(engine::fileExists(s.data("AppData.json"))) << c.name;
            continue;
        }
        ASSERT_TRUE(local) << c.name;
        EXPECT_EQ(local->clientID, c.inUse) << c.name;
        EXPECT_TRUE(logs.contains(c.inUse)) << c.name;
        EXPECT_EQ(local->disclaimer.userAccepted, c.accepted) << c.name;
        EXPECT_EQ(local->disclaimer.bodyText, c.body) << c.name;
        EXPECT_EQ(local->languages.currentLanguage, c.language) << c.name;
        for (auto& f : c.kept)
            EXPECT_TRUE(engine::fileExists(s.data(f))) << c.name << ": " << f;
        for (auto& f : c.deleted)
            EXPECT_FALSE(engine::fileExists(s.data(f))) << c.name << ": " << f;
        auto saved = engine::readFile(s.data("AppData.json"));
        if (c.saved) {
            ASSERT_TRUE(saved) << c.name;
            // Comparing with the serialised localData shows that the file was written after the
            // merge, not before it.
            EXPECT_EQ(*saved, WriteMasterData(*local)) << c.name;
        } else if (!c.local.empty()) {
            // A missing file reads as an empty string here and fails, because c.local is not
            // empty.
            EXPECT_EQ(saved.value_or(""), c.local) << c.name;
        }
    }
}

// Initialisation is a routine that holds until DownloadManagerSetup has been called. Busy flags
// from an earlier run must not survive it, or the module would look busy with no download behind
// it.
TEST(DataManager, InitializationWaitsForTheDownloadManagerAndClearsSavedRunTimeFlags) {
    StoreWorld s;
    writeText(s.store("AppDataTemplate.json"), "{}");
    auto local = ReadMasterData(catalogueJson("local", 5, {{"cgi", "CGI", 1, 1, "", {"c.bundle"}}}));
    local->FindModuleByID("cgi")->isDownloading = true;
    local->FindModuleByID("cgi")->isQueued = true;
    writeText(s.data("AppData.json"), WriteMasterData(*local)); // saved by a run that crashed mid-download

    s.dm().startRoutine(s.dm().InitializeMasterData());
    s.world.steps(5);
    EXPECT_FALSE(s.dm().appDataReady); // no download manager set-up yet
    DownloadManager::Instance(s.world).DownloadManagerSetup();
    ASSERT_TRUE(s.stepUntil([&] { return s.dm().appDataReady; }, 3));
    auto module = s.dm().localData->FindModuleByID("cgi");
    EXPECT_FALSE(module->isDownloading);
    EXPECT_FALSE(module->isQueued);

    // A second initialisation raises the event again and keeps the flag set.
    int raised = 0;
    s.dm().AppDataReady.add([&] { ++raised; });
    // No step follows before the check: with the download manager set up, this pass runs to its
    // end inside startRoutine.
    s.dm().startRoutine(s.dm().InitializeMasterData());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(s.dm().appDataReady);
}

TEST(DataManager, InstanceMakesOneSurvivingStoreAndASecondCopyDestroysItself) {
    StoreWorld s;
    engine::LogCapture logs(s.world.log());
    DataManager& first = DataManager::Instance(s.world);
    EXPECT_EQ(&DataManager::Instance(s.world), &first);
    EXPECT_EQ(first.sceneObject().name(), "DataManager");
    EXPECT_EQ(logs.count("Starting Data Manager"), 1u);
    auto& extra = s.scene.createObject("Another");
    extra.addComponent<DataManager>();
    // The extra copy takes its whole object with it, so after this step neither the second
    // DataManager nor the object Another can be found.
    s.world.step();
    EXPECT_EQ(s.world.findAll<DataManager>(true).size(), 1u);
    EXPECT_FALSE(s.world.findObject("Another"));
    EXPECT_EQ(&DataManager::Instance(s.world), &first);
    EXPECT_EQ(first.FilePath(), (s.dir / "data").string() + "/");
    EXPECT_TRUE(first.cameFromLaunchCode);
    EXPECT_TRUE(first.hasPlayedTutorial);
    EXPECT_EQ(first.brandingBundleName, "brandingPackage");

    // The store survives a scene load.
    s.world.createScene("Next");
    s.world.unloadSceneNow(s.scene);
    EXPECT_EQ(&DataManager::Instance(s.world), &first);
}

TEST(DataManager, BaseAddressesComeFromTheSettingsWithTheEmbeddedStoreAsDefault) {
    StoreWorld s;
    auto& settings = engine::Settings::of(s.world);
    // ContentUrl is set without a closing slash and read back with one; clientURL already ends in
    // one and comes back unchanged.
    settings.set("ContentUrl", "https://content.example/NewLibrarySystemTest");
    settings.set("clientURL", "https://content.example/Clients/LoginClientFolders/");
    EXPECT_EQ(s.dm().ContentUrl(), "https://content.example/NewLibrarySystemTest/");
    EXPECT_EQ(s.dm().clientURL(), "https://content.example/Clients/LoginClientFolders/");
    // An empty setting counts as not set. ContentUrl then falls back to the embedded store, and
    // clientURL to a folder below ContentUrl.
    settings.set("ContentUrl", "");
    settings.set("clientURL", "");
    EXPECT_EQ(s.dm().ContentUrl(), DataManager::EmbeddedStoreUrl());
    EXPECT_EQ(s.dm().ContentUrl().rfind("file:///", 0), 0u);
    EXPECT_NE(s.dm().ContentUrl().find("/demo/store/"), std::string::npos);
    EXPECT_EQ(s.dm().clientURL(), s.dm().ContentUrl() + "Clients/LoginClientFolders/");
}

// Bundle, video and record names must stay inside the data folder. For a name with a parent step,
// deletion logs one error per call and saving returns false, and the disk is left as it was.
TEST(DataManager, NamesFromOutsideNeverChooseAPath) {
    StoreWorld s;
    // The data folder lies directly under s.dir, so ../victim.bundle seen from there is exactly
    // this file.
    writeText(s.dir / "victim.bundle", "keep");
    writeText(s.dir / "victim.mp4", "keep");
    engine::LogCapture logs(s.world.log());
    Module cgi;
    cgi.modTypeString = "CGI";
    cgi.moduleAssets.bundleNames = {"../victim.bundle"};
    s.dm().DeleteOldContent(cgi);
    Module video;
    video.modTypeString = "Vid2D";
    video.moduleAssets.videoName = "../victim.mp4";
    s.dm().DeleteOldContent(video);
    EXPECT_TRUE(engine::fileExists(s.dir / "victim.bundle"));
    EXPECT_TRUE(engine::fileExists(s.dir / "victim.mp4"));
    EXPECT_EQ(logs.count(engine::LogKind::Error), 2u);

    EXPECT_FALSE(s.dm().SaveJsonToFile("../AppData.json", MasterData{}));
    EXPECT_FALSE(engine::fileExists(s.dir / "AppData.json"));
    EXPECT_TRUE(s.dm().SaveJsonToFile("AppData.json", MasterData{}));
    EXPECT_TRUE(engine::fileExists(s.data("AppData.json")));
    // Other records go through the same writer.
    Disclaimer d;
    d.userAccepted = true;
    EXPECT_TRUE(s.dm().SaveJsonToFile("Disclaimer.json", d));
    EXPECT_NE(engine::readFile(s.data("Disclaimer.json")).value_or("").find("\"userAccepted\": true"),
              std::string::npos);
}

// A bundle holding one scene "Mini" with a root object "MiniRoot".
void packMiniBundle(const std::filesystem::path& folder, const std::filesystem::path& out) {
    writeText(folder / "Mini.scene.json", R"({"objects": [{"name": "MiniRoot"}]})");
    std::string error;
    // ASSERT_TRUE returns from this helper only, which must be void for that; the calling test
    // carries on after a failed pack.
    ASSERT_TRUE(engine::packBundle(folder, out, error)) << error;
}

// CGI and MultiVid open their bundles from the data folder and show the scene inside. Vid2D and
// Vid360 load the scene of the same name without opening a bundle, and NotSet leaves Main active.
TEST(DataManager, LoadSceneFromModulePlaysByType) {
    struct Case {
        const char* type;
        const char* scene;
    };
    for (auto c : {Case{"CGI", "Mini"}, Case{"MultiVid", "Mini"}, Case{"Vid2D", "Vid2D"},
                   Case{"Vid360", "Vid360"}, Case{"NotSet", "Main"}}) {
        StoreWorld s;
        packMiniBundle(s.dir / "mini", s.data("mini.bundle"));
        writeText(s.dir / "scenes" / "Vid2D.scene.json", R"({"objects": [{"name": "Flat"}]})");
        writeText(s.dir / "scenes" / "Vid360.scene.json", R"({"objects": [{"name": "Sphere"}]})");
        // The two video scenes are found by name through this folder; Mini is not in it and can
        // only come from the bundle.
        engine::SceneManager::of(s.world).addFolder(s.dir / "scenes");
        // A start value other than 1 makes the change visible: playing from a bundle sets the
        // scale to 1.0, while the other types leave 0.5 alone.
        engine::XRSettings::of(s.world).eyeTextureResolutionScale = 0.5f;
        auto module = std::make_shared<Module>();
        module->modTypeString = c.type;
        // Every type gets both a bundle and a video name, so the outcome depends on modTypeString
        // alone.
        module->moduleAssets.bundleNames = {"mini.bundle"};
        module->moduleAssets.videoName = "v.mp4";
        s.dm().selectedModule = module;
        s.dm().LoadSceneFromModule();
        s.world.steps(3);
        ASSERT_TRUE(s.world.activeScene()) << c.type;
        EXPECT_EQ(s.world.activeScene()->name(), c.scene) << c.type;
        bool bundled = std::string(c.scene) == "Mini";
        EXPECT_EQ(s.dm().loadedAssetBundles.size(), bundled ? 1u : 0u) << c.type;
        EXPECT_EQ(engine::XRSettings::of(s.world).eyeTextureResolutionScale, bundled ? 1.0f : 0.5f) << c.type;
    }
}

// Selects a CGI module whose one bundle (packed into the data folder) holds the scene "Mini".
void selectMiniModule(StoreWorld& s) {
    packMiniBundle(s.dir / "mini", s.data("mini.bundle"));
    auto module = std::make_shared<Module>();
    module->modTypeString = "CGI";
    module->moduleAssets.bundleNames = {"mini.bundle"};
    s.dm().selectedModule = module;
}

// Loading a module first drops the bundles of the previous one, even when it is the same module,
// so loadedAssetBundles does not grow from play to play.
TEST(DataManager, PlayingAnotherModuleUnloadsTheEarlierBundles) {
    StoreWorld s;
    selectMiniModule(s);
    s.dm().LoadSceneFromModule();
    s.world.steps(3);
    auto first = s.dm().loadedAssetBundles.at(0);
    s.dm().LoadSceneFromModule();
    s.world.steps(3);
    ASSERT_EQ(s.dm().loadedAssetBundles.size(), 1u);
    EXPECT_NE(s.dm().loadedAssetBundles[0], first); // opened afresh
    EXPECT_EQ(s.world.activeScene()->name(), "Mini");
    EXPECT_TRUE(s.world.findObject("MiniRoot"));

    s.dm().UnloadModuleDependencies();
    EXPECT_TRUE(s.dm().loadedAssetBundles.empty());
    EXPECT_FALSE(engine::BundleRegistry::of(s.world).find(first->name()));
}

TEST(DataManager, MissingBundleIsReportedAndLoadsNothing) {
    StoreWorld s;
    engine::LogCapture logs(s.world.log());
    auto module = std::make_shared<Module>();
    module->modTypeString = "CGI";
    module->moduleID = "gone";
    module->moduleAssets.bundleNames = {"gone.bundle"};
    s.dm().selectedModule = module;
    s.dm().LoadSceneFromModule();
    s.world.steps(2);
    EXPECT_EQ(s.world.activeScene()->name(), "Main");
    EXPECT_TRUE(logs.contains("gone.bundle"));
    EXPECT_TRUE(s.dm().loadedAssetBundles.empty());
}

// The tutorial path takes two calls in a fixed order: the first stores full paths in
// bundlesToLoad, the second opens those bundles and loads the scene.
TEST(DataManager, TutorialPathOpensTheRememberedBundlesThenLoadsTheFirstScene) {
    StoreWorld s;
    selectMiniModule(s);
    s.dm().TutorialLoadModuleDependencies();
    EXPECT_EQ(s.dm().bundlesToLoad, (std::vector<std::string>{s.dm().FilePath() + "mini.bundle"}));
    s.dm().TutorialLoadSceneFromModule();
    s.world.step();
    EXPECT_EQ(s.world.activeScene()->name(), "Mini");
    EXPECT_EQ(s.dm().loadedAssetBundles.size(), 1u);
}

} // namespace
