// The data folder under hostile catalogues and interrupted runs: the program's own files are never
// touched through a catalogue name, an unreadable app-data file is kept, leftovers go at start, a
// rejected bundle is reported and fetched again, and a missing subtitle is fetched without holding
// the module back.
#include "engine/bundle/Bundle.h"
#include "engine/data/Prefs.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "platform/content_store/DataFolder.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;
namespace fs = std::filesystem;

TEST(DataFolder, TheProgramsOwnNamesAndOnlyThoseAreOwnFiles) {
    // Names match without regard to case, and the suffixes of temporary, partial and set-aside
    // files count after other names too. The false rows are near misses: "temperature.bundle"
    // merely begins with "temp", "AppData.json5" has one character too many, and
    // "my.tmp-file.bundle" has the marker in the middle.
    const std::vector<std::pair<std::string, bool>> table = {
        {"AppData.json", true},
        {"appdata.JSON", true},
        {"AppData.json.tmp-a1B2c3", true},
        {"AppData.json.corrupt-3", true},
        {"prefs.sqlite3", true},
        {"prefs.sqlite3-wal", true},
        {"prefs.sqlite3-shm", true},
        {"prefs.sqlite3-journal", true},
        {"prefs.sqlite3.corrupt-1-wal", true},
        {"SettingsData.json", true},
        {"Languages.json", true},
        {"temp", true},
        {"road.bundle.tmp-XYZ123", true},
        {"clip.mp4.part-0123456789ab", true},
        {"x.bundle.corrupt-12", true},
        {"road.bundle", false},
        {"clip.mp4", false},
        {"clip.srt.txt", false},
        {"temperature.bundle", false},
        {"AppData.json5", false},
        {"my.tmp-file.bundle", false},
        {"x.part-notahexnumber", false},
        {"prefs.json", false},
        {"corrupt-1", false},
    };
    for (auto& [name, own] : table)
        EXPECT_EQ(IsOwnFile(name), own) << name;
    EXPECT_TRUE(IsLeftoverName("a.tmp-000000"));
    // Leftovers are a narrower group than own files. These two belong to the program but hold live
    // data, so the clean-up at start must not match them.
    EXPECT_FALSE(IsLeftoverName("AppData.json"));
    EXPECT_FALSE(IsLeftoverName("prefs.sqlite3-wal"));
}

// An old record whose files are deleted on a merge names the preference store and the app-data
// file: both stay, the real content goes.
TEST(DataFolder, ACatalogueNamingThePreferenceStoreCannotDeleteIt) {
    StoreWorld s;
    engine::Prefs::of(s.world).setString("token", "kept");
    // Saving puts the preference store on disk, so that there is a real file to lose when the
    // merge deletes old content.
    ASSERT_TRUE(engine::Prefs::of(s.world).save());
    writeText(s.store("AppDataTemplate.json"), "{}");
    // The numbers rise from 1 to 2 in the newer record, which makes the old files outdated. That
    // is why real.bundle is deleted although the newer record lists it again.
    ModSpec old{"evil", "CGI", 1, 1, "", {"prefs.sqlite3", "AppData.json", "real.bundle"}};
    ModSpec newer{"evil", "CGI", 2, 2, "", {"real.bundle"}};
    ModSpec video{"vid", "Vid2D", 1, 1, "prefs.sqlite3-wal", {}};
    ModSpec videoNewer{"vid", "Vid2D", 2, 2, "prefs.sqlite3-wal", {}};
    writeText(s.data("AppData.json"), catalogueJson("local", 1, {old, video}));
    writeText(s.data("real.bundle"), "x");
    // Whether SQLite's write-ahead file exists at this point depends on the state of the database,
    // so the test notes it and later asks only that nothing changed.
    const bool walBefore = engine::fileExists(s.data("prefs.sqlite3-wal"));
    // The online catalogue has to be in place before initialize(), which compares it with the
    // local file.
    s.dm().setOnlineData(ReadMasterData(catalogueJson("online", 2, {newer, videoNewer})));
    engine::LogCapture logs(s.world.log());
    ASSERT_TRUE(s.initialize());
    EXPECT_FALSE(engine::fileExists(s.data("real.bundle")));
    EXPECT_TRUE(engine::fileExists(s.data("prefs.sqlite3")));
    EXPECT_EQ(engine::fileExists(s.data("prefs.sqlite3-wal")), walBefore);
    EXPECT_EQ(engine::Prefs::of(s.world).getString("token"), "kept");
    EXPECT_TRUE(
        logs.contains("Module evil: not deleted: \"prefs.sqlite3\" is one of the program's own files"));
    EXPECT_TRUE(
        logs.contains("Module evil: not deleted: \"AppData.json\" is one of the program's own files"));
    EXPECT_TRUE(logs.contains("Module vid: not deleted: \"prefs.sqlite3-wal\""));
    ASSERT_TRUE(s.dm().localData);
    EXPECT_EQ(s.dm().localData->clientID, "online");
    EXPECT_TRUE(engine::fileExists(s.data("AppData.json")));
}

TEST(DataFolder, AnUnreadableAppDataFileIsMovedAsideBeforeTheRebuiltOneIsSaved) {
    StoreWorld s;
    writeText(s.store("AppDataTemplate.json"), "{}");
    // The first number is already taken, so the unreadable file has to move to "corrupt-2".
    // Reusing number 1 would destroy the earlier copy.
    writeText(s.data("AppData.json.corrupt-1"), "an earlier one");
    writeText(s.data("AppData.json"), "{not json");
    s.dm().setOnlineData(ReadMasterData(catalogueJson("online", 1)));
    engine::LogCapture logs(s.world.log());
    ASSERT_TRUE(s.initialize());
    EXPECT_EQ(engine::readFile(s.data("AppData.json.corrupt-1")), "an earlier one");
    EXPECT_EQ(engine::readFile(s.data("AppData.json.corrupt-2")), "{not json");
    auto saved = engine::readFile(s.data("AppData.json"));
    ASSERT_TRUE(saved);
    // The name is free again after the move, and the catalogue saved there is readable.
    EXPECT_TRUE(ReadMasterData(*saved));
    EXPECT_TRUE(logs.contains("moved it to " + s.data("AppData.json.corrupt-2").string()));
}

TEST(DataFolder, LeftoversOfInterruptedRunsGoAtStartAndNothingElse) {
    StoreWorld s;
    // Five files of 1000 bytes each, one of them in a subfolder, which gives the 5 files and 5000
    // bytes expected below.
    const std::vector<std::string> leftovers = {"AppData.json.tmp-Qw3rTy", "road.bundle.tmp-000abc", "temp",
                                                "clip.mp4.part-00ff00ff00ff", "icons/a.png.tmp-zzzzzz"};
    // These resemble leftovers or sit beside them: "my.tmp-file" has only four characters after
    // the marker, and "temp.mp4" is not the bare name "temp".
    const std::vector<std::string> kept = {
        "AppData.json", "road.bundle", "prefs.sqlite3-wal", "AppData.json.corrupt-1",
        "icons/a.png",  "my.tmp-file", "temp.mp4"};
    for (auto& f : leftovers)
        writeText(s.data(f), std::string(1000, 'x'));
    for (auto& f : kept)
        writeText(s.data(f), "keep");
    writeText(s.dir / "outside" / "x.tmp-abcdef", "not ours to touch");
    // The name behind the link matches the leftover pattern, so the file survives only if the
    // clean-up does not follow links out of the data folder.
    fs::create_symlink(s.dir / "outside", s.data("linked"));
    engine::LogCapture logs(s.world.log());
    auto removed = RemoveLeftovers(s.world);
    EXPECT_EQ(removed.files, 5);
    EXPECT_EQ(removed.bytes, 5000u);
    for (auto& f : leftovers)
        EXPECT_FALSE(engine::fileExists(s.data(f))) << f;
    for (auto& f : kept)
        EXPECT_EQ(engine::readFile(s.data(f)), "keep") << f;
    EXPECT_TRUE(engine::fileExists(s.dir / "outside" / "x.tmp-abcdef"));
    EXPECT_TRUE(logs.contains("Removed 5 leftover temporary files (5000 bytes) from the data folder"));
    // A second pass finds nothing, so repeating the clean-up does no harm.
    EXPECT_EQ(RemoveLeftovers(s.world).files, 0);
}

// The bundle on disk would be rejected on every play: the module is reported as not played, and the
// file goes so the library fetches it again.
TEST(DataFolder, ARejectedBundleIsAFailedModuleAndCountsAsMissing) {
    StoreWorld s;
    // The file exists but is no archive, so it passes the completeness check, which looks for
    // presence and not content, and fails only when it is opened.
    writeText(s.data("bad.bundle"), "PK not really a zip");
    auto module = std::make_shared<Module>();
    module->modTypeString = "CGI";
    module->moduleID = "bad";
    module->moduleAssets.bundleNames = {"bad.bundle"};
    ASSERT_TRUE(module->HasAllFiles(s.dm().FilePath()));
    // LoadSelectedModule takes no module as an argument. It works on this field, which must be set
    // first.
    s.dm().selectedModule = module;
    engine::LogCapture logs(s.world.log());
    std::string why;
    EXPECT_FALSE(s.dm().LoadSelectedModule(&why));
    EXPECT_NE(why.find("Module bad was not loaded: Could not open bundle"), std::string::npos) << why;
    EXPECT_NE(why.find("the file was removed so it can be fetched again"), std::string::npos) << why;
    EXPECT_TRUE(logs.contains("Module bad was not loaded"));
    // The same question was answered with true above. The failed load removed the file, and that
    // is what makes the module count as missing.
    EXPECT_FALSE(module->HasAllFiles(s.dm().FilePath()));
    EXPECT_TRUE(s.dm().loadedAssetBundles.empty());
    // Stepping gives a requested scene change the chance to happen. Still being in "Main" shows
    // that none was requested.
    s.world.steps(2);
    EXPECT_EQ(s.world.activeScene()->name(), "Main");
}

TEST(DataFolder, AMissingSubtitleIsFetchedAgainWhileTheVideoModuleCountsAsComplete) {
    StoreWorld s;
    // The subtitle is stored as "SRT/clip.srt" but is kept locally as "clip.srt.txt", so the two
    // names differ in both folder and ending.
    writeText(s.store("SRT/clip.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHi\n");
    writeText(s.data("clip.mp4"), "video");
    auto module = std::make_shared<Module>();
    module->modTypeString = "Vid2D";
    module->moduleID = "clip";
    module->moduleAssets.videoName = "clip.mp4";
    ASSERT_TRUE(module->HasAllFiles(s.dm().FilePath()));
    auto& downloads = DownloadManager::Instance(s.world);
    // True means that a fetch was started, not that it is done. The file arrives while the world
    // is stepped.
    EXPECT_TRUE(downloads.FetchMissingSubtitle(module));
    ASSERT_TRUE(s.stepUntil([&] { return engine::fileExists(s.data("clip.srt.txt")); }));
    // With the subtitle on disk there is nothing left to fetch, so repeated calls do not download
    // it again.
    EXPECT_FALSE(downloads.FetchMissingSubtitle(module));
    // A bundle module has no subtitle of its own.
    auto cgi = std::make_shared<Module>();
    cgi->modTypeString = "CGI";
    cgi->moduleAssets.bundleNames = {"x.bundle"};
    EXPECT_FALSE(downloads.FetchMissingSubtitle(cgi));
}

} // namespace
