// From a fresh data folder to a module playing: the catalogue from a loopback content store, one
// module of each type downloaded, the app-data file, and the CGI module's first scene.
#include "engine/bundle/Bundle.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "platform/catalogue/CourseContentHandler.h"
#include "support/TestServer.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;

TEST(CatalogueEndToEnd, FreshDataFolderToAPlayingModule) {
    StoreWorld s("Quest");
    Store store = makeStore(s.dir / "store", s.dir / "scratch");
    testsupport::TestServer server;
    server.serveFolder(store.root);
    s.setContentUrl(server.url("/files/"));
    engine::LogCapture logs(s.world.log());

    // Start-up as the application does it: set-up, builder (no course services), initialisation.
    DownloadManager::Instance(s.world).DownloadManagerSetup();
    s.world.persistentScene().createObject("CourseContentHandler").addComponent<CourseContentHandler>();
    ASSERT_TRUE(s.stepUntil([&] { return s.dm().appDataReady; }));
    auto& dm = s.dm();
    ASSERT_TRUE(dm.localData);
    EXPECT_EQ(dm.localData->clientID, "loopback");
    EXPECT_TRUE(engine::fileExists(s.data("AppData.json")));

    // One module of each type, queued the way the library queues them.
    auto& downloads = DownloadManager::Instance(s.world);
    std::vector<ModulePtr> mods;
    for (const char* id : {"road", "flat", "around", "branching"}) {
        auto m = dm.localData->FindModuleByID(id);
        ASSERT_TRUE(m) << id;
        EXPECT_FALSE(m->HasAllFiles(dm.FilePath())) << id;
        mods.push_back(m);
    }
    int completed = 0;
    DownloadManager::of(s.world).ModuleDownloadComplete.add([&] { ++completed; });
    downloads.QueueAssetBundleModule(mods[0]);
    downloads.QueueVideoModule(mods[1]);
    downloads.QueueVideoModule(mods[2]);
    downloads.QueueMultiVidBundleModule(mods[3]);
    ASSERT_TRUE(s.stepUntil([&] { return completed == 4; }, 3000)) << completed;
    s.world.steps(10); // the subtitle fetch that runs beside the video

    for (auto& m : mods) {
        EXPECT_TRUE(m->HasAllFiles(dm.FilePath())) << m->moduleID;
        EXPECT_FALSE(m->isQueued) << m->moduleID;
        EXPECT_FALSE(m->isDownloading) << m->moduleID;
    }
    for (auto& rel : store.files) {
        auto name = std::filesystem::path(rel).filename().string();
        auto got = engine::readFile(s.data(name));
        ASSERT_TRUE(got) << name;
        EXPECT_TRUE(*got == *engine::readFile(store.root / rel)) << name << " differs from the store's";
    }
    EXPECT_EQ(engine::readFile(s.data("around.srt.txt")), engine::readFile(store.root / "SRT/around.srt"));
    // Nothing but the module files, the subtitles and the app data is left in the data folder.
    for (auto& name : engine::listDir(s.dir / "data"))
        EXPECT_TRUE(name.find("tmp") == std::string::npos && name != "temp") << name;

    // The app-data file saved and read back.
    ASSERT_TRUE(dm.SaveJsonToFile(dm.appDataFile, *dm.localData));
    auto back = ReadMasterData(engine::readFile(s.data("AppData.json")).value_or(""));
    ASSERT_TRUE(back);
    EXPECT_EQ(WriteMasterData(*back), WriteMasterData(*dm.localData));
    EXPECT_EQ(back->FindModuleByID("around")->ModuleType(), ModType::Vid360);

    // The CGI module's first scene.
    dm.selectedModule = mods[0];
    dm.LoadSceneFromModule();
    ASSERT_TRUE(s.stepUntil([&] { return s.world.findObject("RoadRoot") != nullptr; }, 10));
    EXPECT_EQ(s.world.activeScene()->name(), "Road");
    EXPECT_EQ(logs.count(engine::LogKind::Error), 0u);
}

} // namespace
