#pragma once
// A video clip held in a scene ({"asset": "videos/x.mp4"}): where the video player finds its file.
#include <string>

struct VideoClip {
    std::string path; // inside the scene's folder or bundle
    std::string url;  // the file the player opens; empty when the source has no file behind the path
};
