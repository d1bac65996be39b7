/*
 * Makes the video control components known to the engine by name and gives it a loader that turns
 * a path into a shared VideoClip.
 */
#include "media/video/VideoTypes.h"

#include "engine/core/TypeBuilder.h"
#include "engine/scene/Assets.h"
#include "media/video/VideoClip.h"
#include "media/video/VideoModuleControls.h"
#include "media/video/VideoModuleTimeline.h"

#include <memory>

void registerVideoTypes() {
    engine::registerComponent<VideoModuleControls>("VideoModuleControls");
    engine::registerComponent<VideoModuleTimeline>("VideoModuleTimeline");
    engine::registerAssetLoader<VideoClip>([](engine::World&, const engine::DataSource& source,
                                              const std::string& path,
                                              std::string& error) -> std::shared_ptr<void> {
        auto clip = std::make_shared<VideoClip>();
        // A failed read drops the partly filled clip; error is handed on so the reader can give
        // its reason.
        if (!engine::readVideoClip(source, path, *clip, error)) return nullptr;
        return clip;
    });
}
