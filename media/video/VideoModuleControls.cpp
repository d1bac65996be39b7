#include "media/video/VideoModuleControls.h"

#include "engine/core/TypeBuilder.h"

void VideoModuleControls::describe(engine::TypeBuilder<VideoModuleControls>& t) {
    t.base<engine::Component>();
}
