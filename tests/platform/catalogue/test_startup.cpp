// The application starts through the content store: the download manager's set-up, the catalogue
// builder and the store's initialisation; --module fetches a module's missing files and plays it.
#include "app/Application.h"
#include "engine/core/Scene.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace vrs::test;

// One headless run of the application with its own temporary folder. The member logs is declared
// last so that it is destroyed before app, whose log it captures; it stays null until start has
// been called.
struct AppRun {
    FreshDir dir;
    vrs::Application app;
    std::ostringstream err;
    std::unique_ptr<engine::LogCapture> logs;

    // Takes the options by value, so the defaults filled in here do not reach the caller's copy
    // and the same options can start a second run. An empty result means that the application is
    // ready for run(); a number is an exit code.
    std::optional<int> start(vrs::CommandLine o) {
        o.headless = true;
        if (o.dataDir.empty()) o.dataDir = (dir / "data").string();
        o.maxSeconds = o.maxSeconds.value_or(3.0);
        app.setLogToStdout(false);
        auto code = app.start(o, err);
        logs = std::make_unique<engine::LogCapture>(app.world().log());
        return code;
    }
    DataManager& dm() { return DataManager::Instance(app.world()); }
};

TEST(StartUp, ModuleOptionDownloadsTheMissingFilesAndPlaysTheModule) {
    AppRun r;
    Store store = makeStore(r.dir / "store", r.dir / "scratch", "");
    vrs::CommandLine o;
    o.module = "road";
    o.contentUrl = "file://" + (r.dir / "store").string() + "/";
    ASSERT_EQ(r.start(o), std::nullopt) << r.err.str();
    // After start() the StartUp scene is still active; the change to the module's scene happens in
    // run().
    EXPECT_EQ(r.app.world().activeScene()->name(), "StartUp");
    EXPECT_EQ(r.app.run(), vrs::kExitOk);

    EXPECT_TRUE(r.logs->contains("Downloading module road: 0%"));
    EXPECT_TRUE(r.logs->contains("Module road downloaded"));
    EXPECT_TRUE(r.logs->contains("Playing module road"));
    EXPECT_EQ(r.app.world().activeScene()->name(), "Road");
    EXPECT_TRUE(r.app.world().findObject("RoadRoot"));
    EXPECT_EQ(engine::readFile(r.dir / "data" / "road.bundle"),
              engine::readFile(store.root / "AssetBundles/road.bundle"));
    EXPECT_TRUE(engine::fileExists(r.dir / "data" / "AppData.json"));
    // A new DataManager has this flag set to true, so false shows that the module option cleared
    // it.
    EXPECT_FALSE(r.dm().cameFromLaunchCode);

    // A second run finds the files and plays at once, without a download.
    AppRun again;
    // Only the data folder changes. The store still offers the module, so the absence of a
    // download message means that the files on disk were used.
    o.dataDir = (r.dir / "data").string();
    ASSERT_EQ(again.start(o), std::nullopt) << again.err.str();
    EXPECT_EQ(again.app.run(), vrs::kExitOk);
    EXPECT_FALSE(again.logs->contains("Downloading module road"));
    EXPECT_TRUE(again.logs->contains("Playing module road"));
    EXPECT_EQ(again.app.world().activeScene()->name(), "Road");
}

TEST(StartUp, ModuleOptionFailures) {
    struct Case {
        const char* name;
        std::string module;
        bool removeBundle;
        const char* logged;
    };
    const Case cases[] = {
        {"not in the catalogue", "nope", false, "Module 'nope' is not in the catalogue"},
        {"file missing in the store", "road", true, "the download ended without all its files"},
    };
    for (auto& c : cases) {
        AppRun r;
        makeStore(r.dir / "store", r.dir / "scratch", "");
        // The catalogue was written by makeStore before this removal, so it still lists the module
        // and the failure comes from the download itself.
        if (c.removeBundle) std::filesystem::remove(r.dir / "store" / "AssetBundles" / "road.bundle");
        vrs::CommandLine o;
        o.module = c.module;
        o.contentUrl = "file://" + (r.dir / "store").string() + "/";
        o.maxSeconds = 10.0;
        ASSERT_EQ(r.start(o), std::nullopt) << c.name << r.err.str();
        EXPECT_EQ(r.app.run(), vrs::kExitScene) << c.name;
        EXPECT_TRUE(r.logs->contains(c.logged)) << c.name;
        EXPECT_LT(r.app.world().time().timeAsDouble(), 10.0) << c.name; // quit, not capped
        // Neither case may leave a file under the final name, since a later run would take its
        // presence for a finished download.
        EXPECT_FALSE(engine::fileExists(r.dir / "data" / "road.bundle")) << c.name;
    }
}

// The store over loopback HTTP answers 500 for one branch video: the module is not played.
TEST(StartUp, ModuleOptionWithAFailedBranchVideoEndsWithStatusThree) {
    AppRun r;
    makeStore(r.dir / "store", r.dir / "scratch", "");
    LoopbackServer server;
    // Runs before the mounted folder is consulted. Unhandled passes the request on to that folder,
    // Handled ends it with the reply set here; only a GET for right.mp4 is refused.
    server.server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.path != "/Videos/right.mp4" || req.method != "GET")
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 500;
        res.set_content("server error", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    ASSERT_TRUE(server.server.set_mount_point("/", (r.dir / "store").string()));
    server.start();
    vrs::CommandLine o;
    o.module = "branching";
    o.contentUrl = server.url("/");
    o.maxSeconds = 20.0;
    ASSERT_EQ(r.start(o), std::nullopt) << r.err.str();
    EXPECT_EQ(r.app.run(), vrs::kExitScene);
    // One failed file out of several is enough to fail the whole module, so neither the downloaded
    // nor the playing message may appear.
    EXPECT_TRUE(r.logs->contains("Module 'branching': the download ended without all its files"));
    EXPECT_FALSE(r.logs->contains("Module branching downloaded"));
    EXPECT_FALSE(r.logs->contains("Playing module branching"));
    EXPECT_FALSE(engine::fileExists(r.dir / "data" / "right.mp4"));
    EXPECT_LT(r.app.world().time().timeAsDouble(), 20.0);
}

// A bundle on disk that is rejected is a failed run, and the next run fetches it again and plays.
TEST(StartUp, ModuleOptionWithARejectedBundleFailsAndTheNextRunFetchesItAgain) {
    AppRun r;
    makeStore(r.dir / "store", r.dir / "scratch", "");
    // The file is present under the expected name, so the module counts as complete and the
    // rejection comes only when the bundle is opened.
    writeText(r.dir / "data" / "road.bundle", "not a bundle at all");
    vrs::CommandLine o;
    o.module = "road";
    o.contentUrl = "file://" + (r.dir / "store").string() + "/";
    ASSERT_EQ(r.start(o), std::nullopt) << r.err.str();
    EXPECT_EQ(r.app.run(), vrs::kExitScene);
    EXPECT_TRUE(r.logs->contains("Module 'road' could not be played: Module road was not loaded"));
    EXPECT_FALSE(r.logs->contains("Playing module road"));
    // Removing the rejected file is what lets the next run recover: the module counts as
    // incomplete again and is downloaded.
    EXPECT_FALSE(engine::fileExists(r.dir / "data" / "road.bundle"));

    AppRun again;
    o.dataDir = (r.dir / "data").string();
    ASSERT_EQ(again.start(o), std::nullopt) << again.err.str();
    EXPECT_EQ(again.app.run(), vrs::kExitOk);
    EXPECT_TRUE(again.logs->contains("Module road downloaded"));
    EXPECT_TRUE(again.logs->contains("Playing module road"));
}

TEST(StartUp, WithoutAReachableStoreTheDefaultSceneStillPlaysAndTheStoreGetsReady) {
    AppRun r;
    vrs::CommandLine o;
    o.contentUrl = "file://" + (r.dir / "missing").string() + "/";
    ASSERT_EQ(r.start(o), std::nullopt) << r.err.str();
    EXPECT_EQ(r.app.world().activeScene()->name(), vrs::kDefaultScene);
    EXPECT_EQ(r.app.run(), vrs::kExitOk);
    // Ready means that initialisation has ended, not that a catalogue exists: localData is null
    // here, so code that waits for appDataReady must still check it.
    EXPECT_TRUE(r.dm().appDataReady);
    EXPECT_FALSE(r.dm().localData);
    EXPECT_TRUE(DownloadManager::isInitialized(r.app.world()));
    EXPECT_TRUE(r.logs->contains("building the catalogue from the template alone"));
    // The default scene is the launch scene: a store that is ready, even with no catalogue, lets it
    // hand over to the stereo choice.
    EXPECT_EQ(r.app.world().activeScene()->name(), "ToggleStereo");
}

TEST(StartUp, ModuleAndSceneOptionsExcludeEachOther) {
    std::ostringstream out, err;
    const char* argv[] = {"vrsafety", "--module", "road", "--scene", "Demo"};
    auto parsed = vrs::parseCommandLine(5, argv, out, err);
    // A set exitCode tells the caller to stop with that status; when it is empty, the parsed
    // options are to be used.
    ASSERT_TRUE(parsed.exitCode);
    EXPECT_EQ(*parsed.exitCode, 2);
    const char* ok[] = {"vrsafety", "--module", "road"};
    auto good = vrs::parseCommandLine(3, ok, out, err);
    EXPECT_FALSE(good.exitCode);
    EXPECT_EQ(good.options.module, "road");
}

} // namespace
