#include "DownloadFixture.h"

#include "library/controllers/LibraryController.h"
#include "services/accounts/LoginHolder.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace dltest;

namespace {

TEST(DownloadRanges, PartsAreTwentyMebibytesAndTheLastAsksOneBytePastTheEnd) {
    struct Case {
        std::int64_t size;
        std::vector<std::string> headers;
    };
    const std::vector<Case> cases = {
        {0, {}},
        {1, {"bytes=0-1"}},
        {20971520, {"bytes=0-20971519"}},
        {20971521, {"bytes=0-20971519", "bytes=20971520-20971521"}},
        {41943041, {"bytes=0-20971519", "bytes=20971520-41943039", "bytes=41943040-41943041"}},
    };
    for (auto& c : cases)
        EXPECT_EQ(DownloadManager::RangeHeaders(c.size), c.headers) << c.size;
}

TEST(DownloadRanges, AFileOneByteOverAPartIsFetchedInTheTwoRangesAndAssembled) {
    DownloadWorld dw;
    RangeServer server;
    const std::string body = bytes(20971521);
    server.add("/AssetBundles/oculusmobile/big.bundle", body);
    dw.setContentUrl(server.url("/"));
    auto m = makeModule("big", "CGI", {"big.bundle"});
    dw.dm().QueueAssetBundleModule(m);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(server.ranges("/AssetBundles/oculusmobile/big.bundle"),
              (std::vector<std::string>{"bytes=0-20971519", "bytes=20971520-20971521"}));
    EXPECT_EQ(dw.local("big.bundle"), body);
    EXPECT_EQ(dw.dataFiles(), std::vector<std::string>{"big.bundle"});
    EXPECT_EQ(dw.reports.complete, 1);
}

TEST(DownloadPlatformFolder, EachPlatformIdHasItsFolder) {
    const std::vector<std::pair<std::string, std::string>> table = {{"Go", "oculusmobile/"},
                                                                    {"Quest", "oculusmobile/"},
                                                                    {"SteamVR", "openvr/"},
                                                                    {"Rift", "pc/"},
                                                                    {"Cardboard", "android/"},
                                                                    {"iOS", "iOS/"},
                                                                    {"WebGL", ""},
                                                                    {"other", ""}};
    for (auto& [id, folder] : table)
        EXPECT_EQ(DownloadManager::PlatformFolderFor(id), folder) << id;
}

TEST(DownloadQueue, TwoModulesQueuedInOneFrameRunOneAfterTheOther) {
    DownloadWorld dw;
    dw.put("AssetBundles/oculusmobile/a.bundle", bytes(3000, 1));
    dw.put("Videos/oculusmobile/b.mp4", bytes(2000, 2));
    auto server = dw.serveStore();
    auto a = makeModule("a", "CGI", {"a.bundle"});
    auto b = makeModule("b", "Vid2D", {}, "b.mp4");
    std::vector<std::string> order;
    dw.state().ModuleDownloadComplete.add([&] { order.push_back(b->isQueued ? "a" : "b"); });
    dw.dm().QueueAssetBundleModule(a);
    dw.dm().QueueVideoModule(b);
    // The first runs at once, the second waits in the queue.
    EXPECT_TRUE(a->isDownloading);
    EXPECT_FALSE(a->isQueued);
    EXPECT_TRUE(b->isQueued);
    EXPECT_FALSE(b->isDownloading);
    ASSERT_EQ(dw.state().downloadQueue.size(), 1u);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dw.local("a.bundle"), bytes(3000, 1));
    EXPECT_EQ(dw.local("b.mp4"), bytes(2000, 2));
    EXPECT_FALSE(b->isQueued || b->isDownloading);
}

TEST(DownloadQueue, CancellingIndexTwoRemovesTheSecondQueuedModuleAndKeepsTheOrder) {
    DownloadWorld dw;
    RangeServer server;
    for (auto n : {"a", "b", "c", "d"})
        server.add(std::string("/AssetBundles/oculusmobile/") + n + ".bundle", bytes(100));
    dw.setContentUrl(server.url("/"));
    auto& lib = dw.w().createScene("Library").createObject("Library").addComponent<LibraryController>();
    dw.w().step(); // the library's start sets the download manager up
    ASSERT_EQ(dw.state().libraryController.get(), &lib);
    std::vector<ModulePtr> mods;
    for (auto n : {"a", "b", "c", "d"}) {
        mods.push_back(makeModule(n, "CGI", {std::string(n) + ".bundle"}));
        dw.dm().QueueAssetBundleModule(mods.back());
    }
    ASSERT_EQ(DownloadManager::downloadQueue(dw.w()), (std::vector<ModulePtr>{mods[1], mods[2], mods[3]}));
    lib.isCancelling = false;
    dw.dm().CancelDownload(2);
    EXPECT_EQ(DownloadManager::downloadQueue(dw.w()), (std::vector<ModulePtr>{mods[1], mods[3]}));
    EXPECT_FALSE(mods[2]->isQueued);
    EXPECT_TRUE(lib.isCancelling); // the cancel notice
    EXPECT_FALSE(dw.state().isCancelling);
    // An index beyond the queue changes nothing.
    dw.dm().CancelDownload(7);
    EXPECT_EQ(DownloadManager::downloadQueue(dw.w()).size(), 2u);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.reports.complete, 3);
    EXPECT_FALSE(engine::fileExists(dw.data / "c.bundle"));
    EXPECT_TRUE(engine::fileExists(dw.data / "d.bundle"));
}

TEST(DownloadCancel, CancellingTheRunningTransferDeletesItsFileAndTheQueueMovesOn) {
    DownloadWorld dw;
    RangeServer server;
    server.add("/AssetBundles/oculusmobile/slow.bundle", bytes(40000), Fault::Slow);
    server.add("/AssetBundles/oculusmobile/next.bundle", bytes(500));
    dw.setContentUrl(server.url("/"));
    auto slow = makeModule("slow", "CGI", {"slow.bundle"});
    auto next = makeModule("next", "CGI", {"next.bundle"});
    int cancelled = 0;
    auto& lib = dw.w().createScene("Library").createObject("Library").addComponent<LibraryController>();
    dw.w().step(); // the library's start sets the download manager up
    dw.dm().QueueAssetBundleModule(slow);
    dw.dm().QueueAssetBundleModule(next);
    ASSERT_TRUE(dw.stepUntil([&] { return dw.state().loadPercent > 0.0f; }));
    EXPECT_LT(dw.state().loadPercent, 1.0f);
    lib.isCancelling = false;
    dw.dm().CancelDownload(0);
    ASSERT_TRUE(dw.stepUntil([&] { return !slow->isDownloading; }));
    cancelled += lib.isCancelling;
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(engine::fileExists(dw.data / "slow.bundle"));
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.dataFiles(), std::vector<std::string>{"next.bundle"});
    EXPECT_EQ(dw.reports.complete, 1);
    EXPECT_FALSE(dw.state().cancelCurrentDownload);
    EXPECT_FALSE(dw.state().isCancelling);
}

TEST(DownloadCancel, CancelOfNothingRunningDoesNotStopTheNextTransfer) {
    DownloadWorld dw;
    dw.put("AssetBundles/oculusmobile/a.bundle", "abc");
    auto server = dw.serveStore();
    dw.dm().CancelDownload(0);
    EXPECT_FALSE(dw.state().cancelCurrentDownload);
    EXPECT_FALSE(dw.state().isCancelling);
    auto a = makeModule("a", "CGI", {"a.bundle"});
    dw.dm().QueueAssetBundleModule(a);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.local("a.bundle"), "abc");
    EXPECT_EQ(dw.reports.complete, 1);
}

// Each fault leaves no file (final or temporary), no completion, the module free, and the queue going.
TEST(DownloadFailures, AFaultyReplyLeavesNoAcceptedFileAndNoCompletion) {
    const std::vector<std::pair<Fault, const char*>> faults = {
        {Fault::Drop, "dropped connection"},   {Fault::Status500, "500"},
        {Fault::IgnoreRange, "ignored Range"}, {Fault::ShortBody, "short body"},
        {Fault::NoLength, "no length"},
    };
    for (auto& [fault, what] : faults) {
        for (bool video : {false, true}) {
            SCOPED_TRACE(std::string(what) + (video ? " (video)" : " (bundle)"));
            DownloadWorld dw;
            RangeServer server;
            const std::string folder = video ? "/Videos/oculusmobile/" : "/AssetBundles/oculusmobile/";
            server.add(folder + "bad.bin", bytes(5000), fault);
            server.add("/AssetBundles/oculusmobile/good.bundle", "good");
            dw.setContentUrl(server.url("/"));
            auto bad =
                video ? makeModule("bad", "Vid360", {}, "bad.bin") : makeModule("bad", "CGI", {"bad.bin"});
            auto good = makeModule("good", "CGI", {"good.bundle"});
            int oneShot = 0;
            dw.state().DownloadComplete.add([&] { ++oneShot; });
            if (video)
                dw.dm().QueueVideoModule(bad);
            else
                dw.dm().QueueAssetBundleModule(bad);
            ASSERT_TRUE(dw.stepUntil([&] { return !bad->isDownloading; }));
            EXPECT_EQ(dw.reports.complete, 0);
            EXPECT_EQ(oneShot, 0);
            EXPECT_EQ(dw.reports.failed, 1);
            EXPECT_FALSE(bad->HasAllFiles(dw.data.string() + "/"));
            EXPECT_TRUE(dw.dataFiles().empty());
            dw.dm().QueueAssetBundleModule(good);
            ASSERT_TRUE(dw.settle());
            EXPECT_EQ(dw.dataFiles(), std::vector<std::string>{"good.bundle"});
            EXPECT_EQ(dw.reports.complete, 1);
        }
    }
}

TEST(DownloadFailures, ANameWithAFolderPartIsRefusedBeforeAnyRequest) {
    DownloadWorld dw;
    RangeServer server;
    dw.setContentUrl(server.url("/"));
    auto evil = makeModule("evil", "CGI", {"../evil.bundle"});
    dw.dm().QueueAssetBundleModule(evil);
    ASSERT_TRUE(dw.settle());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(dw.reports.failed, 1);
    EXPECT_FALSE(engine::fileExists(dw.root / "evil.bundle"));
}

TEST(DownloadMultiVideo, CompletionWaitsForTheBundleAndIsReportedOnce) {
    DownloadWorld dw;
    RangeServer server;
    server.add("/AssetBundles/oculusmobile/scene.bundle", bytes(20000, 3), Fault::Slow);
    server.add("/Videos/oculusmobile/left.mp4", bytes(700, 4));
    server.add("/Videos/oculusmobile/right.mp4", bytes(800, 5));
    dw.setContentUrl(server.url("/"));
    auto& lib = dw.w().createScene("Library").createObject("Library").addComponent<LibraryController>();
    dw.w().step(); // the library's start sets the download manager up
    auto m = makeModule("multi", "MultiVid", {"scene.bundle"}, "", {"left.mp4", "right.mp4"});
    bool bundleAtCompletion = false;
    dw.state().ModuleDownloadComplete.add(
        [&] { bundleAtCompletion = engine::fileExists(dw.data / "scene.bundle"); });
    int oneShot = 0;
    dw.state().DownloadComplete.add([&] { ++oneShot; });
    dw.dm().QueueMultiVidBundleModule(m);
    EXPECT_TRUE(m->isDownloading);
    ASSERT_TRUE(dw.settle());
    dw.w().steps(30);
    EXPECT_EQ(dw.reports.complete, 1);
    EXPECT_EQ(oneShot, 1);
    EXPECT_TRUE(bundleAtCompletion);
    EXPECT_EQ(dw.local("scene.bundle"), bytes(20000, 3));
    EXPECT_EQ(dw.local("left.mp4"), bytes(700, 4));
    EXPECT_EQ(dw.local("right.mp4"), bytes(800, 5));
    EXPECT_FALSE(m->isDownloading);
    EXPECT_FALSE(lib.isCancelling);
}

TEST(DownloadMultiVideo, ACancelStopsTheBundleAndTheBranchesWithOneNotice) {
    DownloadWorld dw;
    RangeServer server;
    server.add("/AssetBundles/oculusmobile/scene.bundle", bytes(40000), Fault::Slow);
    server.add("/Videos/oculusmobile/left.mp4", bytes(40000), Fault::Slow);
    dw.setContentUrl(server.url("/"));
    auto m = makeModule("multi", "MultiVid", {"scene.bundle"}, "", {"left.mp4"});
    dw.dm().QueueMultiVidBundleModule(m);
    dw.w().steps(5);
    dw.dm().CancelDownload(0);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.reports.complete, 0);
    EXPECT_TRUE(dw.dataFiles().empty());
    EXPECT_FALSE(m->isDownloading);
    EXPECT_FALSE(dw.state().multiVidDownloading);
    EXPECT_FALSE(dw.state().cancelCurrentDownload);
}

TEST(DownloadVideo, OnCardboardAnMp4IsFetchedAndKeptUnderItsWebmName) {
    DownloadWorld dw("Cardboard");
    dw.put("Videos/android/clip.webm", "webm bytes");
    dw.put("SRT/clip.srt", "1\n");
    auto server = dw.serveStore();
    auto m = makeModule("clip", "Vid360", {}, "clip.mp4");
    dw.dm().QueueVideoModule(m);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(m->moduleAssets.videoName, "clip.webm");
    EXPECT_EQ(dw.local("clip.webm"), "webm bytes");
    EXPECT_EQ(dw.local("clip.srt.txt"), "1\n");
    EXPECT_EQ(dw.reports.complete, 1);
}

TEST(DownloadVideo, WithAClientSignedInTheAddressHasNoPlatformFolder) {
    DownloadWorld dw;
    dw.put("Clients/acme/Videos/clip.mp4", "client video");
    auto server = dw.serveStore();
    engine::Settings::of(dw.w()).set("clientURL", server->url("/files/Clients/"));
    auto& holder = dw.w().createScene("S").createObject("LoginHolder").addComponent<LoginHolder>();
    holder.userGroup = "acme";
    dw.dm().DownloadManagerSetup();
    auto m = makeModule("clip", "Vid2D", {}, "clip.mp4");
    dw.dm().QueueVideoModule(m);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.local("clip.mp4"), "client video");
    EXPECT_FALSE(server->seen("/files/Clients/acme/Videos/clip.mp4").empty());
}

TEST(DownloadFileStore, BundlesAndVideosComeFromAFileStoreAndMatchIt) {
    DownloadWorld dw;
    dw.put("AssetBundles/oculusmobile/s.bundle", bytes(3000, 9));
    dw.put("Videos/oculusmobile/v.mp4", bytes(2500, 8));
    dw.put("AppDataTemplate.json", "{}");
    dw.setContentUrl("file://" + dw.store.string() + "/");
    EXPECT_TRUE(DownloadManager::HasInternet(dw.w()));
    auto s = makeModule("s", "CGI", {"s.bundle"});
    auto v = makeModule("v", "Vid2D", {}, "v.mp4");
    dw.dm().QueueAssetBundleModule(s);
    dw.dm().QueueVideoModule(v);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.local("s.bundle"), bytes(3000, 9));
    EXPECT_EQ(dw.local("v.mp4"), bytes(2500, 8));
    EXPECT_EQ(DownloadManager::DownloadFileText(dw.w(), "AppDataTemplate.json"), "{}");
    EXPECT_EQ(dw.reports.complete, 2);
}

} // namespace
