#pragma once
// What the warp controller and the travel vignette read of the scenario above them: the phase timer
// that pauses during a glide, the driver's trainee position and the context's head. The scenario's
// components implement these beside their engine base.
namespace engine {
class SceneObject;
}

class PhaseTimerControl {
public:
    virtual ~PhaseTimerControl() = default;
    virtual void PauseTimer() = 0;
    virtual void ResumeTimer() = 0;
};

class PlayerPositionSource {
public:
    virtual ~PlayerPositionSource() = default;
    // The trainee's head as the scenario driver holds it; null while unset.
    virtual engine::SceneObject* GetPlayerPosition() = 0;
};

class UIParentSource {
public:
    virtual ~UIParentSource() = default;
    // The head the scenario context places its panels by; null while unset.
    virtual engine::SceneObject* GetUIParent() = 0;
};
