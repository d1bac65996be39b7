/*
 * Makes SubtitleDisplayer known to the engine under its own name.
 */
#include "media/subtitles/SubtitleTypes.h"

#include "engine/core/TypeBuilder.h"
#include "media/subtitles/SubtitleDisplayer.h"

void registerSubtitleTypes() {
    engine::registerComponent<SubtitleDisplayer>("SubtitleDisplayer");
}
