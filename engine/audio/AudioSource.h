#pragma once
// Sound playback. Positions follow the world clock: a playing source advances by the world's scaled
// frame time times its pitch at the start of every frame, so tests read exact times with or without
// an output device; the output backend only renders from those positions.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

class World;

// Samples pushed by a producer (a video's audio track) for a source to play as they come.
class AudioStream {
public:
    AudioStream(int channels, int frequency) : channels_(channels), frequency_(frequency) {}
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    void push(const float* interleaved, std::int64_t frames);
    // Drops what has not been played yet (a seek).
    void clear() { pending_.clear(); }
    // Takes up to frames sample frames for output.
    std::vector<float> take(std::int64_t frames);
    std::int64_t pendingFrames() const { return static_cast<std::int64_t>(pending_.size()) / channels_; }
    // Every sample frame pushed since the stream was made.
    std::int64_t framesWritten() const { return written_; }
    // Peak absolute value of everything pushed.
    float peak() const { return peak_; }

private:
    int channels_, frequency_;
    std::deque<float> pending_;
    std::int64_t written_ = 0;
    float peak_ = 0;
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f; // negative plays backwards
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0.0f; // 0 plays as is, 1 is placed at the object in 3D
    bool playOnAwake = true;
    int priority = 128; // 0 highest, 256 lowest: who keeps an output voice when they run out
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    ~AudioSource() override;

    void play();
    void stop();
    void pause();
    void unPause();
    // Plays a clip over whatever plays, at volume * volumeScale, until it ends; stop() ends it too.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // The clip or a one-shot plays (paused sources do not).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

    float time() const;
    void setTime(float seconds);
    std::int64_t timeSamples() const { return static_cast<std::int64_t>(position_); }
    void setTimeSamples(std::int64_t samples);

    // Feeds the source from a stream instead of its clip (null returns to the clip).
    void setStream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& stream() const { return stream_; }

    // A temporary object at position playing clip, destroyed once the clip has played.
    static SceneObject* playClipAtPoint(World& world, std::shared_ptr<AudioClip> clip,
                                        const glm::vec3& position, float volume = 1.0f);

    static void describe(TypeBuilder<AudioSource>& t);

    // For the output backend.
    struct OneShot {
        std::uint64_t id;
        std::shared_ptr<AudioClip> clip;
        float volumeScale;
        double position;
        std::int64_t startFrame;
    };
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    double position() const { return position_; }
    // Bumped whenever the position jumps (play, seek), so outputs start again from it.
    std::uint64_t positionVersion() const { return positionVersion_; }
    bool clipPlaying() const { return playing_ && !paused_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    // Called by the audio system at the start of every frame.
    void advance(Ticks delta);

    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0; // sample frames into the clip
    std::uint64_t positionVersion_ = 0;
    std::uint64_t nextOneShot_ = 0;
    std::vector<OneShot> oneShots_;
    std::shared_ptr<AudioStream> stream_;
    bool registered_ = false;
    std::int64_t heldFrame_ = -1; // started or resumed in this frame: it advances from the next one
};

// The ears of the scene: one active listener; its object places 3D sources.
class AudioListener : public Component {
public:
    // Master volume of the world's audio output.
    static float volume(World& world);
    static void setVolume(World& world, float v);
    static void describe(TypeBuilder<AudioListener>& t);
};

} // namespace engine
