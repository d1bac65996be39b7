#pragma once

namespace engine {

// Audio clips (as assets), AudioSource, AudioListener, VideoPlayer and TextToSpeechVoice.
void registerMediaTypes();

} // namespace engine
