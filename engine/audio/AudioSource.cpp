/*
 * Moves sources along the world clock and buffers streamed samples. A source joins the world's
 * AudioSystem in awake and leaves it in onDestroy; in between, advance moves its position by the
 * frame's ticks, while play, stop, pause and seeks change its state. A stream, when set, takes
 * precedence over the clip. One-shots carry their own position and start frame beside the main
 * clip. Jumps of the position raise positionVersion_, which tells an output to start again from
 * the new place.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Both peak_ and written_ count everything pushed, including samples dropped below before they are
// taken.
void AudioStream::push(const float* interleaved, std::int64_t frames) {
    if (frames <= 0) return;
    std::size_t n = static_cast<std::size_t>(frames * channels_);
    for (std::size_t i = 0; i < n; ++i)
        peak_ = std::max(peak_, std::fabs(interleaved[i]));
    pending_.insert(pending_.end(), interleaved, interleaved + n);
    written_ += frames;
    // A stream nobody plays must not grow without bound: keep at most a few seconds.
    std::size_t cap = static_cast<std::size_t>(frequency_) * static_cast<std::size_t>(channels_) * 4;
    // The oldest samples go first. The cap is four seconds, 384,000 floats for 48 kHz stereo, and
    // a multiple of the channel count, so whole frames are dropped and channels stay aligned.
    if (pending_.size() > cap)
        pending_.erase(pending_.begin(),
                       pending_.begin() + static_cast<std::ptrdiff_t>(pending_.size() - cap));
}

// Returns what is there, without padding: asking for 512 frames when 100 are pending gives 100. A
// negative request gives an empty result.
std::vector<float> AudioStream::take(std::int64_t frames) {
    std::size_t n =
        std::min(pending_.size(), static_cast<std::size_t>(std::max<std::int64_t>(frames, 0) * channels_));
    std::vector<float> out(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

AudioSource::~AudioSource() = default;

void AudioSource::awake() {
    AudioSystem::of(world()).add(*this);
    registered_ = true;
}

// Runs on every enable, not just the first, so a source switched off and on again starts over.
void AudioSource::onEnable() {
    if (playOnAwake && (clip || stream_)) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    // Skips a source whose awake never ran, as it was never added.
    if (!registered_) return;
    if (auto* a = AudioSystem::find(world())) a->remove(*this);
    registered_ = false;
}

void AudioSource::play() {
    // Only a source already running is rewound, to the end when it plays backwards. A paused one
    // continues where it was, and a stopped one starts from position_, so a seek made before
    // play() counts.
    if (playing_ && !paused_) position_ = pitch < 0 && clip ? static_cast<double>(clip->samples()) : 0.0;
    playing_ = true;
    paused_ = false;
    ++positionVersion_;
    // Started from the frame's hand-over, after the clock moved: time begins with the next frame.
    heldFrame_ = world().time().frameCount();
}

// Ends the one-shots too and returns to 0, so the next play() starts at the beginning unless a
// seek comes between.
void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    oneShots_.clear();
    ++positionVersion_;
}

void AudioSource::pause() {
    // Does nothing on an idle source, so paused_ is not left set with nothing to resume. One-shots
    // alone are enough to pause.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_) return;
    // playing_ is left alone: a source paused with only one-shots resumes only those.
    paused_ = false;
    ++positionVersion_;
    heldFrame_ = world().time().frameCount();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c || c->samples() == 0) return;
    // The increasing id tells two plays of the same clip apart. The start frame keeps advance from
    // moving the one-shot in the frame it began.
    oneShots_.push_back(OneShot{++nextOneShot_, std::move(c), volumeScale, 0.0, world().time().frameCount()});
}

bool AudioSource::isPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

float AudioSource::time() const {
    if (stream_) return static_cast<float>(position_ / stream_->frequency());
    return clip && clip->frequency() > 0 ? static_cast<float>(position_ / clip->frequency()) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    if (!clip) return;
    // Works in double and rounds down to a whole frame: 0.5 s at 44100 Hz is frame 22050.
    setTimeSamples(static_cast<std::int64_t>(std::floor(static_cast<double>(seconds) * clip->frequency())));
}

void AudioSource::setTimeSamples(std::int64_t samples) {
    if (!clip) return;
    // The last frame is the furthest a seek goes, because advance treats a position equal to
    // samples() as the end. An empty clip gives 0.
    position_ = static_cast<double>(
        std::clamp<std::int64_t>(samples, 0, std::max<std::int64_t>(clip->samples() - 1, 0)));
    ++positionVersion_;
}

// Position restarts because it counts frames at the rate of whatever feeds the source. Whether the
// source is playing does not change.
void AudioSource::setStream(std::shared_ptr<AudioStream> s) {
    stream_ = std::move(s);
    position_ = 0;
    ++positionVersion_;
}

void AudioSource::advance(Ticks delta) {
    std::int64_t frame = world().time().frameCount();
    // Whole ticks times the rate, so a step of 0.02 s is a whole number of samples.
    auto frames = [delta](int frequency) { return static_cast<double>(delta) * frequency / kTicksPerSecond; };
    // Holds one-shots as well as the clip.
    if (paused_) return;
    // One-shots ignore pitch and move even when the main clip is stopped or held for this frame.
    for (auto& o : oneShots_)
        if (o.startFrame != frame) o.position += frames(o.clip->frequency());
    std::erase_if(oneShots_,
                  [](const OneShot& o) { return o.position >= static_cast<double>(o.clip->samples()); });
    if (!playing_ || heldFrame_ == frame) return;
    if (stream_) {
        // For a stream the position is only a running count; it neither ends nor loops, so the
        // source plays on until stopped, even with nothing pending.
        position_ += frames(stream_->frequency()) * pitch;
        return;
    }
    if (!clip || clip->samples() == 0) {
        stop();
        return;
    }
    position_ += frames(clip->frequency()) * pitch;
    double n = static_cast<double>(clip->samples());
    if (position_ >= n || position_ < 0) {
        if (!loop) {
            stop();
            return;
        }
        // Keeps the overshoot so loops stay in time: with 1000 frames, 1030 becomes 30. fmod keeps
        // the sign, so backwards -30 stays -30 and the next line makes it 970.
        position_ = std::fmod(position_, n);
        if (position_ < 0) position_ += n; // the output follows the wrap without starting over
    }
}

SceneObject* AudioSource::playClipAtPoint(World& world, std::shared_ptr<AudioClip> c,
                                          const glm::vec3& position, float vol) {
    if (!c) return nullptr;
    Scene* scene = world.activeScene();
    if (!scene) scene = &world.persistentScene();
    SceneObject& o = scene->createObject("One shot audio");
    o.transform().setPosition(position);
    auto& s = o.addComponent<AudioSource>();
    // With this off and the clip set only after the component is added, the explicit play() below
    // is the one start.
    s.playOnAwake = false;
    s.clip = c;
    s.volume = vol;
    s.spatialBlend = 1.0f;
    s.play();
    // The delay is the clip's length at normal pitch. The world destroys the object, so callers
    // must not keep the returned pointer beyond that.
    world.destroy(o, c->length());
    return &o;
}

// These are plain members, and advance reads clip, pitch and loop afresh each frame, so a changed
// value counts from the next advance.
void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("priority", &AudioSource::priority)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance);
    t.op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("Pause", &AudioSource::pause)
        .op("UnPause", &AudioSource::unPause);
}

// The volume belongs to the world's audio system, not to a listener component, so it can be read
// and set without one.
float AudioListener::volume(World& world) {
    return AudioSystem::of(world).listenerVolume;
}
void AudioListener::setVolume(World& world, float v) {
    AudioSystem::of(world).listenerVolume = std::clamp(v, 0.0f, 1.0f);
}
void AudioListener::describe(TypeBuilder<AudioListener>&) {}

} // namespace engine
