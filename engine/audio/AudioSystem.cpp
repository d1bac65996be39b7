/*
 * Plays the world's audio sources through OpenAL while the world clock stays in charge of where
 * each one is. At the start of a frame onInput advances the registered sources, whether or not a
 * device is open. onRender then opens the device if something plays, places the listener, and
 * brings a streaming voice and one AL source per one-shot into line with each source's state.
 * Voices and shots are marked unseen before that pass, marked seen as they are rendered, and
 * released if still unmarked afterwards.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

namespace engine {

namespace {
// Six chunks of 0.05 s hold 0.3 s, more than the 0.2 s lead at pitch 1, so a voice can refill
// before it runs dry.
constexpr int kBuffersPerVoice = 6;
constexpr double kChunkSeconds = 0.05;
constexpr double kLeadSeconds = 0.2;  // how far ahead of the world-clock position audio is queued
constexpr double kDriftSeconds = 0.1; // farther apart than this, the output starts again from the position

// The engine is left-handed (+Z forward), OpenAL right-handed.
void toAl(const glm::vec3& v, ALfloat* out) {
    // Negating z switches handedness: (1, 2, 3) becomes (1, 2, -3). Positions and directions both
    // go through here, and out needs room for three floats.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}
} // namespace

// Device and context are either both open or both null once open() returns; the destructor relies
// on this and tests the context alone.
struct AudioSystem::Backend {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    struct Voice {
        ALuint source = 0;
        // Each buffer of a voice is either in free or in queued, so release() can delete them all
        // after merging the two.
        std::vector<ALuint> free;
        std::deque<std::pair<ALuint, std::int64_t>> queued; // buffer, sample frames in it
        // Unwrapped means the count runs on past the clip's end when looping: in a 1000-frame
        // clip, frame 0 of the second pass is 1000.
        std::int64_t queuedStart = 0; // clip frame (unwrapped) of the first queued sample
        std::int64_t queuedEnd = 0;
        // The position version last followed. The ~0 start stands for none, so the first playing
        // render begins at the source's own position.
        std::uint64_t version = ~0ull;
        const void* input = nullptr; // the clip or stream being played
        bool seen = false;
    };
    std::unordered_map<const AudioSource*, Voice> voices;
    struct Shot {
        ALuint source = 0, buffer = 0;
        bool seen = false;
    };
    // Keyed by source and one-shot id together, so equal ids on two sources stay apart.
    std::map<std::pair<const AudioSource*, std::uint64_t>, Shot> shots;

    ~Backend() {
        if (!context) return;
        // AL calls act on the current context, so it must be current before voices and shots are
        // deleted, then detached before it is destroyed, and the device is closed last.
        alcMakeContextCurrent(context);
        for (auto& [s, v] : voices)
            release(v);
        for (auto& [k, sh] : shots)
            releaseShot(sh);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    bool open(std::string& why) {
        device = alcOpenDevice(nullptr);
        if (!device) {
            why = "no audio device";
            return false;
        }
        context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            why = "the audio device gave no context";
            if (context) alcDestroyContext(context);
            alcCloseDevice(device);
            context = nullptr;
            device = nullptr;
            return false;
        }
        // With the default rolloff of 1, a source with minDistance 2 heard from 8 units away gets
        // a gain of 2/8 = 0.25. Beyond maxDistance the gain falls no further.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return true;
    }

    // Stops and detaches first, because OpenAL refuses to delete a buffer that is still attached
    // to a source. The voice must not be used again afterwards.
    static void release(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        for (auto& [b, n] : v.queued)
            v.free.push_back(b);
        alDeleteBuffers(static_cast<ALsizei>(v.free.size()), v.free.data());
    }
    static void releaseShot(Shot& s) {
        alSourceStop(s.source);
        alDeleteSources(1, &s.source);
        alDeleteBuffers(1, &s.buffer);
    }

    Voice& voiceFor(const AudioSource& s) {
        auto [it, fresh] = voices.try_emplace(&s);
        Voice& v = it->second;
        if (fresh) {
            alGenSources(1, &v.source);
            v.free.resize(kBuffersPerVoice);
            alGenBuffers(kBuffersPerVoice, v.free.data());
        }
        return v;
    }

    // Empties the queue and makes from the next clip frame to be queued. Stopping comes first,
    // since the queue cannot be detached from a playing source.
    static void flush(Voice& v, std::int64_t from) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        for (auto& [b, n] : v.queued)
            v.free.push_back(b);
        v.queued.clear();
        v.queuedStart = v.queuedEnd = from;
    }

    // 16-bit samples, mono or stereo (more channels are folded into two).
    static void upload(ALuint buffer, const float* data, std::int64_t frames, int channels, int frequency) {
        int outCh = channels == 1 ? 1 : 2;
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames * outCh));
        for (std::int64_t f = 0; f < frames; ++f)
            for (int c = 0; c < outCh; ++c) {
                float x = data[f * channels + (channels <= 2 ? c : c % channels)];
                // Clamping comes before the cast because a sample of 1.5 would scale to about
                // 49150, outside 16 bits; clamped, it becomes 32767.
                pcm[static_cast<std::size_t>(f * outCh + c)] =
                    static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
            }
        alBufferData(buffer, outCh == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), frequency);
    }

    void place(ALuint source, const AudioSource& s, float gain) {
        alSourcef(source, AL_GAIN, gain);
        alSourcef(source, AL_REFERENCE_DISTANCE, s.minDistance);
        alSourcef(source, AL_MAX_DISTANCE, s.maxDistance);
        ALfloat p[3] = {0, 0, 0};
        // The blend acts as a switch: 0.49 pins the sound to the listener at a relative position
        // of zero, 0.5 places it in the world.
        bool spatial = s.spatialBlend >= 0.5f;
        if (spatial) toAl(s.transform().position(), p);
        alSourcei(source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        alSourcefv(source, AL_POSITION, p);
    }

    void renderClip(const AudioSource& s, float gain) {
        Voice& v = voiceFor(s);
        // Marked even when nothing is playing, so a stopped or paused source keeps its voice and
        // buffers for the next start.
        v.seen = true;
        const void* input = s.stream() ? static_cast<const void*>(s.stream().get()) : s.clip.get();
        if (!s.clipPlaying() || !input || s.pitch <= 0) {
            if (!v.queued.empty()) flush(v, 0);
            if (s.isPaused()) alSourcePause(v.source);
            // Forgetting the version makes the next playing render start over from the source's
            // position.
            v.version = ~0ull;
            return;
        }
        place(v.source, s, gain);
        alSourcef(v.source, AL_PITCH, std::clamp(s.pitch, 0.01f, 3.0f));
        if (v.version != s.positionVersion() || v.input != input) {
            flush(v, static_cast<std::int64_t>(s.position()));
            v.version = s.positionVersion();
            v.input = input;
        }
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // Returns finished buffers to the free list and moves queuedStart past their frames, which
        // keeps it matched to the head of the AL queue.
        for (; processed > 0 && !v.queued.empty(); --processed) {
            ALuint b = v.queued.front().first;
            alSourceUnqueueBuffers(v.source, 1, &b);
            v.queuedStart += v.queued.front().second;
            v.queued.pop_front();
            v.free.push_back(b);
        }
        ALint offset = 0;
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
        // AL counts the offset from the head of the queue, so this must follow the unqueueing:
        // queuedStart 4800 with offset 300 means clip frame 5100.
        std::int64_t played = v.queuedStart + offset;

        if (auto& stream = s.stream()) {
            // A stream has no position to compare with, so whatever is pending is queued as long
            // as buffers are free.
            while (!v.free.empty() && stream->pendingFrames() > 0) {
                auto chunk = stream->take(static_cast<std::int64_t>(kChunkSeconds * stream->frequency()));
                std::int64_t frames = static_cast<std::int64_t>(chunk.size()) / stream->channels();
                queue(v, chunk.data(), frames, stream->channels(), stream->frequency());
            }
        } else {
            const AudioClip& c = *s.clip;
            std::int64_t n = c.samples();
            std::int64_t rate = c.frequency();
            // Where the output is against the world clock, on the loop's circle when looping.
            double drift = static_cast<double>(s.loop ? played % n : played) - s.position();
            // Takes the short way round the loop: in a 48000-frame clip, output at 100 and
            // position 47900 differ by -47800, which becomes 200.
            if (s.loop && std::fabs(drift) > n / 2.0) drift -= std::copysign(static_cast<double>(n), drift);
            // At 48000 Hz this tolerates 4800 frames either way, so small timing differences do
            // not cause audible restarts.
            if (std::fabs(drift) > kDriftSeconds * rate) {
                flush(v, static_cast<std::int64_t>(s.position()));
                played = v.queuedStart;
            }
            // Scaled by pitch because faster playback uses up more clip frames per second. At
            // 48000 Hz and pitch 1 the lead is 9601 frames, which takes five chunks of 2400.
            std::int64_t lead = static_cast<std::int64_t>(kLeadSeconds * rate * s.pitch) + 1;
            std::int64_t chunk = static_cast<std::int64_t>(kChunkSeconds * rate);
            while (!v.free.empty() && v.queuedEnd - played < lead) {
                std::int64_t at = s.loop ? v.queuedEnd % n : v.queuedEnd;
                if (at >= n) break;
                // A chunk is cut at the clip's end so that no buffer crosses the loop seam: 5000
                // frames go out as 2400, 2400 and 200, then from 0 again.
                std::int64_t frames = std::min(chunk, n - at);
                queue(v, c.data().data() + at * c.channels(), frames, c.channels(), c.frequency());
            }
        }
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Covers the first start, a restart after flush(), resuming from pause, and a queue that
        // ran dry.
        if (state != AL_PLAYING && !v.queued.empty()) alSourcePlay(v.source);
    }

    // The caller must make sure a buffer is free. With no frames to queue, the buffer stays free.
    static void queue(Voice& v, const float* data, std::int64_t frames, int channels, int frequency) {
        if (frames <= 0) return;
        ALuint b = v.free.back();
        v.free.pop_back();
        upload(b, data, frames, channels, frequency);
        alSourceQueueBuffers(v.source, 1, &b);
        v.queued.emplace_back(b, frames);
        v.queuedEnd += frames;
    }

    void renderShots(const AudioSource& s, float gain) {
        for (auto& o : s.oneShots()) {
            auto [it, fresh] = shots.try_emplace({&s, o.id});
            Shot& sh = it->second;
            sh.seen = true;
            // The whole clip goes into one buffer when the shot is first met; later renders only
            // adjust placement, gain and pause.
            if (fresh) {
                alGenSources(1, &sh.source);
                alGenBuffers(1, &sh.buffer);
                upload(sh.buffer, o.clip->data().data(), o.clip->samples(), o.clip->channels(),
                       o.clip->frequency());
                alSourcei(sh.source, AL_BUFFER, static_cast<ALint>(sh.buffer));
                alSourcePlay(sh.source);
            }
            place(sh.source, s, gain * o.volumeScale);
            ALint state = 0;
            alGetSourcei(sh.source, AL_SOURCE_STATE, &state);
            if (s.isPaused() && state == AL_PLAYING) alSourcePause(sh.source);
            // Resumes only from AL_PAUSED, so a shot that has already played out is not started
            // again.
            if (!s.isPaused() && state == AL_PAUSED) alSourcePlay(sh.source);
        }
    }
};

AudioSystem::AudioSystem(World& world) : world_(world) {}
// Defined here because deleting the backend needs its complete type.
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::of(World& world) {
    if (auto* a = world.service<AudioSystem>()) return *a;
    return world.setService(std::make_unique<AudioSystem>(world));
}

void AudioSystem::setOutput(AudioOutput output) {
    output_ = output;
    // Closes the device at once, along with its voices and shots. Clearing backendTried_ below
    // allows a new attempt after a failed one.
    if (output == AudioOutput::Silent) backend_.reset();
    backendTried_ = false;
}

bool AudioSystem::outputActive() const {
    return backend_ != nullptr;
}

AudioListener* AudioSystem::activeListener() const {
    for (auto* l : world_.findAll<AudioListener>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioSystem::add(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) {
    // The voice and shots of a removed source are left to the next onRender, which finds them
    // unseen and releases them.
    std::erase(sources_, &s);
}

void AudioSystem::onInput(World& world) {
    Ticks delta = world.time().deltaTicks();
    // Index loop: nothing here adds sources, but a copy keeps it safe against removal.
    auto list = sources_;
    for (auto* s : list)
        s->advance(delta);
}

void AudioSystem::onRender(World& world) {
    if (!backend_ && !backendTried_ && output_ != AudioOutput::Silent) {
        bool anything = std::any_of(sources_.begin(), sources_.end(), [](auto* s) { return s->isPlaying(); });
        // Returns before backendTried_ is set, so the question is asked again each frame until
        // something plays.
        if (!anything) return;
        backendTried_ = true;
        std::string why;
        if (output_ == AudioOutput::Auto && world.headless()) {
            why = "headless run";
        } else {
            auto b = std::make_unique<Backend>();
            if (b->open(why)) backend_ = std::move(b);
        }
        if (!backend_) world.log().info("Audio output is silent: " + why);
    }
    if (!backend_) return;
    // The current context is shared by the whole process, and destroying another world's backend
    // leaves none current.
    alcMakeContextCurrent(backend_->context);
    if (auto* l = activeListener()) {
        // OpenAL takes the orientation as six floats, forward first and then up.
        ALfloat p[3], o[6];
        toAl(l->transform().position(), p);
        toAl(l->transform().forward(), o);
        toAl(l->transform().up(), o + 3);
        alListenerfv(AL_POSITION, p);
        alListenerfv(AL_ORIENTATION, o);
    }
    for (auto& [k, v] : backend_->voices)
        v.seen = false;
    for (auto& [k, v] : backend_->shots)
        v.seen = false;
    for (auto* s : sources_) {
        if (!s->isActiveAndEnabled() && !s->isPlaying()) continue;
        // Only the source's volume is clamped: 1.5 with a listenerVolume of 0.5 gives 0.5. A muted
        // source keeps playing at zero gain, so unmuting picks up in place.
        float gain = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f) * listenerVolume;
        backend_->renderClip(*s, gain);
        backend_->renderShots(*s, gain);
    }
    // Sources gone or one-shots ended on the world clock stop sounding.
    for (auto it = backend_->voices.begin(); it != backend_->voices.end();)
        if (it->second.seen) {
            ++it;
        } else {
            // Erasing the map entry frees no AL objects, so they have to be released first.
            Backend::release(it->second);
            it = backend_->voices.erase(it);
        }
    for (auto it = backend_->shots.begin(); it != backend_->shots.end();)
        if (it->second.seen) {
            ++it;
        } else {
            Backend::releaseShot(it->second);
            it = backend_->shots.erase(it);
        }
}

} // namespace engine
