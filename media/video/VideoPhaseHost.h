#pragma once
// What the video control bar and its timeline use of the scenario driver that plays the video
// phase: its playing flag, the bounds of the phase being played (the entry after the current
// index) and its seek and play-check sequences, which the bar starts as its own. The driver
// implements this beside its engine base.
#include "engine/core/Routine.h"

class VideoPhaseHost {
public:
    virtual ~VideoPhaseHost() = default;

    virtual bool GetVideoStarted() const = 0;
    virtual void SetVideoStarted(bool started) = 0;

    // Start and end times of the phase being played, in seconds; unset flags mean none.
    struct PhaseBounds {
        bool modifyStartTime = false;
        float startAtTime = 0.0f;
        bool modifyEndTime = false;
        float endAtTime = 0.0f;
    };
    virtual PhaseBounds PlayingPhaseBounds() const = 0;

    virtual engine::Routine PlayClipAt(float timeStamp) = 0;
    virtual engine::Routine CheckVideoPlay() = 0;
};
