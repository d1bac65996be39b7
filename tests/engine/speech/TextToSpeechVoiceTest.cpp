#include "engine/speech/TextToSpeechVoice.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Rig {
    World world;
    SceneObject* object = nullptr;
    TextToSpeechVoice* voice = nullptr;
    Rig() {
        registerCoreTypes();
        registerEngineTypes();
        object = &world.createScene("Main").createObject("Narrator");
        voice = &object->addComponent<TextToSpeechVoice>();
    }
};

TEST(TextToSpeechVoice, ListsVoicesWithLanguages) {
    std::string why;
    ASSERT_TRUE(SpeechEngine::available(&why)) << why;
    auto voices = TextToSpeechVoice::voices();
    ASSERT_FALSE(voices.empty());
    bool english = std::any_of(voices.begin(), voices.end(), [](const SpeechVoiceInfo& v) {
        return std::find(v.languages.begin(), v.languages.end(), "en") != v.languages.end() ||
               std::any_of(v.languages.begin(), v.languages.end(),
                           [](auto& l) { return l.rfind("en-", 0) == 0; });
    });
    EXPECT_TRUE(english);
    EXPECT_FALSE(voices.front().name.empty());
}

TEST(TextToSpeechVoice, SpeaksIntoAClipThatItsAudioSourcePlaysToTheEnd) {
    Rig r;
    int finished = 0;
    r.voice->speakingFinished.add([&](TextToSpeechVoice&) { ++finished; });
    r.voice->speak("Put on your hard hat before entering the site.");
    EXPECT_TRUE(r.voice->isSpeaking());
    for (int i = 0; i < 500 && !r.voice->lastClip(); ++i)
        r.world.step();
    auto clip = r.voice->lastClip();
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 1.0f);
    EXPECT_EQ(clip->channels(), 1);
    float peak = 0;
    for (float s : clip->data())
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f);
    AudioSource* src = r.voice->audioSource();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->clip, clip);
    EXPECT_TRUE(src->isPlaying());
    // Plays for the clip's length on the world clock, then the voice is done.
    int frames = 0;
    while (r.voice->isSpeaking() && frames < 2000) {
        r.world.step();
        ++frames;
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(frames, static_cast<int>(std::ceil(clip->samples() * 50.0 / clip->frequency())));
}

TEST(TextToSpeechVoice, SlowerRateGivesLongerSpeech) {
    auto normal = SpeechEngine::synthesize("Evacuate the building now.", "en", 1.0f, 1.0f, 1.0f);
    auto slow = SpeechEngine::synthesize("Evacuate the building now.", "en", 0.6f, 1.0f, 1.0f);
    ASSERT_TRUE(normal.error.empty()) << normal.error;
    EXPECT_GT(slow.samples.size(), normal.samples.size() * 5 / 4);
    auto bad = SpeechEngine::synthesize("x", "no-such-voice-zz", 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(bad.error.empty());
}

TEST(TextToSpeechVoice, StopDropsSpeechInFlightWithoutFinishing) {
    Rig r;
    int finished = 0;
    r.voice->speakingFinished.add([&](TextToSpeechVoice&) { ++finished; });
    r.voice->speak("This sentence is stopped before it is heard.");
    r.voice->stop();
    EXPECT_FALSE(r.voice->isSpeaking());
    r.world.steps(20);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(r.voice->lastClip());
    EXPECT_FALSE(r.voice->audioSource()->isPlaying());
}

TEST(TextToSpeechVoice, AWorldCanHideTheDevicesVoicesFromItsComponents) {
    World quiet, other;
    SpeechDeviceSettings::of(quiet).hideVoices = true;
    EXPECT_TRUE(TextToSpeechVoice::voices(quiet).empty());
    EXPECT_FALSE(TextToSpeechVoice::voices(other).empty());
    EXPECT_FALSE(SpeechEngine::voices().empty()); // the engine itself still has them
}

TEST(TextToSpeechVoice, MarkupIsReadAsMarkupOnlyWhenAsked) {
    // Escaped markup characters are spoken as the characters; tags are not spoken at all.
    const std::string marked = "<speak>Exit &amp; <break time=\"1s\"/> wait</speak>";
    auto asMarkup = SpeechEngine::synthesize(marked, "en", 1, 1, 1, nullptr, true);
    auto asText = SpeechEngine::synthesize(marked, "en", 1, 1, 1, nullptr, false);
    auto plain = SpeechEngine::synthesize("Exit and wait", "en", 1, 1, 1, nullptr, false);
    ASSERT_TRUE(asMarkup.error.empty()) << asMarkup.error;
    ASSERT_FALSE(asMarkup.samples.empty());
    // The break adds a second of silence to the words; read as text the tags add their own words.
    const double second = asMarkup.frequency;
    EXPECT_GT(static_cast<double>(asMarkup.samples.size()), plain.samples.size() + 0.8 * second);
    EXPECT_NE(asText.samples.size(), asMarkup.samples.size());
}

} // namespace
