#pragma once
// The world's audio module: advances every source on the world clock at the start of a frame and
// renders through OpenAL Soft. Without a device (CI) output is silent and nothing fails.
#include "engine/core/World.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

enum class AudioOutput {
    Auto,   // the default device, except in headless worlds
    Device, // the default device, also when headless
    Silent  // no device at all
};

class AudioSystem : public WorldService {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // The world's audio system, made on first use.
    static AudioSystem& of(World& world);
    static AudioSystem* find(World& world) { return world.service<AudioSystem>(); }

    // Takes effect on the next render; the device is opened once, when something first plays.
    void setOutput(AudioOutput output);
    AudioOutput output() const { return output_; }
    // True when a device is open and sound reaches it.
    bool outputActive() const;

    float listenerVolume = 1.0f;
    // The listener used for 3D placement: the first enabled one.
    AudioListener* activeListener() const;

    const std::vector<AudioSource*>& sources() const { return sources_; }

    void onInput(World& world) override;
    void onRender(World& world) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    void add(AudioSource& s);
    void remove(AudioSource& s);

    struct Backend;
    World& world_;
    AudioOutput output_ = AudioOutput::Auto;
    std::vector<AudioSource*> sources_;
    std::unique_ptr<Backend> backend_;
    bool backendTried_ = false;
};

} // namespace engine
