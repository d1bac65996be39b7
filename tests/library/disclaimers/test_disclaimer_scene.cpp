// The disclaimer scene on a loopback content store: which text it shows, whether it asks the store,
// when it offers the accept button, and what accepting stores before it goes on to the library.
#include "tests/library/controllers/LibraryFixture.h"

#include "engine/io/Files.h"
#include "library/disclaimers/DisclaimerManager.h"
#include "support/TestServer.h"

using namespace libtest;

namespace {

// Builds the scene as JSON text. The manager finds its button and text by the paths given in ref,
// so renaming Accept, Body or Canvas below means changing those paths too.
std::string disclaimerScene() {
    json manager =
        component("DisclaimerManager", {{"acceptButton", ref("Canvas/Accept")},
                                        {"disclaimerText", ref("Canvas/Body")},
                                        {"loadFailedText", "The disclaimer could not be loaded."}});
    json canvas = object("Canvas", json::array({component("Canvas", {{"renderMode", "WorldSpace"}})}),
                         json::array({object("Body", json::array({component("Text")})),
                                      control("Accept", true, json::array({component("ButtonBehavior")}))}));
    // The fader that accepting relies on: the library is loaded only after its fade-out has ended.
    json fade =
        object("Fade", json::array({component("Canvas")}),
               json::array({object("Screen", json::array({component("Image"), component("Fader")}))}));
    return json{{"objects", json::array({object("Disclaimer", json::array({manager})), canvas, fade})}}
        .dump();
}

// Members are destroyed in reverse order, so the world goes first, while the server and the folder
// it serves still exist. Moving lw above them would reverse that.
class DisclaimerScene : public ::testing::Test {
protected:
    testsupport::TestServer server;
    vrs::test::FreshDir storeDir;
    LibraryWorld lw;

    void SetUp() override {
        // The manager's connection check asks for this file, and the tests count requests for it
        // as probes.
        vrs::test::writeText(storeDir / "AppDataTemplate.json", "{}");
        server.serveFolder(storeDir);
        lw.source->files["Disclaimer.scene.json"] = disclaimerScene();
        engine::SceneManager::of(lw.w()).registerScene("DisclaimerScene", lw.source, "Disclaimer.scene.json");
        engine::Settings::of(lw.w()).set("ContentUrl", server.url("/files/"));
    }
    // Sets the catalogue before loading the scene, since the manager reads it once the scene runs,
    // then steps three frames. A failed ASSERT here leaves only this helper, not the test that
    // called it.
    void open(const std::string& bodyText, const std::string& contentUrl) {
        auto data = catalogue({{1}, {1}});
        data->disclaimer.bodyText = bodyText;
        data->disclaimer.contentUrl = contentUrl;
        lw.dm().localData = data;
        lw.dm().appDataReady = true;
        std::string error;
        ASSERT_TRUE(engine::SceneManager::of(lw.w()).loadNow("DisclaimerScene", engine::LoadSceneMode::Single,
                                                             &error))
            << error;
        lw.w().steps(3);
    }
    std::string shown() { return lw.at("Canvas/Body").getComponent<engine::Text>()->text; }
    bool acceptShown() { return lw.at("Canvas/Accept").activeSelf(); }
};

// Each row fixes the text shown, the accept button and the number of requests. The counts tell
// apart rows with the same visible result: the failure text may come after no request at all,
// after a probe alone, or after a probe and a fetch.
TEST_F(DisclaimerScene, ShowsTheStoredTextElseTheFetchedOneElseTheFailureText) {
    const std::string failed = "The disclaimer could not be loaded.";
    struct Case {
        const char* name;
        std::string stored;
        std::string contentUrl; // "$" stands for the store's address
        bool connected;
        std::string fileText; // what the store holds as "terms.txt"; "-" for no file
        std::string wantShown;
        bool wantAccept;
        // Requests this row alone may cause: a stored text needs none, and a relative name that
        // climbs out of the store is refused after the probe, before any fetch.
        int wantProbes, wantFetches;
    };
    const std::vector<Case> cases = {
        {"stored text", "Stored terms", "$terms.txt", true, "Fetched terms", "Stored terms", true, 0, 0},
        {"none, connected, full address", "", "$terms.txt", true, "Fetched terms", "Fetched terms", true, 1,
         1},
        {"none, connected, store-relative name", "", "terms.txt", true, "Fetched terms", "Fetched terms",
         true, 1, 1},
        {"none, no connection", "", "$terms.txt", false, "Fetched terms", failed, false, 0, 0},
        {"the fetch gives nothing", "", "$terms.txt", true, "", failed, false, 1, 1},
        {"the fetch fails", "", "$terms.txt", true, "-", failed, false, 1, 1},
        {"a relative name leaving the store", "", "../terms.txt", true, "Fetched terms", failed, false, 1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all rows, so a file left by the previous row would turn the "-"
        // row into a successful fetch.
        engine::removeFile(storeDir / "terms.txt");
        if (c.fileText != "-") vrs::test::writeText(storeDir / "terms.txt", c.fileText);
        // In the unconnected row only the probe's address is unreachable. The "$" address still
        // points at the running server, so zero fetches means the manager did not try, not that it
        // tried and failed.
        const std::string store = c.connected ? server.url("/files/") : std::string("http://127.0.0.1:1/");
        engine::Settings::of(lw.w()).set("ContentUrl", store);
        std::string url = c.contentUrl;
        // For example, "$terms.txt" becomes the server's /files/ address followed by terms.txt,
        // while "terms.txt" is passed on unchanged and left for the manager to resolve.
        if (url[0] == '$') url = server.url("/files/") + url.substr(1);
        // The server's record grows over all rows, so only the difference from these counts
        // belongs to this row.
        const std::size_t probesBefore = server.seen("/files/AppDataTemplate.json").size();
        const std::size_t fetchesBefore = server.seen("/files/terms.txt").size();
        open(c.stored, url);
        EXPECT_EQ(shown(), c.wantShown);
        // With rich text off, tags inside a stored or fetched text are shown as plain characters
        // instead of being applied.
        EXPECT_FALSE(lw.at("Canvas/Body").getComponent<engine::Text>()->supportRichText);
        EXPECT_EQ(acceptShown(), c.wantAccept);
        EXPECT_EQ(server.seen("/files/AppDataTemplate.json").size() - probesBefore,
                  std::size_t(c.wantProbes));
        EXPECT_EQ(server.seen("/files/terms.txt").size() - fetchesBefore, std::size_t(c.wantFetches));
        // Checked only where a fetch succeeded: the fetched text must also be put into the
        // catalogue, because accepting saves it from there.
        if (c.wantFetches && c.wantAccept) {
            EXPECT_EQ(lw.dm().localData->disclaimer.bodyText, c.fileText);
        }
    }
}

// Follows one acceptance from the press to the next scene: the save happens at once, the scene
// change only after the fade.
TEST_F(DisclaimerScene, AcceptingSavesTheAcceptanceWithTheFetchedTextThenLoadsTheLibrary) {
    vrs::test::writeText(storeDir / "terms.txt", "Fetched terms");
    open("", server.url("/files/terms.txt"));
    // Stops here if the fetch failed, as the button would then be hidden and the presses below
    // would prove nothing.
    ASSERT_TRUE(acceptShown());
    lw.at("Canvas/Accept").getComponent<engine::Button>()->press();
    lw.at("Canvas/Accept").getComponent<engine::Button>()->press(); // a second press changes nothing
    EXPECT_EQ(lw.lines("User Accepts"), 1);
    auto saved = engine::readFile(lw.dir / "data" / "AppData.json");
    ASSERT_TRUE(saved);
    auto read = ReadMasterData(*saved);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->disclaimer.userAccepted);
    // The catalogue was opened with no body text, so this value can only have come from the fetch.
    EXPECT_EQ(read->disclaimer.bodyText, "Fetched terms");
    // The library comes once the fade-out has ended.
    lw.w().steps(10);
    EXPECT_EQ(lw.w().activeScene()->name(), "DisclaimerScene");
    // Waits for the change without fixing the fade's exact length; after 100 frames the check
    // below fails instead of the loop running on.
    for (int i = 0; i < 100 && lw.w().activeScene()->name() != "Library"; ++i)
        lw.w().step();
    EXPECT_EQ(lw.w().activeScene()->name(), "Library");
    // The second press must not start a second fade either.
    EXPECT_EQ(lw.lines("FadingOut"), 1);
}

} // namespace
