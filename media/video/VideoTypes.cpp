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
        if (!source.exists(path)) {
            error = "missing video clip '" + path + "'";
            return nullptr;
        }
        auto clip = std::make_shared<VideoClip>();
        clip->path = path;
        if (auto file = source.filePath(path)) clip->url = file->string();
        return clip;
    });
}
