/*
 * Resolves a scene path to something the player can open: the location of a real file when the
 * source has one, otherwise the whole clip read into shared memory.
 */
#include "engine/video/VideoClip.h"

#include "engine/scene/DataSource.h"

namespace engine {

bool readVideoClip(const DataSource& source, const std::string& path, VideoClip& clip, std::string& error) {
    if (!source.exists(path)) {
        error = "missing video clip '" + path + "'";
        return false;
    }
    clip.path = path;
    if (auto file = source.filePath(path)) {
        clip.url = file->string();
        return true;
    }
    // Inside a bundle: the player reads the clip from memory.
    auto bytes = source.read(path);
    if (!bytes) {
        // By now clip.path is already filled in, although the call fails.
        error = "cannot read video clip '" + path + "'";
        return false;
    }
    clip.bytes = std::make_shared<const std::string>(std::move(*bytes));
    return true;
}

} // namespace engine
