#pragma once
// The custom voice providers' common side: what a speech request carries, the fixed answers both
// providers give to the speech package's questions, and the package operations they inherit (playing
// a clip through a request's audio output, falling silent).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
class AudioClip;
class AudioSource;
class TextToSpeechVoice;
class World;
} // namespace engine

// A speech request: its speaking rate and the audio output provider clips play through.
struct SpeechRequest {
    float rate = 1.0f;
    engine::Ref<engine::AudioSource> audio;
};

class SpeechProvider : public engine::Component {
public:
    // The on-device speech service.
    engine::Ref<engine::TextToSpeechVoice> speaker;

    const char* AudioFileExtension() const { return ".wav"; }
    const char* AudioFileType() const { return "WAV"; }
    const char* DefaultVoiceName() const { return "cmu-bdl"; }
    int MaxTextLength() const { return 8000; }
    bool isWorkingInEditor() const { return false; }
    bool isSpeakNativeSupported() const { return false; }
    bool isWorkingInPlaymode() const { return true; }
    bool hasVoicesInEditor() const { return true; }
    bool hasCoRoutines() const { return true; }
    bool isIL2CPPSupported() const { return true; }
    bool isSpeakSupported() const { return true; }
    bool isPlatformSupported() const { return true; }
    bool isSSMLSupported() const { return true; }
    bool isOnlineService() const { return true; }

    // Hands the request to the package's own generator and waits one frame.
    engine::Routine Generate(SpeechRequest request);
    // Not offered by these providers: each logs "not implemented" and does nothing.
    void Load();
    void Speak(const std::string& text);
    void SpeakNative(const std::string& text);

    // Plays the clip through the request's audio output.
    void PlayClip(std::shared_ptr<engine::AudioClip> clip, const SpeechRequest& request);
    // Stops what this provider last played.
    void Silence();

    static void describe(engine::TypeBuilder<SpeechProvider>& t);

protected:
    // The package's speaker: the first in the loaded scenes, else one on a surviving object "Speaker".
    engine::TextToSpeechVoice& takeSpeaker();
    void notImplemented(const char* what);

private:
    engine::Ref<engine::AudioSource> playingOn_;
};

// The platform id the scene's set-up published, else the world's platform.
std::string currentPlatform(engine::World& world);
// The package's speaker: the first on-device speech component of the loaded scenes, else a new one on
// a surviving object "Speaker".
engine::TextToSpeechVoice& deviceSpeaker(engine::World& world);
