// What a faulty store or a hostile catalogue does to the downloads: nothing is taken as complete that
// is not all there, nothing of the program's own is written over, and the queue always moves on.
#include "DownloadFixture.h"

#include "engine/data/Settings.h"
#include "platform/downloads/DownloadHelper.h"

using namespace dltest;

namespace {

TEST(DownloadMultiVideo, AFailedBranchVideoFailsTheModuleAndLeavesItIncomplete) {
    DownloadWorld dw;
    RangeServer server;
    server.add("/AssetBundles/oculusmobile/scene.bundle", bytes(3000, 3));
    server.add("/Videos/oculusmobile/left.mp4", bytes(700, 4));
    // The last of the module's three files fails, after a bundle and a video that the server
    // delivers properly. Partial success must still count as a failed module.
    server.add("/Videos/oculusmobile/right.mp4", bytes(800, 5), Fault::Status500);
    server.add("/AssetBundles/oculusmobile/next.bundle", "next");
    dw.setContentUrl(server.url("/"));
    auto m = makeModule("multi", "MultiVid", {"scene.bundle"}, "", {"left.mp4", "right.mp4"});
    auto next = makeModule("next", "CGI", {"next.bundle"});
    std::vector<std::string> failed;
    // Added beside the fixture's own listener, which only counts, to learn which module failed.
    dw.state().ModuleDownloadFailed.add([&](const ModulePtr& f) { failed.push_back(f->moduleID); });
    // Queued first, so that the completion of "next" shows the queue got past the failure.
    dw.dm().QueueMultiVidBundleModule(m);
    dw.dm().QueueAssetBundleModule(next);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(failed, std::vector<std::string>{"multi"});
    // The folder is passed with its closing slash, as a prefix for the file names.
    EXPECT_FALSE(m->HasAllFiles(dw.data.string() + "/"));
    EXPECT_FALSE(engine::fileExists(dw.data / "right.mp4"));
    EXPECT_FALSE(engine::fileExists(dw.data / "temp"));
    // The queue went on to the next module, which alone completed.
    EXPECT_EQ(dw.reports.complete, 1);
    EXPECT_EQ(dw.local("next.bundle"), "next");
    EXPECT_TRUE(next->HasAllFiles(dw.data.string() + "/"));
}

TEST(DownloadQueue, ACgiOrMultiVideoModuleWithoutBundlesIsNotQueued) {
    for (const char* type : {"CGI", "MultiVid"}) {
        SCOPED_TRACE(type);
        DownloadWorld dw;
        engine::LogCapture logs(dw.w().log());
        // The module does name a branch video, which shows that a video alone doesn't make up for
        // the missing bundles.
        auto m = makeModule("empty", type, {}, "", {"left.mp4"});
        EXPECT_FALSE(queueModuleByType(dw.dm(), m));
        EXPECT_FALSE(m->isQueued || m->isDownloading);
        EXPECT_TRUE(dw.state().downloadQueue.empty());
        EXPECT_TRUE(logs.contains("Module empty (" + std::string(type) + ") names no bundles"));
        // An empty bundle list must not pass as complete merely because there is no file to find
        // missing.
        EXPECT_FALSE(m->HasAllFiles(dw.data.string() + "/"));
    }
}

// A catalogue naming one of the program's own files gets no transfer into it, whatever the store
// serves under that name.
TEST(DownloadFailures, TheProgramsOwnFileNamesAreRefusedAndLeftAlone) {
    // The names go beyond exact matches: one differs only in case, and others carry a suffix such
    // as -wal, .corrupt-1 or .tmp-Ab12Cd. All are to be refused both as a bundle and as a video.
    const std::vector<std::string> names = {"prefs.sqlite3", "prefs.sqlite3-wal",      "AppData.json",
                                            "PREFS.SQLITE3", "AppData.json.corrupt-1", "SettingsData.json",
                                            "temp",          "road.bundle.tmp-Ab12Cd"};
    for (auto& name : names) {
        for (bool video : {false, true}) {
            SCOPED_TRACE(name + (video ? " (video)" : " (bundle)"));
            DownloadWorld dw;
            engine::LogCapture logs(dw.w().log());
            RangeServer server;
            // The store really offers content under the name, so a transfer that was let through
            // would succeed and change the local file.
            server.add((video ? "/Videos/oculusmobile/" : "/AssetBundles/oculusmobile/") + name, "hostile");
            dw.setContentUrl(server.url("/"));
            // Known content in place beforehand makes any overwriting visible.
            ASSERT_TRUE(engine::atomicWrite(dw.data / name, "mine"));
            auto m = video ? makeModule("evil", "Vid2D", {}, name) : makeModule("evil", "CGI", {name});
            if (video)
                dw.dm().QueueVideoModule(m);
            else
                dw.dm().QueueAssetBundleModule(m);
            ASSERT_TRUE(dw.settle());
            EXPECT_EQ(dw.local(name), "mine");
            EXPECT_EQ(dw.reports.complete, 0);
            EXPECT_GE(dw.reports.failed, 1);
            EXPECT_TRUE(logs.contains("is one of the program's own files"));
            // The named file does exist in the data folder, yet it must not make the module look
            // downloaded.
            EXPECT_FALSE(m->HasAllFiles(dw.data.string() + "/"));
        }
    }
}

TEST(DownloadHelper, ThePlatformRouteRefusesTheProgramsOwnFiles) {
    DownloadWorld dw;
    engine::LogCapture logs(dw.w().log());
    ASSERT_TRUE(engine::atomicWrite(dw.data / "prefs.sqlite3", "mine"));
    // The refusal gives -1 where a started download gives an id above zero. The name alone decides
    // it, so the address needs no server behind it.
    EXPECT_EQ(DownloadHelper::Download(dw.w(), "http://127.0.0.1:1/x", "prefs.sqlite3", "x"), -1);
    EXPECT_TRUE(logs.contains("Download: \"prefs.sqlite3\" is one of the program's own files"));
    EXPECT_EQ(dw.local("prefs.sqlite3"), "mine");
}

} // namespace

namespace {

// A server that stops sending, or closes mid-part: the part fails within the stall limit, the
// temporary goes, the failure is logged and raised, and the next module downloads.
TEST(DownloadFailures, AStalledOrClosedConnectionFailsThePartAndTheQueueMovesOn) {
    // Runs all four combinations, because bundles and videos are queued by different calls and a
    // silent connection ends differently from a closed one. A stall has to be ended by the time
    // limit, while a close shows up as a stream shorter than its announced length.
    for (Fault fault : {Fault::Stall, Fault::CloseMidBody}) {
        for (bool video : {false, true}) {
            SCOPED_TRACE(std::string(fault == Fault::Stall ? "stall" : "close") +
                         (video ? " (video)" : " (bundle)"));
            DownloadWorld dw;
            // A limit of one second keeps the stalled cases short.
            engine::Settings::of(dw.w()).set("stallTimeoutSeconds", "1");
            engine::LogCapture logs(dw.w().log());
            RangeServer server;
            const std::string folder = video ? "/Videos/oculusmobile/" : "/AssetBundles/oculusmobile/";
            server.add(folder + "stuck.bin", bytes(50000), fault);
            server.add("/AssetBundles/oculusmobile/next.bundle", "next");
            dw.setContentUrl(server.url("/"));
            auto stuck = video ? makeModule("stuck", "Vid2D", {}, "stuck.bin")
                               : makeModule("stuck", "CGI", {"stuck.bin"});
            auto next = makeModule("next", "CGI", {"next.bundle"});
            std::vector<std::string> failed;
            dw.state().ModuleDownloadFailed.add([&](const ModulePtr& f) { failed.push_back(f->moduleID); });
            if (video)
                dw.dm().QueueVideoModule(stuck);
            else
                dw.dm().QueueAssetBundleModule(stuck);
            dw.dm().QueueAssetBundleModule(next);
            // Headless frames wait for the transfer, so a stall of 1 s passes within a few hundred frames.
            ASSERT_TRUE(dw.stepUntil([&] { return dw.reports.complete == 1; }, 20000));
            // The list also proves that the failure was raised once and not repeated.
            EXPECT_EQ(failed, std::vector<std::string>{"stuck"});
            EXPECT_TRUE(logs.contains("Download of stuck.bin failed: part 0 failed"));
            // The half of stuck.bin that did arrive must be gone, under its own name or a
            // temporary one.
            EXPECT_EQ(dw.dataFiles(), std::vector<std::string>{"next.bundle"});
            EXPECT_FALSE(stuck->isDownloading || stuck->isQueued);
        }
    }
}

TEST(SystemDownloads, AStalledPlatformDownloadFailsAndLeavesNothing) {
    DownloadWorld dw;
    engine::Settings::of(dw.w()).set("stallTimeoutSeconds", "1");
    RangeServer server;
    server.add("/stuck.bin", bytes(50000), Fault::Stall);
    std::int64_t id = DownloadHelper::Download(dw.w(), server.url("/stuck.bin"), "stuck.bin", "stuck");
    // Checked first, so that the negative progress awaited below comes from a download that did
    // start.
    ASSERT_GT(id, 0);
    // A negative progress is how the failure shows to a caller polling by id.
    ASSERT_TRUE(dw.stepUntil([&] { return DownloadHelper::GetDownloadProgress(dw.w(), id) < 0; }, 20000));
    EXPECT_TRUE(dw.dataFiles().empty());
}

} // namespace
