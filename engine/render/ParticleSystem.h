#pragma once
// Particles as state: emission over time and in bursts, ageing and straight-line motion along the
// emitter's forward. Deterministic: no randomness, so counts and positions are exact in tests.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

template <class T> class TypeBuilder;

class ParticleSystem : public Component {
public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        Color color{1, 1, 1, 1};
        float size = 1.0f;
    };

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor{1, 1, 1, 1};
    float rateOverTime = 10.0f; // particles per second while emitting
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    bool worldSpace = false; // particles stay where they were emitted when the emitter moves

    void play();
    // Stops emitting; the live particles run out unless cleared.
    void stop(bool clearParticles = false);
    void pause();
    void clear();
    void emit(int count);
    // Advances by t seconds at once.
    void simulate(float t);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && !paused_ && emitting_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    bool isAlive() const { return isPlaying() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    static void describe(TypeBuilder<ParticleSystem>& t);

protected:
    void onEnable() override;
    void update() override;

private:
    void advance(float dt);
    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
};

} // namespace engine
