// The content store on its own: a world with a data folder and a store folder, and no app data store
// or download manager unless a test makes one.
#include "app/AppTestUtil.h"
#include "support/TestServer.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "platform/catalogue/DataManager.h"
#include "platform/content_store/ContentStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vrs::test::FreshDir;
using vrs::test::writeText;

// Routines are started on a component, so run() needs one; this one adds no behaviour of its own.
class Owner : public engine::Component {};

// The data and store folders are siblings under one fresh directory. A name such as ../escape.png,
// joined to the data folder, would therefore land in dir itself, where a test can look for it.
struct StoreFolder {
    FreshDir dir;
    std::unique_ptr<engine::World> world;

    StoreFolder() {
        std::filesystem::create_directories(dir / "data");
        std::filesystem::create_directories(dir / "store");
        engine::WorldOptions o;
        o.paths = engine::Paths(dir / "data", dir / "assets");
        world = std::make_unique<engine::World>(std::move(o));
        engine::Settings::of(*world).set("requestTimeoutSeconds", "5");
        // The address must end in a slash, since names are appended to it directly, as in store +
        // "SRT/clip.srt".
        setContentUrl("file://" + (dir / "store").string() + "/");
    }
    engine::World& w() { return *world; }
    void setContentUrl(const std::string& url) { engine::Settings::of(*world).set("ContentUrl", url); }
    void put(const std::string& rel, const std::string& text) { writeText(dir / "store" / rel, text); }
    std::optional<std::string> local(const std::string& name) {
        return engine::readFile(dir / "data" / name);
    }
    // Runs a fetch routine to its end on a component of the test's own.
    void run(engine::Routine r) {
        // Each call makes its own scene and owner, so no state carries over between two fetches in
        // one test.
        auto& owner = w().createScene("S").createObject("Owner").addComponent<Owner>();
        auto h = owner.startRoutine(std::move(r));
        // The limit of 500 frames turns a routine that never ends into a failed assertion instead
        // of a hang. The assertion leaves only this helper, so the calling test still goes on to
        // its own checks.
        for (int i = 0; i < 500 && h.running(); ++i)
            w().step();
        ASSERT_FALSE(h.running());
    }
};

TEST(ContentStore, NoFetchNorTheProbeMakesAnAppDataStore) {
    StoreFolder f;
    f.put("AppDataTemplate.json", "{}");
    f.put("Thumbnails/road.png", "thumb");
    f.put("SRT/clip.srt", "subs");
    f.put("icons/English.png", "icon");
    // The subfolder is made beforehand because icons/English.png is to be written below it.
    std::filesystem::create_directories(f.dir / "data" / "icons");
    const std::string store = ContentStore::ContentUrl(f.w());
    engine::LogCapture log(f.w().log());

    f.run(ContentStore::GetThumbnail(f.w(), "road.png"));
    f.run(ContentStore::DownloadVideoSRT(f.w(), "clip.mp4"));
    f.run(ContentStore::DownloadFile(f.w(), "icons/English.png"));
    EXPECT_EQ(ContentStore::DownloadFileText(f.w(), "AppDataTemplate.json"), "{}");
    EXPECT_EQ(ContentStore::GetFileText(f.w(), store + "SRT/clip.srt"), "subs");
    EXPECT_TRUE(ContentStore::HasInternet(f.w()));

    EXPECT_EQ(f.local("road.png"), "thumb");
    // A video name goes in and a text file comes out: clip.mp4 leads to SRT/clip.srt in the store,
    // kept locally as clip.srt.txt.
    EXPECT_EQ(f.local("clip.srt.txt"), "subs");
    EXPECT_EQ(f.local("icons/English.png"), "icon");
    EXPECT_EQ(f.w().findFirst<DataManager>(true), nullptr);
    EXPECT_FALSE(log.contains("Starting Data Manager"));
}

TEST(ContentStore, AThumbnailIsFetchedByItsAddressAndAFailedOneWritesNothing) {
    testsupport::TestServer server;
    server.addBytes("Thumbnails/road.png", "thumb");
    StoreFolder f;
    f.setContentUrl(server.url("/mem/"));
    engine::LogCapture log(f.w().log());
    f.run(ContentStore::GetThumbnail(f.w(), "road.png"));
    EXPECT_EQ(f.local("road.png"), "thumb");
    EXPECT_TRUE(log.contains(server.url("/mem/Thumbnails/road.png")));

    f.run(ContentStore::GetThumbnail(f.w(), "missing.png"));
    EXPECT_FALSE(engine::fileExists(f.dir / "data" / "missing.png"));
    // The capture spans both fetches, so this allows one warning in total for the good and the
    // missing thumbnail together.
    EXPECT_EQ(log.count(engine::LogKind::Warning), 1u);
}

TEST(ContentStore, AThumbnailNameThatIsNotAPlainFileNameIsRefused) {
    StoreFolder f;
    f.put("Thumbnails/x.png", "x");
    // This is where Thumbnails/../escape.png would resolve to, so an unchecked name would find a
    // real file and the refusal can't be confused with a missing one.
    f.put("escape.png", "outside");
    for (const std::string name : {"../escape.png", "sub/x.png", "/etc/hostname", ""}) {
        SCOPED_TRACE(name);
        // A new capture for each name keeps the count of one error per refusal.
        engine::LogCapture log(f.w().log());
        f.run(ContentStore::GetThumbnail(f.w(), name));
        EXPECT_EQ(log.count(engine::LogKind::Error), 1u);
    }
    EXPECT_FALSE(engine::fileExists(f.dir / "escape.png"));
    EXPECT_TRUE(engine::listDir(f.dir / "data").empty());
}

} // namespace
