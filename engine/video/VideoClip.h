#pragma once
// A video clip held in a scene ({"asset": "videos/x.mp4"}): the file behind it when its source is a
// folder, else its bytes (a clip inside a bundle), which the player decodes from memory.
#include <memory>
#include <string>

namespace engine {

class DataSource;

struct VideoClip {
    std::string path; // inside the scene's folder or bundle
    std::string url;  // the file the player opens; empty when the source has no file behind the path
    std::shared_ptr<const std::string> bytes; // the clip itself when there is no file
};

// Fills clip from the source's path; false with error when the source has no such file.
bool readVideoClip(const DataSource& source, const std::string& path, VideoClip& clip, std::string& error);

} // namespace engine
