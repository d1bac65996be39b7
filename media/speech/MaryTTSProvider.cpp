/*
 * Fetches a clip for a text from the speech server and keeps it in clip; playing it is a separate
 * step through the inherited PlayClip.
 */
#include "media/speech/MaryTTSProvider.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "media/speech/SpeechServer.h"

void MaryTTSProvider::start() {
    takeSpeaker();
}

void MaryTTSProvider::SetSpeechSynthesis(int val) {
    // Just 1 switches the flag on; 0, 2 or -1 switch it off, while the log shows the number as
    // given.
    isSpeechSynthesis = val == 1;
    world().log().info("SpeechSynthesis: " + std::to_string(val));
}

engine::Routine MaryTTSProvider::GenerateClip(std::string speech) {
    // Shared with the fetch, which fills it in before this routine resumes.
    auto result = std::make_shared<speechserver::Result>();
    co_await speechserver::Fetch(world(), speech, "MaryTTS", result);
    if (!result->clip) {
        world().log().error("Network Error while generating audio");
        world().log().info("Speech server: " + result->error);
        co_return;
    }
    clip = result->clip;
}

void MaryTTSProvider::describe(engine::TypeBuilder<MaryTTSProvider>& t) {
    t.base<SpeechProvider>();
    t.field("isSpeechSynthesis", &MaryTTSProvider::isSpeechSynthesis)
        .field("generatingClip", &MaryTTSProvider::generatingClip)
        .op("SetSpeechSynthesis", &MaryTTSProvider::SetSpeechSynthesis);
}
