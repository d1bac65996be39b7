/*
 * Runs an emitter from three flags (playing, paused, emitting) and a list of live particles. Each
 * update picks a clock and passes its delta to advance, which ages and moves the particles, drops
 * the expired ones and then emits new ones. Particles left after a stop keep moving until their
 * lifetime ends.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::onEnable() {
    if (playOnAwake && !playing_) play();
}

void ParticleSystem::play() {
    // Resuming keeps the clock and the emission debt, while a start from the stopped state resets
    // both.
    if (paused_ && playing_) {
        paused_ = false;
        return;
    }
    paused_ = false;
    if (!playing_) {
        time_ = 0.0f;
        emitDebt_ = 0.0f;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::pause() {
    // A stopped emitter that still has live particles can be paused too, which freezes them.
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    const Transform& t = transform();
    glm::vec3 origin = worldSpace ? t.position() : glm::vec3(0.0f);
    glm::vec3 dir = worldSpace ? t.forward() : glm::vec3(0, 0, 1);
    // A full list ends the burst early, and a count of zero or less adds nothing.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.lifetime = startLifetime;
        p.color = startColor;
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::advance(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Ageing and removal come before emission, so new particles end this step with age zero and
    // expired ones have freed their room under maxParticles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_ || !emitting_) return;
    float remaining = dt;
    // A one-shot emitter with duration 5, at time 4.75 and with dt 0.5, emits for the last 0.25
    // seconds only.
    if (!loop) remaining = std::min(dt, std::max(0.0f, duration - time_));
    time_ += dt;
    emitDebt_ += rateOverTime * remaining;
    // Fractions carry over: at rate 10, a step of 0.25 adds 2.5, so the first step emits 2 and
    // keeps 0.5, and the next emits 3.
    int n = static_cast<int>(std::floor(emitDebt_));
    if (n > 0) {
        emitDebt_ -= static_cast<float>(n);
        emit(n);
    }
    // Subtracting whole durations keeps the overshoot in the new cycle. A duration of zero must
    // not enter the loop, which would never end.
    if (loop && duration > 0) {
        while (time_ >= duration)
            time_ -= duration;
    } else if (time_ >= duration) {
        emitting_ = false;
        playing_ = false;
    }
}

void ParticleSystem::simulate(float t) {
    // Only update checks for a pause, so this moves a paused system as well.
    if (t > 0) advance(t);
}

void ParticleSystem::update() {
    if (paused_ || (!playing_ && particles_.empty())) return;
    const Time& clock = world().time();
    advance(useUnscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime());
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.base<Component>();
    t.field("duration", &ParticleSystem::duration);
    t.field("loop", &ParticleSystem::loop);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("rateOverTime", &ParticleSystem::rateOverTime);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    t.field("worldSpace", &ParticleSystem::worldSpace);
    t.op("Play", &ParticleSystem::play);
    t.op0("Stop", [](ParticleSystem& p) { p.stop(); });
    t.op("Pause", &ParticleSystem::pause);
    t.op("Clear", &ParticleSystem::clear);
    t.op("Emit", &ParticleSystem::emit);
}

} // namespace engine
