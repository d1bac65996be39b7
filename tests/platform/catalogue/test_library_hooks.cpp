// The library controller's play-or-download action and download notices, as the store and the
// downloads use them before the library screen exists.
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "library/controllers/LibraryController.h"
#include "library/controllers/SSLibraryController.h"
#include "services/accounts/LoginHolder.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;

// A world with a filled store and a started controller. Members are initialised in the order of
// declaration, so s must stay first: store is built inside its folder.
struct LibraryWorld {
    StoreWorld s{"Quest"};
    Store store = makeStore(s.dir / "store", s.dir / "scratch");
    LibraryController* library = nullptr;

    LibraryWorld() {
        library = &s.scene.createObject("Library").addComponent<LibraryController>();
        s.world.step(); // its start sets the download manager up
        s.dm().localData = ReadMasterData(engine::readFile(s.store("AppDataTemplate.json")).value_or(""));
    }
    // Makes the module current as well as returning it, because DownloadOrPlayModule takes no
    // argument and acts on selectedModule.
    ModulePtr select(const std::string& id) {
        s.dm().selectedModule = s.dm().localData->FindModuleByID(id);
        return s.dm().selectedModule;
    }
};

TEST(LibraryHooks, StartSetsTheDownloadManagerUpAndFindsTheController) {
    LibraryWorld w;
    EXPECT_TRUE(DownloadManager::isInitialized(w.s.world));
    EXPECT_EQ(DownloadManager::of(w.s.world).libraryController.get(), w.library);
}

// One action either downloads or plays, depending on whether the module's files are all present.
// Of the three calls, the first queues, the second finds the module busy and the third plays.
TEST(LibraryHooks, DownloadOrPlayModuleQueuesAMissingModuleOnceAndPlaysItWhenPresent) {
    LibraryWorld w;
    engine::LogCapture logs(w.s.world.log());
    auto module = w.select("road");
    w.library->DownloadOrPlayModule();
    EXPECT_TRUE(module->isQueued || module->isDownloading);
    w.library->DownloadOrPlayModule(); // while queued or downloading: nothing more
    ASSERT_TRUE(w.s.stepUntil([&] { return module->HasAllFiles(w.s.dm().FilePath()); }));
    // Extra steps give a second download or an automatic play time to show up; the count of 1 and
    // the scene Main rule out both.
    w.s.world.steps(2);
    EXPECT_EQ(logs.count("Starting an Asset Bundle Download road.bundle"), 1u);
    EXPECT_EQ(w.s.world.activeScene()->name(), "Main");

    w.library->DownloadOrPlayModule();
    ASSERT_TRUE(w.s.stepUntil([&] { return w.s.world.findObject("RoadRoot") != nullptr; }, 5));
}

TEST(LibraryHooks, DownloadOrPlayModuleDoesNothingForAModuleWithoutAType) {
    LibraryWorld w;
    auto module = w.select("road");
    // The type is held twice, as text and as an enum value; both are changed so that neither still
    // names a playable type.
    module->modTypeString = "Unknown";
    module->moduleType = ModType::NotSet;
    w.library->DownloadOrPlayModule();
    EXPECT_FALSE(module->isQueued);
    EXPECT_FALSE(module->isDownloading);
    EXPECT_TRUE(DownloadManager::of(w.s.world).downloadQueue.empty());
}

TEST(LibraryHooks, NoticesRemoveTheFirstQueueRowAndStopDownloadsClearsTheDisplay) {
    LibraryWorld w;
    auto& a = w.s.scene.createObject("RowA");
    auto& b = w.s.scene.createObject("RowB");
    // Completion removes the front of this list, so the order matters: RowA goes and RowB stays.
    w.library->downloadQueueRows = {&a, &b};
    w.library->OnModuleDownloadComplete();
    w.s.world.step();
    EXPECT_FALSE(w.s.world.findObject("RowA"));
    EXPECT_TRUE(w.s.world.findObject("RowB"));
    ASSERT_EQ(w.library->downloadQueueRows.size(), 1u);
    w.library->downloadQueueRows.clear();
    w.library->OnModuleDownloadComplete(); // no rows: nothing
    w.library->OnModuleDownloadCancelled();
    EXPECT_TRUE(w.library->isCancelling);

    auto& state = DownloadManager::of(w.s.world);
    int called = 0;
    // These two listeners would bring called to 2 if StopDownloads left them attached, as both
    // events are invoked by hand afterwards.
    state.DownloadComplete.add([&] { ++called; });
    state.AllAssetsDownloadComplete.add([&] { ++called; });
    state.isDownloading = true;
    w.library->progressBar = &w.s.scene.createObject("Bar");
    w.library->StopDownloads();
    w.s.world.step();
    state.DownloadComplete.invoke();
    state.AllAssetsDownloadComplete.invoke();
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(state.isDownloading);
    EXPECT_FALSE(w.s.world.findObject("Bar"));
}

TEST(LibraryHooks, LoginHolderStartsWithoutAGroupAndSurvivesSceneLoads) {
    StoreWorld s;
    auto& holder = s.scene.createObject("Login").addComponent<LoginHolder>();
    EXPECT_EQ(holder.userGroup, "NOLOGIN");
    s.world.createScene("Next");
    // The holder was created in this scene, so finding it after the unload shows that it no longer
    // belonged to it.
    s.world.unloadSceneNow(s.scene);
    EXPECT_TRUE(s.world.findFirst<LoginHolder>());
}

} // namespace
