#pragma once
// The world clock. Time is kept in integer microsecond ticks, so 50 steps of 0.02 s are exactly 1 s;
// the float seconds handed to components are derived from the ticks.
#include <cstdint>

namespace engine {

using Ticks = std::int64_t;
constexpr Ticks kTicksPerSecond = 1'000'000;

constexpr Ticks secondsToTicks(double s) {
    double t = s * static_cast<double>(kTicksPerSecond);
    return static_cast<Ticks>(t >= 0 ? t + 0.5 : t - 0.5);
}
constexpr double ticksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

class Time {
public:
    // Scaled time since the world started.
    Ticks ticks() const { return ticks_; }
    float time() const { return static_cast<float>(ticksToSeconds(ticks_)); }
    double timeAsDouble() const { return ticksToSeconds(ticks_); }
    // Unscaled time since the world started (simulated in headless runs).
    Ticks unscaledTicks() const { return unscaledTicks_; }
    float unscaledTime() const { return static_cast<float>(ticksToSeconds(unscaledTicks_)); }
    float realtimeSinceStartup() const { return unscaledTime(); }

    // Inside fixed steps deltaTime is the fixed step, as components expect.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : static_cast<float>(ticksToSeconds(delta_)); }
    float unscaledDeltaTime() const { return static_cast<float>(ticksToSeconds(unscaledDelta_)); }
    float smoothDeltaTime() const { return smoothDelta_; }
    Ticks deltaTicks() const { return delta_; }

    float fixedDeltaTime() const { return static_cast<float>(ticksToSeconds(fixedStep_)); }
    Ticks fixedStepTicks() const { return fixedStep_; }
    Ticks fixedTicks() const { return fixedTicks_; }
    float fixedTime() const { return static_cast<float>(ticksToSeconds(fixedTicks_)); }
    bool inFixedStep() const { return inFixedStep_; }

    std::int64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    void setFixedDeltaTime(float s) {
        Ticks t = secondsToTicks(s);
        fixedStep_ = t > 0 ? t : 1;
    }
    // Longest frame the clock accepts; longer gaps (a debugger stop) are clipped.
    float maximumDeltaTime() const { return static_cast<float>(ticksToSeconds(maxDelta_)); }
    void setMaximumDeltaTime(float s) { maxDelta_ = secondsToTicks(s); }

private:
    friend class World;
    void beginFrame(Ticks unscaled) {
        if (unscaled < 0) unscaled = 0;
        if (unscaled > maxDelta_) unscaled = maxDelta_;
        ++frameCount_;
        unscaledDelta_ = unscaled;
        unscaledTicks_ += unscaled;
        delta_ = timeScale_ == 1.0f ? unscaled : secondsToTicks(ticksToSeconds(unscaled) * timeScale_);
        ticks_ += delta_;
        float d = static_cast<float>(ticksToSeconds(delta_));
        smoothDelta_ = frameCount_ == 1 ? d : smoothDelta_ + (d - smoothDelta_) * 0.2f;
    }

    Ticks ticks_ = 0;
    Ticks unscaledTicks_ = 0;
    Ticks delta_ = 0;
    Ticks unscaledDelta_ = 0;
    Ticks fixedStep_ = 20'000;
    Ticks fixedTicks_ = 0;
    Ticks maxDelta_ = 333'333;
    float smoothDelta_ = 0;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

} // namespace engine
