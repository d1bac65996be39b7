#include "media/subtitles/SubtitleDisplayer.h"

#include "engine/core/TypeBuilder.h"

void SubtitleDisplayer::describe(engine::TypeBuilder<SubtitleDisplayer>& t) {
    t.base<engine::Component>();
}
