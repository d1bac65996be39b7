#pragma once
// The cloud voice provider. Its remote client is not available here, so synthesis goes to the backend
// the setting "cloudSpeechBackend" names: "device" (the on-device engine on a worker, the default) or
// "http" (the HTTP speech server). The answer becomes the clip "GoogleTTS". The service credentials
// come from the file the setting "cloudSpeechCredentialsFile" names; they are never logged.
#include "media/speech/SpeechProvider.h"

#include <memory>
#include <string>

class GoogleTTSProvider : public SpeechProvider {
public:
    struct Client {
        std::string backend;
        std::string jsonCreds;
    };

    bool isSpeechSynthesis = false;
    std::shared_ptr<engine::AudioClip> clip;
    // Built on the first synthesis and reused.
    std::shared_ptr<Client> client;

    void SetSpeechSynthesis(int val);
    // Leaves the result in clip; a failure is logged and keeps the previous clip.
    engine::Routine Synthesize(std::string text);
    bool lastSynthesisFailed() const { return failed_; }

    static void describe(engine::TypeBuilder<GoogleTTSProvider>& t);

protected:
    void awake() override;

private:
    std::shared_ptr<Client> buildClient();
    engine::Routine onDevice(std::string text);
    bool failed_ = false;
};
