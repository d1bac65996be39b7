#pragma once
// Reads a scenario panel aloud when it is shown and the speech option is on: its visible labels become
// one utterance, spoken by the on-device voice or synthesised by the cloud provider and played as a
// clip, as the platform id decides. Where neither can speak for want of a connection, a no-connection
// warning takes the panel's place.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "media/speech/SpeechProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class AudioClip;
class AudioSource;
class TextToSpeechVoice;
class World;
} // namespace engine

class DynamicScenarioBuilder;
class GoogleTTSProvider;
class MultiplatformSetup;

class TextToSpeech : public engine::Component {
public:
    engine::Ref<engine::TextToSpeechVoice> speaker;
    engine::Ref<GoogleTTSProvider> googleTTS;
    SpeechRequest wrapper;
    std::shared_ptr<engine::AudioClip> clip;
    engine::Ref<MultiplatformSetup> platformSetupScript;
    engine::Ref<DynamicScenarioBuilder> DSB;
    std::string platformString;
    bool isSpeechSynthesis = false;
    std::vector<engine::Ref<engine::AudioSource>> sources;
    bool connected = false;

    engine::Routine ReadText();
    // The show handling again (the speech option was switched on while the panel shows).
    void Restart() { onShown(); }
    // A HEAD of the setting "speechCheckUrl" (default: the content store); checks made in one frame
    // share one answer. The answer is also kept as the world's HasInternetReturnValue.
    static bool HasInternet(engine::World& world);
    static bool HasInternetReturnValue(engine::World& world);

    static void describe(engine::TypeBuilder<TextToSpeech>& t);

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine noConnectionCheck();
    void onShown();
    void silence(bool logSynthesis);
    bool hasVoices() const;
    bool speechOn() const;
    std::vector<std::string> gatherTexts() const;
    engine::Routine synthesizeAndPlay(std::string text);
    void showNoConnectionWarning();

    engine::RoutineHandle reading_;
};
