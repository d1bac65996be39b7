/*
 * Runs synthesis as a step sequence: the settings are read once into a client, the backend it
 * names is awaited, and the outcome is left in the clip and the failure flag. Both are meant to be
 * read after the sequence has ended, since the flag already says failed while it runs.
 */
#include "media/speech/GoogleTTSProvider.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/io/Files.h"
#include "engine/net/NetService.h"
#include "engine/speech/TextToSpeechVoice.h"
#include "media/speech/SpeechServer.h"

void GoogleTTSProvider::awake() {
    if (currentPlatform(world()) != "WebGL") takeSpeaker();
}

void GoogleTTSProvider::SetSpeechSynthesis(int val) {
    // Only 1 switches it on; 0, 2 or -1 switch it off.
    isSpeechSynthesis = val == 1;
}

std::shared_ptr<GoogleTTSProvider::Client> GoogleTTSProvider::buildClient() {
    auto& settings = engine::Settings::of(world());
    auto built = std::make_shared<Client>();
    built->backend = settings.getString("cloudSpeechBackend", "device");
    if (built->backend.empty()) built->backend = "device";
    const std::string credentials = settings.getString("cloudSpeechCredentialsFile");
    if (!credentials.empty()) {
        // An unreadable file is logged but does not stop the client from being built; jsonCreds
        // then stays empty.
        if (auto text = engine::readFile(credentials))
            built->jsonCreds = std::move(*text);
        else
            world().log().error("The cloud speech credentials file could not be read");
    }
    return built;
}

engine::Routine GoogleTTSProvider::Synthesize(std::string text) {
    if (!client) client = buildClient();
    // Failure is assumed up front and cleared only where a clip has been stored, so the error
    // branches need not set it.
    failed_ = true;
    if (client->backend == "http") {
        auto result = std::make_shared<speechserver::Result>();
        co_await speechserver::Fetch(world(), text, "GoogleTTS", result);
        if (result->clip) {
            clip = result->clip;
            failed_ = false;
        } else {
            world().log().error("Network Error while generating audio");
            world().log().info("Speech server: " + result->error);
        }
    } else if (client->backend == "device") {
        co_await onDevice(text);
    } else {
        world().log().error("Cloud speech: unknown backend \"" + client->backend + "\" (cloudSpeechBackend)");
    }
    co_await engine::nextFrame();
}

engine::Routine GoogleTTSProvider::onDevice(std::string text) {
    struct Outcome {
        bool done = false;
        engine::SpeechEngine::Result result;
    };
    // The outcome is shared with the completion callback, which can therefore still write to it if
    // this sequence is gone by then.
    auto outcome = std::make_shared<Outcome>();
    engine::tasks(world()).submit(
        [text](const engine::CancelToken&) {
            return engine::SpeechEngine::synthesize(text, "en-us", 1.0f, 1.0f, 1.0f);
        },
        [outcome](engine::SpeechEngine::Result r) {
            outcome->result = std::move(r);
            outcome->done = true;
        });
    co_await engine::until([o = outcome.get()] { return o->done; });
    const auto& r = outcome->result;
    // An empty result without an error message also counts as failure, so the previous clip stays.
    if (!r.error.empty() || r.samples.empty()) {
        world().log().error("Cloud speech: " +
                            (r.error.empty() ? std::string("synthesis gave no sound") : r.error));
        co_return;
    }
    // One channel: 22050 samples at a frequency of 22050 make one second.
    clip = engine::AudioClip::fromPcm16("GoogleTTS", r.samples.data(),
                                        static_cast<std::int64_t>(r.samples.size()), 1, r.frequency);
    failed_ = false;
}

void GoogleTTSProvider::describe(engine::TypeBuilder<GoogleTTSProvider>& t) {
    t.base<SpeechProvider>();
    t.field("isSpeechSynthesis", &GoogleTTSProvider::isSpeechSynthesis)
        .op("SetSpeechSynthesis", &GoogleTTSProvider::SetSpeechSynthesis);
}
