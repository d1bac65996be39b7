#pragma once
// What the platform set-up reaches in the layers above it: the screen fader it picks per platform,
// the gaze dwell the phone viewer's container listens to, and the pointers its click relay marks.
// The components up there implement these beside their engine base; scene data references them by
// their own type names as before.
#include "engine/base/CallbackList.h"
#include "engine/core/Routine.h"

#include <string>

class ScreenFade {
public:
    virtual ~ScreenFade() = default;
    virtual engine::Routine FadeOut() = 0;
    virtual engine::Routine FadeOutIn() = 0;
    virtual void FadeOutAndLoadScene(std::string sceneName) = 0;
};

class SelectionCompleteSource {
public:
    virtual ~SelectionCompleteSource() = default;
    // Raised once each time a dwell fills.
    virtual engine::CallbackList<>& SelectionComplete() = 0;
};

class PointerClickTarget {
public:
    virtual ~PointerClickTarget() = default;
    virtual void SetObjectPointerClicked() = 0;
};
