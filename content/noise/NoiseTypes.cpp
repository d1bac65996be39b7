/*
 * Registers the hearing trainer and the sound meter with the engine under their class names.
 */
#include "content/noise/NoiseTypes.h"

#include "content/noise/HearingProtection.h"
#include "engine/core/TypeBuilder.h"

void registerNoiseTypes() {
    engine::registerComponent<HearingProtection>("HearingProtection");
    engine::registerComponent<SoundMeter>("SoundMeter");
}
