#pragma once
// On-device speech over espeak-ng. Synthesis runs on a worker thread into an AudioClip, which the
// AudioSource on the same object plays once it reaches the frame loop.
#include "engine/audio/AudioClip.h"
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioSource;
class World;
template <class T> class TypeBuilder;

struct SpeechVoiceInfo {
    std::string name;
    std::string identifier;             // the name espeak-ng selects it by ("gmw/en")
    std::vector<std::string> languages; // e.g. "en-gb", "en"
    int gender = 0;                     // 0 none, 1 male, 2 female
};

// Per world: a test hides the device's voices to stand for a device that has none; synthesis itself
// is not affected.
struct SpeechDeviceSettings {
    bool hideVoices = false;
    static SpeechDeviceSettings& of(World& world);
};

// The process-wide speech engine: espeak-ng keeps global state, so every use goes through one lock.
class SpeechEngine {
public:
    struct Result {
        std::vector<std::int16_t> samples; // mono
        int frequency = 0;
        std::string error;
    };
    // False (with the reason) when espeak-ng cannot start.
    static bool available(std::string* why = nullptr);
    static std::vector<SpeechVoiceInfo> voices();
    // rate and pitch are multipliers of the voice's normal ones; volume 0..1. cancel, when set,
    // stops synthesis early. With markup the text is speech markup (its own &, < and > escaped).
    // Any thread.
    static Result synthesize(const std::string& text, const std::string& voice, float rate, float pitch,
                             float volume, const std::atomic<bool>* cancel = nullptr, bool markup = false);
};

class TextToSpeechVoice : public Component {
public:
    std::string voiceName = "en"; // a voice name, identifier or language
    float rate = 1.0f;
    float pitch = 1.0f;
    float volume = 1.0f;

    ~TextToSpeechVoice() override;

    void speak(const std::string& text);
    void speak(const std::string& text, float rate, float pitch, float volume, bool markup = false);
    // Drops synthesis in flight and silences the voice; no finished event.
    void stop();
    // From speak() until the speech has played or stop().
    bool isSpeaking() const { return speaking_; }
    // The clip of the last speech that was synthesised.
    const std::shared_ptr<AudioClip>& lastClip() const { return lastClip_; }
    AudioSource* audioSource() const;

    static std::vector<SpeechVoiceInfo> voices() { return SpeechEngine::voices(); }
    // The voices this world's device offers: none while SpeechDeviceSettings hides them.
    static std::vector<SpeechVoiceInfo> voices(World& world);

    CallbackList<TextToSpeechVoice&> speakingFinished;
    CallbackList<TextToSpeechVoice&, const std::string&> errorReceived;

    static void describe(TypeBuilder<TextToSpeechVoice>& t);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void joinWorker();
    void finish();

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::uint64_t generation_ = 0;
    bool speaking_ = false;
    bool clipPlaying_ = false;
    std::shared_ptr<AudioClip> lastClip_;
};

// Registers TextToSpeechVoice.
void registerSpeechTypes();

} // namespace engine
