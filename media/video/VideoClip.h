#pragma once
// A video clip held in a scene, as phase and quiz records name it: the engine's clip asset.
#include "engine/video/VideoClip.h"

struct VideoClip : engine::VideoClip {};
