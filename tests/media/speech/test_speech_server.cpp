/*
 * Checks how the two speech providers turn a text into an audio clip, using a scripted server on
 * the loopback address. Speaking points the world's settings at a port, and run() starts a
 * provider's routine and steps the world until it ends. The tests then compare the clip, the log
 * and the requests the server received. Failures are made by scripts that answer badly or by a
 * port where nothing listens.
 */
#include "engine/audio/AudioClip.h"
#include "engine/data/Settings.h"
#include "media/speech/GoogleTTSProvider.h"
#include "media/speech/MaryTTSProvider.h"
#include "media/speech/SpeechServer.h"
#include "support/RawServer.h"
#include "tests/media/localisation/LanguageFixture.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;
using testsupport::RawConnection;
using testsupport::RawServer;

// The encoded form of "Exit & wait: now?": a blank becomes %20, & becomes %26, the colon %3A and
// the question mark %3F. A bare & would end INPUT_TEXT early and start another parameter.
constexpr const char* kQuery =
    "/process?INPUT_TYPE=TEXT&OUTPUT_TYPE=AUDIO&INPUT_TEXT=Exit%20%26%20wait%3A%20now%3F"
    "&AUDIO=WAVE&LOCALE=en_US&VOICE=cmu-bdl";

struct Speaking : LanguageWorld {
    explicit Speaking(int port) {
        engine::Settings::of(world).set("speechServerHost", "127.0.0.1:" + std::to_string(port));
        // Kept short so that the case with no answer in time ends well within the limit of run().
        engine::Settings::of(world).set("requestTimeoutSeconds", "0.5");
    }
    // Runs the routine to its end (or for at most five seconds).
    void run(engine::Component& owner, engine::Routine r) {
        auto handle = owner.startRoutine(std::move(r));
        // The result is dropped, so a routine that never ends shows up only in the caller's
        // expectations.
        stepUntil([&] { return !handle.running(); }, 250);
    }
};

TEST(SpeechServer, TheRequestCarriesTheExactQueryAndTheWaveBecomesTheClip) {
    RawServer server([](RawConnection& c) {
        c.send(RawServer::response(200, wavBytes(0.25), "Content-Type: audio/wav\r\n"));
    });
    Speaking w(server.port());
    auto& mary = w.scene.createObject("Mary").addComponent<MaryTTSProvider>();
    w.run(mary, mary.GenerateClip("Exit & wait: now?"));
    // Fatal, since the next line indexes the first request. Only the request line, up to the first
    // line break, is compared, which leaves the headers free to change.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].substr(0, server.requests()[0].find("\r\n")),
              std::string("GET ") + kQuery + " HTTP/1.1");
    ASSERT_TRUE(mary.clip);
    EXPECT_NEAR(mary.clip->length(), 0.25f, 0.01f);
    EXPECT_FALSE(w.logged("Network Error while generating audio"));

    // A host without a port gets 59125, while the host set by Speaking brings its own. An empty
    // host gives an empty URL.
    EXPECT_EQ(
        speechserver::RequestUrl("speech.example", "a b"),
        "http://speech.example:59125/process?INPUT_TYPE=TEXT&OUTPUT_TYPE=AUDIO&INPUT_TEXT=a%20b&AUDIO=WAVE"
        "&LOCALE=en_US&VOICE=cmu-bdl");
    EXPECT_EQ(speechserver::RequestUrl("", "a"), "");
}

// Each failure must give exactly one message and leave the clip as it was.
TEST(SpeechServer, FailuresAreNetworkErrorsAndKeepThePreviousClip) {
    const std::string wav = wavBytes(0.25);
    struct Case {
        const char* name;
        RawServer::Script script; // empty: nothing listens
    };
    const std::vector<Case> cases = {
        {"an HTML page",
         [](RawConnection& c) {
             // The status is 200, so success must depend on the answer being a wave and not on the
             // status alone.
             c.send(RawServer::response(200, "<html>busy</html>", "Content-Type: text/html\r\n"));
         }},
        {"a server error", [](RawConnection& c) { c.send(RawServer::response(500, "failed")); }},
        {"a refused connection", {}},
        {"a truncated wave", RawServer::shortBody(wav.substr(0, 100), wav.size())},
        {"no answer in time", RawServer::slowBody(wav, 64, 400)},
    };
    for (const auto& c : cases) {
        // Declared before the world so that it is destroyed after it. An empty script leaves it
        // null, and the world then gets a port with no listener.
        std::unique_ptr<RawServer> server;
        if (c.script) server = std::make_unique<RawServer>(c.script);
        Speaking w(server ? server->port() : closedPort());
        auto& mary = w.scene.createObject("Mary").addComponent<MaryTTSProvider>();
        auto previous = engine::AudioClip::create("previous", 10, 1, 8000);
        mary.clip = previous;
        w.run(mary, mary.GenerateClip("Exit"));
        EXPECT_EQ(w.count("Network Error while generating audio"), 1) << c.name;
        // Compares the pointers, so even an equal new clip would fail.
        EXPECT_EQ(mary.clip, previous) << c.name;
    }
}

// The empty name and "device" both give a clip without any request, "http" sends one, and an
// unknown name fails with no clip.
TEST(SpeechServer, TheCloudProviderSynthesisesThroughTheBackendTheSettingNames) {
    RawServer server([](RawConnection& c) {
        c.send(RawServer::response(200, wavBytes(0.25), "Content-Type: audio/wav\r\n"));
    });
    struct Case {
        const char* backend;
        bool works;
        int requests;
    };
    const Case cases[] = {
        {"http", true, 1}, {"", true, 0}, {"device", true, 0}, {"carrier-pigeon", false, 0}};
    for (const auto& c : cases) {
        Speaking w(server.port());
        // One server serves all cases and its list of requests grows, so each case counts only
        // what it added.
        const std::size_t before = server.requests().size();
        engine::Settings::of(w.world).set("cloudSpeechBackend", c.backend);
        auto& google = w.scene.createObject("_Scripts").addComponent<GoogleTTSProvider>();
        w.run(google, google.Synthesize("Wear your helmet"));
        EXPECT_EQ(!google.lastSynthesisFailed(), c.works) << c.backend;
        EXPECT_EQ(server.requests().size() - before, static_cast<std::size_t>(c.requests)) << c.backend;
        if (!c.works) {
            EXPECT_FALSE(google.clip) << c.backend;
            continue;
        }
        ASSERT_TRUE(google.clip) << c.backend;
        EXPECT_EQ(google.clip->name, "GoogleTTS") << c.backend;
        EXPECT_GT(google.clip->length(), 0.2f) << c.backend;
    }
}

TEST(SpeechServer, TheCredentialsFileIsReadButNeverLogged) {
    Speaking w(closedPort());
    w.data("creds.json", R"({"private_key": "do-not-show"})");
    engine::Settings::of(w.world).set("cloudSpeechCredentialsFile", w.dataPath("creds.json").string());
    auto& google = w.scene.createObject("_Scripts").addComponent<GoogleTTSProvider>();
    w.run(google, google.Synthesize("Hello"));
    ASSERT_TRUE(google.client);
    // Shows that the file really was loaded. Without this, the log check below would also pass if
    // nothing had been read.
    EXPECT_NE(google.client->jsonCreds.find("do-not-show"), std::string::npos);
    EXPECT_FALSE(w.logged("do-not-show"));
}

} // namespace
