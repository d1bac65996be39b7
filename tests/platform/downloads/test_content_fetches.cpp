/*
 * Exercises the fetches of single files that DownloadManager offers beside its module queue, and
 * the probe that decides whether the content store can be reached. Subtitle and file fetches are
 * routines, so they are started on a throwaway component and stepped to their end, while the text
 * fetches and the probe return their result directly. The outcome is read from the data folder,
 * the requests the server saw and the captured log. Files must be in the store, and ContentUrl
 * set, before a fetch starts.
 */
#include "DownloadFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace dltest;

namespace {

class Owner : public engine::Component {};

// Makes a new scene and component at each call, so two fetches in one test don't share an owner.
Owner& owner(DownloadWorld& dw) {
    return dw.w().createScene("S").createObject("Owner").addComponent<Owner>();
}

// Runs a fetch routine to its end.
void run(DownloadWorld& dw, engine::Routine r) {
    auto h = owner(dw).startRoutine(std::move(r));
    // A routine still running after the default 3000 steps fails here. The assertion returns from
    // this helper only, and the test carries on.
    ASSERT_TRUE(dw.stepUntil([&] { return !h.running(); }));
}

TEST(SubtitleNames, VideoNamesMapToTheirSubtitleNames) {
    // Just a final .mp4 or .webm is replaced, so "a.mp4.webm" keeps its inner ".mp4". Other names,
    // including "mp4" without a dot, give an empty string, which means there are no subtitles to
    // ask for.
    const std::vector<std::pair<std::string, std::string>> table = {{"clip.mp4", "clip.srt"},
                                                                    {"intro.webm", "intro.srt"},
                                                                    {"a.mp4.webm", "a.mp4.srt"},
                                                                    {"clip.mov", ""},
                                                                    {"", ""},
                                                                    {"mp4", ""}};
    for (auto& [video, srt] : table)
        EXPECT_EQ(DownloadManager::SubtitleName(video), srt) << video;
}

TEST(ContentFetches, SubtitlesOfAWebmVideoAreStoredUnderTheSrtTxtName) {
    DownloadWorld dw;
    dw.put("SRT/intro.srt", "1\n00:00:00,000 --> 00:00:01,000\nHi\n");
    auto server = dw.serveStore();
    run(dw, DownloadManager::DownloadVideoSRT(dw.w(), "intro.webm"));
    EXPECT_EQ(dw.local("intro.srt.txt"), "1\n00:00:00,000 --> 00:00:01,000\nHi\n");
    EXPECT_FALSE(server->seen("/files/SRT/intro.srt").empty());
    // No subtitle name, no request.
    run(dw, DownloadManager::DownloadVideoSRT(dw.w(), "clip.mov"));
    // The one request seen is the earlier one for intro.srt, so clip.mov caused none.
    EXPECT_EQ(server->seen().size(), 1u);
}

TEST(ContentFetches, A404StoresNothing) {
    DownloadWorld dw;
    // With the template present the store counts as reachable, and the two fetches fail for their
    // own missing files alone.
    dw.put("AppDataTemplate.json", "{}");
    auto server = dw.serveStore();
    run(dw, DownloadManager::DownloadVideoSRT(dw.w(), "missing.mp4"));
    run(dw, DownloadManager::DownloadFile(dw.w(), "missing.png"));
    EXPECT_TRUE(dw.dataFiles().empty());
}

TEST(ContentFetches, DownloadFileWritesBelowTheDataFolderAndRefusesEscapes) {
    DownloadWorld dw;
    dw.put("AppDataTemplate.json", "{}");
    dw.put("icons/English.png", "png");
    auto server = dw.serveStore();
    fs::create_directories(dw.data / "icons");
    run(dw, DownloadManager::DownloadFile(dw.w(), "icons/English.png"));
    EXPECT_EQ(dw.local("icons/English.png"), "png");
    // Capturing starts after the good fetch, so the single error belongs to the refused name.
    engine::LogCapture log(dw.w().log());
    run(dw, DownloadManager::DownloadFile(dw.w(), "../escape.png"));
    // The data folder is directly below root, so ../escape.png would have ended up here.
    EXPECT_FALSE(engine::fileExists(dw.root / "escape.png"));
    EXPECT_EQ(log.count(engine::LogKind::Error), 1u);
}

TEST(ContentFetches, DownloadFileWhileTheStoreIsUnreachableWritesNothing) {
    DownloadWorld dw;
    int port;
    {
        // The server lives just long enough to lend its port number. After the block nothing
        // listens there, and a connection to it is refused.
        testsupport::TestServer gone;
        port = gone.port();
    }
    dw.setContentUrl("http://127.0.0.1:" + std::to_string(port) + "/");
    run(dw, DownloadManager::DownloadFile(dw.w(), "a.png"));
    EXPECT_TRUE(dw.dataFiles().empty());
}

TEST(ContentFetches, BlockingTextFetches) {
    DownloadWorld dw;
    dw.put("Localization/Library_French.txt", "bonjour");
    auto server = dw.serveStore();
    // DownloadFileText takes a name relative to ContentUrl, whereas GetFileText takes a full
    // address. For both, a missing file is nullopt and not an empty text.
    EXPECT_EQ(DownloadManager::DownloadFileText(dw.w(), "Localization/Library_French.txt"), "bonjour");
    EXPECT_EQ(DownloadManager::DownloadFileText(dw.w(), "Localization/none.txt"), std::nullopt);
    EXPECT_EQ(DownloadManager::GetFileText(dw.w(), server->url("/files/Localization/Library_French.txt")),
              "bonjour");
    engine::LogCapture log(dw.w().log());
    EXPECT_EQ(DownloadManager::GetFileText(dw.w(), server->url("/files/none.txt")), std::nullopt);
    EXPECT_TRUE(log.contains("Error: "));
    // A local file outside the content store is not an address a record may name.
    EXPECT_EQ(DownloadManager::GetFileText(dw.w(), "file:///etc/hostname"), std::nullopt);
}

TEST(ContentFetches, FileStoreTextsAndFiles) {
    DownloadWorld dw;
    dw.put("AppDataTemplate.json", "{\"lastUpdate\": 3}");
    dw.put("SRT/clip.srt", "subs");
    // The store itself is a file address here, so a file address below it is one GetFileText
    // accepts, unlike /etc/hostname in the test before.
    const std::string store = "file://" + dw.store.string() + "/";
    dw.setContentUrl(store);
    EXPECT_EQ(DownloadManager::GetFileText(dw.w(), store + "AppDataTemplate.json"), "{\"lastUpdate\": 3}");
    run(dw, DownloadManager::DownloadVideoSRT(dw.w(), "clip.mp4"));
    EXPECT_EQ(dw.local("clip.srt.txt"), "subs");
    run(dw, DownloadManager::DownloadFile(dw.w(), "AppDataTemplate.json"));
    EXPECT_EQ(dw.local("AppDataTemplate.json"), "{\"lastUpdate\": 3}");
}

// The probe tells a name that does not resolve (no connection) from a store that refuses.
TEST(ReachabilityProbe, NameResolutionFailureAndRefusalAreTold) {
    // Outlives the loop because the first case probes it and the failing cases switch to it
    // afterwards.
    testsupport::TestServer server;
    server.addBytes("AppDataTemplate.json", "{}");
    testsupport::RawServer refusing(
        [](testsupport::RawConnection& c) { c.send(testsupport::RawServer::response(403, "no")); });
    int closedPort;
    {
        testsupport::TestServer gone;
        closedPort = gone.port();
    }
    // The expected return of HasInternet, the expected IsOk after it, and a log line to look for,
    // or null when none is checked.
    struct Case {
        std::string url;
        bool result;
        bool isOk;
        const char* line;
    };
    // The two results differ on purpose. The .invalid domain is reserved and does not resolve,
    // which makes the probe false but leaves IsOk true; a 403 or a closed port makes both false.
    const std::vector<Case> cases = {
        {server.url("/mem/"), true, true, nullptr},
        {"http://content.invalid/", false, true, "No Connection!"},
        {refusing.url("/"), false, false, "It is not okay"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", false, false, "It is not okay"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A new world for each case, because a cleared IsOk would otherwise carry over into the
        // next one.
        DownloadWorld dw;
        dw.setContentUrl(c.url);
        engine::LogCapture log(dw.w().log());
        EXPECT_EQ(DownloadManager::HasInternet(dw.w()), c.result);
        EXPECT_EQ(ContentStore::of(dw.w()).HasInternetReturnValue, c.result);
        EXPECT_EQ(DownloadManager::IsOk(dw.w()), c.isOk);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        if (!c.isOk) {
            // Once cleared it stays cleared, even when the store answers later.
            dw.setContentUrl(server.url("/mem/"));
            EXPECT_TRUE(DownloadManager::HasInternet(dw.w()));
            EXPECT_FALSE(DownloadManager::IsOk(dw.w()));
        }
    }
}

TEST(ReachabilityProbe, A403LogsItsStatus) {
    testsupport::RawServer refusing(
        [](testsupport::RawConnection& c) { c.send(testsupport::RawServer::response(403, "no")); });
    DownloadWorld dw;
    dw.setContentUrl(refusing.url("/"));
    engine::LogCapture log(dw.w().log());
    EXPECT_FALSE(DownloadManager::HasInternet(dw.w()));
    // A single probe is expected to log the status twice, so the count is exact.
    EXPECT_EQ(log.count("status code:   403"), 2u);
}

} // namespace
