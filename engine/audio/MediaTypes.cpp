/*
 * Registers the audio, video and speech types in one call, in that order.
 */
#include "engine/audio/MediaTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/speech/TextToSpeechVoice.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void registerMediaTypes() {
    registerAudioTypes();
    registerVideoTypes();
    registerSpeechTypes();
}

} // namespace engine
