/*
 * Holds what the voice providers share: finding the platform id and the device speaker, and
 * playing or stopping a clip. PlayClip remembers the output it started, and Silence stops that one
 * output, so a provider does not touch sound it did not start itself.
 */
#include "media/speech/SpeechProvider.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/speech/TextToSpeechVoice.h"
#include "platform/PlatformId.h"

std::string currentPlatform(engine::World& world) {
    const std::string& published = platformId(world);
    return published.empty() ? world.platform() : published;
}

engine::TextToSpeechVoice& deviceSpeaker(engine::World& world) {
    // Creating a speaker is the last resort, so repeated calls find the existing component instead
    // of adding more.
    if (auto* found = world.findFirst<engine::TextToSpeechVoice>(true)) return *found;
    engine::SceneObject& object = world.persistentScene().createObject("Speaker");
    return object.addComponent<engine::TextToSpeechVoice>();
}

engine::TextToSpeechVoice& SpeechProvider::takeSpeaker() {
    // The search runs just while no speaker is set; one assigned beforehand is kept.
    if (!speaker) speaker = &deviceSpeaker(world());
    return *speaker;
}

engine::Routine SpeechProvider::Generate(SpeechRequest request) {
    (void)request;
    co_await engine::nextFrame();
}

void SpeechProvider::notImplemented(const char* what) {
    world().log().error(std::string(what) + ": not implemented");
}

void SpeechProvider::Load() {
    notImplemented("Load");
}

void SpeechProvider::Speak(const std::string&) {
    notImplemented("Speak");
}

void SpeechProvider::SpeakNative(const std::string&) {
    notImplemented("SpeakNative");
}

void SpeechProvider::PlayClip(std::shared_ptr<engine::AudioClip> clip, const SpeechRequest& request) {
    engine::AudioSource* output = request.audio.get();
    // Leaves playingOn_ alone, so after a call without a clip Silence can still stop the earlier
    // one.
    if (!output || !clip) return;
    output->clip = std::move(clip);
    output->play();
    playingOn_ = output;
}

void SpeechProvider::Silence() {
    if (engine::AudioSource* output = playingOn_.get()) output->stop();
    // Forgetting the output makes a second Silence do nothing, even if something else plays there
    // by then.
    playingOn_.reset();
}

void SpeechProvider::describe(engine::TypeBuilder<SpeechProvider>& t) {
    t.base<engine::Component>();
    t.field("speaker", &SpeechProvider::speaker);
    t.op("Silence", &SpeechProvider::Silence);
}
