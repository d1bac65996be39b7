#pragma once
// A voice provider that fetches the spoken text as a WAV file from the HTTP speech server.
#include "media/speech/SpeechProvider.h"

#include <memory>
#include <string>

class MaryTTSProvider : public SpeechProvider {
public:
    bool isSpeechSynthesis = false;
    std::shared_ptr<engine::AudioClip> clip;
    bool generatingClip = false;

    void SetSpeechSynthesis(int val);
    // The fetch; on a failure "Network Error while generating audio" is logged and clip stays.
    engine::Routine GenerateClip(std::string speech);

    static void describe(engine::TypeBuilder<MaryTTSProvider>& t);

protected:
    void start() override;
};
