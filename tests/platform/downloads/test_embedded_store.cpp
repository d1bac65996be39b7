#include "DownloadFixture.h"

using namespace dltest;

namespace {

const fs::path kStore = fs::path(VRS_BINARY_DIR) / "demo" / "store";

bool bundleExpected(const std::string& bundle) {
    const std::string name = bundle.substr(0, bundle.size() - std::string(".bundle").size());
    const fs::path demo = fs::path(VRS_TEST_DIR).parent_path() / "demo";
    return fs::is_directory(demo / "modules" / name / "bundle") ||
           fs::is_directory(demo / "store" / "bundles" / name);
}

TEST(EmbeddedStore, TheTemplateListsEveryTypeAndTheStoreHoldsTheirFiles) {
    auto text = engine::readFile(kStore / "AppDataTemplate.json");
    ASSERT_TRUE(text) << "the build lays the store out in " << kStore;
    std::string error;
    auto data = ReadMasterData(*text, &error);
    ASSERT_TRUE(data) << error;
    std::set<ModType> types;
    for (auto& m : data->AllModules()) {
        types.insert(m->ModuleType());
        for (auto folder : {"", "oculusmobile/", "openvr/", "pc/", "android/", "iOS/"}) {
            SCOPED_TRACE(m->moduleID + " in " + folder);
            for (auto& b : m->moduleAssets.bundleNames) {
                if (bundleExpected(b)) {
                    EXPECT_TRUE(engine::fileExists(kStore / "AssetBundles" / folder / b));
                }
            }
            for (auto& v : m->moduleAssets.videoBranches)
                EXPECT_TRUE(engine::fileExists(kStore / "Videos" / folder / v));
            if (!m->moduleAssets.videoName.empty()) {
                const std::string& v = m->moduleAssets.videoName;
                EXPECT_TRUE(engine::fileExists(kStore / "Videos" / folder / v));
                EXPECT_TRUE(
                    engine::fileExists(kStore / "Videos" / folder / (v.substr(0, v.size() - 3) + "webm")));
            }
        }
    }
    EXPECT_EQ(types, (std::set<ModType>{ModType::CGI, ModType::Vid2D, ModType::Vid360, ModType::MultiVid}));
    EXPECT_TRUE(engine::fileExists(kStore / "SRT" / "walkaround360.srt"));
    EXPECT_NE(data->FindModuleByID("main-road"), nullptr);
}

TEST(EmbeddedStore, TheVideoAndMultiVideoModulesDownloadFromIt) {
    DownloadWorld dw;
    dw.setContentUrl("file://" + kStore.string() + "/");
    ASSERT_TRUE(DownloadManager::HasInternet(dw.w()));
    auto data = ReadMasterData(*engine::readFile(kStore / "AppDataTemplate.json"));
    ASSERT_TRUE(data);
    auto flat = data->FindModuleByID("flat-video");
    auto walk = data->FindModuleByID("site-walkaround-360");
    auto multi = data->FindModuleByID("branching-choice");
    ASSERT_TRUE(flat && walk && multi);
    dw.dm().QueueVideoModule(flat);
    dw.dm().QueueVideoModule(walk);
    dw.dm().QueueMultiVidBundleModule(multi);
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.reports.complete, 3);
    const std::string folder = dw.data.string() + "/";
    for (auto& m : {flat, walk, multi})
        EXPECT_TRUE(m->HasAllFiles(folder)) << m->moduleID;
    for (auto name : {"flat.mp4", "walkaround360.mp4", "branch-safe.mp4", "branch-unsafe.mp4"})
        EXPECT_EQ(dw.local(name), engine::readFile(kStore / "Videos" / "oculusmobile" / name)) << name;
    EXPECT_EQ(dw.local("branching.bundle"),
              engine::readFile(kStore / "AssetBundles" / "oculusmobile" / "branching.bundle"));
    EXPECT_EQ(dw.local("walkaround360.srt.txt"), engine::readFile(kStore / "SRT" / "walkaround360.srt"));
}

} // namespace
