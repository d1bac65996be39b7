/*
 * Registers four components by name, SpeechProvider ahead of MaryTTSProvider, whose own
 * description names it as its base; TextToSpeech comes last.
 */
#include "media/speech/SpeechTypes.h"

#include "engine/core/TypeBuilder.h"
#include "media/speech/GoogleTTSProvider.h"
#include "media/speech/MaryTTSProvider.h"
#include "media/speech/TextToSpeech.h"

void registerTextToSpeechTypes() {
    engine::registerComponent<SpeechProvider>("SpeechProvider");
    engine::registerComponent<GoogleTTSProvider>("GoogleTTSProvider");
    engine::registerComponent<MaryTTSProvider>("MaryTTSProvider");
    engine::registerComponent<TextToSpeech>("TextToSpeech");
}
