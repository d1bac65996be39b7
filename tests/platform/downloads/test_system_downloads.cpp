#include "DownloadFixture.h"

#include "engine/bundle/Bundle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/net/SystemDownloads.h"
#include "platform/downloads/AssetBundleManager.h"
#include "platform/downloads/DownloadHelper.h"
#include "platform/downloads/ModuleToDownload.h"

using namespace dltest;

namespace {

TEST(SystemDownloads, ATransferHasAnIdAPercentageAndItsFileOnlyWhenComplete) {
    DownloadWorld dw;
    dw.put("big.bin", bytes(300000));
    testsupport::TestServer server;
    server.serveFolder(dw.store);
    auto& sys = engine::SystemDownloads::of(dw.w());
    const auto dest = dw.data / "big.bin";
    std::int64_t id = sys.start(server.url("/files/big.bin"), "file://" + dest.string(), "big.bin");
    ASSERT_GT(id, 0);
    std::vector<int> seen;
    ASSERT_TRUE(dw.stepUntil([&] {
        int p = sys.progress(id);
        seen.push_back(p);
        if (p < 100) {
            EXPECT_FALSE(engine::fileExists(dest));
        }
        return p == 100 || p < 0;
    }));
    EXPECT_EQ(sys.progress(id), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(dw.local("big.bin"), bytes(300000));
    EXPECT_EQ(sys.progress(id + 1), -1); // unknown id
    EXPECT_EQ(sys.start(server.url("/files/big.bin"), "http://elsewhere/x", "x"), -1);
}

TEST(SystemDownloads, CancelLeavesNothingAtTheDestination) {
    DownloadWorld dw;
    testsupport::RawServer slow(testsupport::RawServer::slowBody(bytes(50000), 500, 20));
    auto& sys = engine::SystemDownloads::of(dw.w());
    const auto dest = dw.data / "slow.bin";
    std::int64_t id = sys.start(slow.url("/slow.bin"), dest.string(), "slow.bin");
    ASSERT_TRUE(dw.stepUntil([&] { return sys.progress(id) > 0; }));
    sys.cancel(id);
    EXPECT_EQ(sys.progress(id), -1);
    EXPECT_EQ(sys.state(id), engine::SystemDownloads::State::Cancelled);
    dw.w().steps(50);
    EXPECT_TRUE(dw.dataFiles().empty());
    sys.cancel(999); // unknown: nothing happens
}

TEST(SystemDownloads, AFailedTransferReportsMinusOneAndLeavesNoFile) {
    DownloadWorld dw;
    testsupport::TestServer server;
    auto& sys = engine::SystemDownloads::of(dw.w());
    std::int64_t id = sys.start(server.url("/status/500"), (dw.data / "x.bin").string(), "x.bin");
    ASSERT_TRUE(dw.stepUntil([&] { return sys.state(id) != engine::SystemDownloads::State::Running; }));
    EXPECT_EQ(sys.progress(id), -1);
    EXPECT_TRUE(dw.dataFiles().empty());
}

TEST(DownloadHelper, DownloadsLandInTheDataFolderUnderTheirName) {
    DownloadWorld dw;
    dw.put("a.bundle", "bundle");
    testsupport::TestServer server;
    server.serveFolder(dw.store);
    std::int64_t id = DownloadHelper::Download(dw.w(), server.url("/files/a.bundle"), "a.bundle", "a.bundle");
    EXPECT_EQ(DownloadHelper::of(dw.w()).BASE_PATH, "file://" + dw.data.string() + "/");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(dw.stepUntil([&] { return DownloadHelper::GetDownloadProgress(dw.w(), id) == 100; }));
    EXPECT_EQ(dw.local("a.bundle"), "bundle");
    EXPECT_EQ(DownloadHelper::Download(dw.w(), server.url("/files/a.bundle"), "../a.bundle", "a"), -1);
}

TEST(ModuleToDownload, ARowFetchesTheSelectedBundleAndRemovesItself) {
    DownloadWorld dw;
    dw.put("AssetBundles/oculusmobile/row.bundle", "row bytes");
    dw.setContentUrl("file://" + dw.store.string() + "/");
    auto m = makeModule("row", "CGI", {"row.bundle"});
    DataManager::Instance(dw.w()).selectedModule = m;
    auto& obj = dw.w().createScene("Library").createObject("Row");
    engine::Ref<ModuleToDownload> row = &obj.addComponent<ModuleToDownload>();
    EXPECT_GT(row->downloadId, 0);
    EXPECT_TRUE(m->isQueued && m->isDownloading);
    ASSERT_TRUE(dw.stepUntil([&] { return !row; }));
    EXPECT_FALSE(m->isQueued || m->isDownloading);
    EXPECT_EQ(dw.local("row.bundle"), "row bytes");
}

TEST(ModuleToDownload, TypesWithoutARowTransferAreNotMarked) {
    DownloadWorld dw;
    for (auto type : {"Vid2D", "MultiVid"}) {
        auto m = makeModule("m", type, {"b.bundle"}, "v.mp4", {"x.mp4"});
        DataManager::Instance(dw.w()).selectedModule = m;
        auto& row = dw.w().createScene("Library").createObject("Row").addComponent<ModuleToDownload>();
        EXPECT_EQ(row.downloadId, -1) << type;
        EXPECT_FALSE(m->isQueued || m->isDownloading) << type;
    }
}

TEST(ModuleToDownload, TheAddressUsesTheHeadsetFolderAndHttps) {
    DownloadWorld dw;
    dw.setContentUrl("http://store.example/lib/");
    std::string url, name;
    auto video = makeModule("v", "Vid360", {}, "clip.mp4");
    ASSERT_TRUE(ModuleToDownload::RowTransfer(dw.w(), *video, url, name));
    EXPECT_EQ(url, "https://store.example/lib/Videos/oculusmobile/clip.mp4");
    EXPECT_EQ(name, "clip.mp4");
    auto scene = makeModule("s", "CGI", {"first.bundle", "second.bundle"});
    ASSERT_TRUE(ModuleToDownload::RowTransfer(dw.w(), *scene, url, name));
    EXPECT_EQ(url, "https://store.example/lib/AssetBundles/oculusmobile/first.bundle");
}

TEST(AssetBundleManager, AnEmptyRegistry) {
    DownloadWorld dw;
    auto& reg = dw.w().createScene("S").createObject("Reg").addComponent<AssetBundleManager>();
    EXPECT_FALSE(reg.Contains(std::string("any")));
    reg.RemoveAll();
    EXPECT_TRUE(reg.GetList().empty());
    reg.RemoveAtIndex(3);
    dw.w().step();
    EXPECT_EQ(AssetBundleManager::Instance(dw.w()), &reg);
}

TEST(AssetBundleManager, RemovedBundlesAreUnloaded) {
    DownloadWorld dw;
    fs::create_directories(dw.root / "src");
    ASSERT_TRUE(engine::atomicWrite(dw.root / "src" / "one.scene.json", "{\"objects\": []}"));
    auto& registry = engine::BundleRegistry::of(dw.w());
    std::string error;
    std::vector<std::shared_ptr<engine::Bundle>> opened;
    for (auto name : {"a.bundle", "b.bundle"}) {
        ASSERT_TRUE(engine::packBundle(dw.root / "src", dw.root / name, error)) << error;
        opened.push_back(registry.open(dw.root / name, error));
        ASSERT_TRUE(opened.back()) << error;
    }
    auto& reg = dw.w().createScene("S").createObject("Reg").addComponent<AssetBundleManager>();
    reg.Add(opened[0]);
    reg.Add(opened[1]);
    EXPECT_TRUE(reg.Contains(std::string("a.bundle")));
    EXPECT_FALSE(reg.Contains(std::string("A.bundle")));
    reg.Remove(opened[0]);
    EXPECT_FALSE(reg.Contains(opened[0]));
    EXPECT_EQ(registry.find("a.bundle"), nullptr);
    EXPECT_NE(registry.find("b.bundle"), nullptr);
    reg.RemoveAll();
    EXPECT_TRUE(reg.GetList().empty());
    EXPECT_EQ(registry.find("b.bundle"), nullptr);
}

} // namespace
