/*
 * Checks that showing a panel has its labels read aloud by the right voice, or by none.
 * SpeechWorld sets the platform, the connection and the device voices, then builds an inactive
 * panel; activating it starts the reader, which waits before it speaks. heard() tells from the
 * audio state which voice was used. Further tests cover the text given to the device voice, the
 * silencing of older speech, the sharing of connection checks and the warning shown when no voice
 * can be had.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/speech/TextToSpeechVoice.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "media/speech/GoogleTTSProvider.h"
#include "media/speech/TextToSpeech.h"
#include "platform/settings/SettingsManager.h"
#include "support/RawServer.h"
#include "tests/media/localisation/LanguageFixture.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"
#include "tests/scenario/driver/test_driver_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;

// The HTTP speech server: every request gets a short WAV.
testsupport::RawServer::Script speechAnswer() {
    const std::string wav = wavBytes(0.4);
    // The bytes are captured by value because the script is used long after this function has
    // returned.
    return [wav](testsupport::RawConnection& c) {
        c.send(testsupport::RawServer::response(200, wav, "Content-Type: audio/wav\r\n"));
    };
}

// A world with the cloud provider on "_Scripts" synthesising through the HTTP speech server, the
// connection check going to the loopback store, and one panel with two labels.
struct SpeechWorld : LanguageWorld {
    // Initialised before the constructor body runs, so the port is known when the settings are
    // written.
    testsupport::RawServer speech{speechAnswer()};
    engine::SceneObject* panel = nullptr;
    GoogleTTSProvider* provider = nullptr;

    SpeechWorld(const std::string& platform, bool connected, bool voices, bool speechSynthesis = false)
        : LanguageWorld(platform) {
        auto& settings = engine::Settings::of(world);
        settings.set("cloudSpeechBackend", "http");
        settings.set("speechServerHost", "127.0.0.1:" + std::to_string(speech.port()));
        // Being offline is played by asking for a file the store does not have, so the server
        // still answers.
        settings.set("speechCheckUrl",
                     server.url(connected ? "/files/AppDataTemplate.json" : "/files/absent"));
        engine::SpeechDeviceSettings::of(world).hideVoices = !voices;
        provider = &scene.createObject("_Scripts").addComponent<GoogleTTSProvider>();
        provider->isSpeechSynthesis = speechSynthesis;
        panel = &makePanel("Panel");
    }
    // The object is made inactive before the reader is added, so nothing is read until a test
    // activates the panel. By then the label is in place.
    engine::SceneObject& makePanel(const std::string& name) {
        engine::SceneObject& p = scene.createObject(name);
        p.setActive(false);
        p.addComponent<TextToSpeech>();
        engine::SceneObject& title = scene.createObject("Title");
        title.setParent(&p, false);
        title.addComponent<engine::Text>().text = "Wear a helmet";
        return p;
    }
    TextToSpeech& reader() { return *panel->getComponent<TextToSpeech>(); }
    // Gives null when there is no device voice, which heard() checks before use.
    engine::TextToSpeechVoice* deviceVoice() { return world.findFirst<engine::TextToSpeechVoice>(true); }
    // The cloud voice counts only while its clip is playing, whereas the device voice counts once
    // it has a last clip. A short cloud clip can therefore be missed by looking too late, so
    // callers poll with stepUntil.
    std::string heard() {
        engine::AudioSource* wrapper = reader().wrapper.audio.get();
        if (wrapper && wrapper->clip && wrapper->clip->name == "GoogleTTS" && wrapper->isPlaying())
            return "cloud";
        if (deviceVoice() && deviceVoice()->lastClip()) return "device";
        return "none";
    }
};

// Runs every platform row with the four mixes of connection and voices, each in a new world so
// that no state carries over.
TEST(TextToSpeech, PlatformConnectionAndVoicesTable) {
    struct Platform {
        const char* id;
        bool speechSynthesis;
        // what is heard for (connected, voices): (yes, yes), (yes, no), (no, yes), (no, no)
        const char* heard[4];
    };
    const Platform platforms[] = {
        {"WebGL", false, {"cloud", "cloud", "cloud", "cloud"}}, // no connection check on the browser
        {"WebGL", true, {"none", "none", "none", "none"}},
        {"Quest", false, {"cloud", "cloud", "none", "none"}},
        {"Cardboard", false, {"device", "cloud", "device", "none"}},
        {"SteamVR", false, {"device", "cloud", "device", "none"}},
        {"Rift", false, {"device", "cloud", "device", "none"}},
        {"Go", false, {"none", "none", "none", "none"}},
        {"iOS", false, {"none", "none", "none", "none"}},
    };
    for (const auto& p : platforms)
        for (int i = 0; i < 4; ++i) {
            // Follows the column order of the table: i = 0 is (yes, yes), 1 is (yes, no), 2 is
            // (no, yes) and 3 is (no, no).
            const bool connected = i < 2, voices = i % 2 == 0;
            SpeechWorld w(p.id, connected, voices, p.speechSynthesis);
            w.panel->setActive(true);
            w.world.stepSeconds(0.7);
            const std::string early = w.heard(); // nothing before the 0.75 s wait
            // 0.7 + 0.4 = 1.1 s is past the wait, yet a 0.4 s clip begun at 0.75 s would last
            // until 1.15 s, so it can still be caught playing.
            w.world.stepSeconds(0.4);
            // In the rows expecting silence this uses up all its steps, which gives a late voice
            // time to show itself.
            w.stepUntil([&] { return w.heard() != "none"; }, 200);
            const std::string what = std::string(p.id) + (p.speechSynthesis ? " (speech synthesis)" : "") +
                                     (connected ? " connected" : " offline") +
                                     (voices ? " with voices" : " without");
            EXPECT_EQ(early, "none") << what;
            EXPECT_EQ(w.heard(), p.heard[i]) << what;
            // The speech server must be left alone unless the cloud voice is the one heard.
            EXPECT_EQ(w.speech.connections(), std::string(p.heard[i]) == "cloud" ? 1 : 0) << what;
            EXPECT_EQ(w.reader().connected, connected && std::string(p.id) != "WebGL") << what;
        }
}

TEST(TextToSpeech, TheDeviceVoiceSpeaksTheUtteranceAsEscapedMarkup) {
    SpeechWorld w("Cardboard", true, true);
    // Changed while the panel is still inactive, so the reader gathers this text. The log shows it
    // unescaped, with the blank that starts the utterance after the blank of the message.
    w.panel->child(0)->getComponent<engine::Text>()->text = "Gas <5%> & dust";
    w.panel->setActive(true);
    ASSERT_TRUE(w.stepUntil([&] { return w.heard() == "device"; }, 200));
    EXPECT_EQ(w.count("Speaking on the device voice:  Gas <5%> & dust. "), 1);
    EXPECT_GT(w.deviceVoice()->lastClip()->length(), 0.5f);
}

TEST(TextToSpeech, ShowingAPanelSilencesGoogleClipsEvenWithSpeechOff) {
    SpeechWorld w("Cardboard", true, true);
    auto& settingsObject = w.scene.createObject("Settings");
    auto& settings = settingsObject.addComponent<SettingsManager>();
    settings.localData.textToSpeechEnabled = false;
    auto& driverObject = w.scene.createObject("Driver");
    // The driver stays on an inactive object and serves only to lead the reader to the settings.
    driverObject.setActive(false);
    auto& driver = driverObject.addComponent<DynamicScenarioBuilder>();
    driver.settingsManager = &settings;
    w.reader().DSB = &driver;

    auto& other = w.scene.createObject("Other");
    auto& google = other.addComponent<engine::AudioSource>();
    // 40000 samples at 8000 a second last 5 s, so neither clip ends by itself during the checks.
    // Apart from their names the two clips are made alike, and only "GoogleTTS" may be stopped.
    google.clip = engine::AudioClip::create("GoogleTTS", 40000, 1, 8000);
    google.play();
    auto& music = other.addComponent<engine::AudioSource>();
    music.clip = engine::AudioClip::create("music", 40000, 1, 8000);
    music.play();

    w.panel->setActive(true);
    // No step comes before these checks: the silencing has to happen within the activation itself,
    // even with the option off.
    EXPECT_FALSE(google.isPlaying());
    EXPECT_FALSE(google.clip);
    EXPECT_TRUE(music.isPlaying());
    w.world.stepSeconds(1.5);
    EXPECT_EQ(w.heard(), "none"); // the option is off

    settings.localData.textToSpeechEnabled = true;
    w.reader().Restart(); // what switching the option on does
    ASSERT_TRUE(w.stepUntil([&] { return w.heard() == "device"; }, 200));
}

// The first two panels are activated in one frame and share a check; the third comes a step later
// and makes its own, so two HEAD requests are expected for three panels.
TEST(TextToSpeech, PanelsMadeInOneFrameShareOneConnectionCheck) {
    SpeechWorld w("Quest", true, true);
    engine::SceneObject& second = w.makePanel("Second");
    engine::SceneObject& third = w.makePanel("Third");
    w.panel->setActive(true);
    second.setActive(true);
    w.world.step();
    third.setActive(true);
    int heads = 0;
    for (auto& r : w.server.seen("/files/AppDataTemplate.json"))
        heads += r.method == "HEAD";
    EXPECT_EQ(heads, 2);
    // Read straight after activation, so the check must have finished within that call.
    EXPECT_TRUE(third.getComponent<TextToSpeech>()->connected);
}

// Offline and without voices, a panel with a reader must give way to the warning until its button
// is pressed.
TEST(TextToSpeech, WithoutVoicesOrConnectionTheWarningTakesThePanelsPlace) {
    DriverScene s(
        "Cardboard", json::array({titlePhase("Welcome")}),
        [](json& scene) {
            scene["prefabs"]["titleTextPrefab"]["components"] = json::array({{{"type", "TextToSpeech"}}});
            scene["objects"].push_back(
                {{"name", "Settings"},
                 {"components", json::array({{{"type", "SettingsManager"},
                                              {"localData", {{"textToSpeechEnabled", true}}}}})}});
            json children = json::array();
            for (int i = 0; i < 4; ++i)
                children.push_back({{"name", "Part" + std::to_string(i)}});
            // The button must be on the child with index 3, the one pressed at the end.
            children[3]["components"] = json::array({{{"type", "Button"}}});
            // Starts low and tilted so that the move shows. Height 0.2 must become 1.5, and of the
            // turn (30, 45, 10) only the 45 about the vertical axis may remain.
            json warning = {{"name", "NoConnectionWarning"},
                            {"active", false},
                            {"transform", {{"position", {2, 0.2, 3}}, {"rotation", {30, 45, 10}}}},
                            {"children", children}};
            json scaler = {{"name", "UIScaler"}, {"children", json::array({warning})}};
            scene["objects"].push_back({{"name", "MenuNull"}, {"children", json::array({scaler})}});
        },
        false);
    // Set before load(), so the reader meets a refused connection on its first check.
    engine::Settings::of(s.world).set("speechCheckUrl",
                                      "http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    engine::SpeechDeviceSettings::of(s.world).hideVoices = true;
    ASSERT_TRUE(s.load()) << s.error;
    s.world.steps(5);
    // The warning was placed under MenuNull/UIScaler, so finding it by this path proves it was
    // moved to the canvas.
    engine::SceneObject* warning = s.obj("WorldCanvas/NoConnectionWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->activeSelf());
    EXPECT_FALSE(s.shown(0));
    const glm::vec3 at = warning->transform().position();
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.5f, 1e-4f);
    EXPECT_NEAR(at.z, 3.0f, 1e-4f);
    const glm::vec3 turn = warning->transform().eulerAngles();
    EXPECT_NEAR(turn.x, 0.0f, 1e-3f);
    EXPECT_NEAR(turn.y, 45.0f, 1e-3f);
    EXPECT_NEAR(turn.z, 0.0f, 1e-3f);
    warning->child(3)->getComponent<engine::Button>()->press();
    EXPECT_TRUE(s.shown(0));
}

} // namespace
