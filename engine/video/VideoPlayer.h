#pragma once
// Video playback over FFmpeg. Positions follow the world clock: a playing player advances by the
// world's scaled frame time times its playback speed at the start of every frame. In headless runs
// the picture for that time is decoded before the frame's update reads it, so tests are exact frame
// by frame; in windowed runs a worker decodes ahead and the frame loop only picks the picture.
// Preparation (open, probe, frame count) runs on a worker thread and completes on the frame loop.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecodeAhead.h"
#include "engine/video/VideoDecoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioSource;
class AudioStream;
template <class T> class TypeBuilder;

enum class VideoAudioOutputMode {
    None,       // audio is not decoded
    AudioSource // each track's samples stream into its target AudioSource; tracks without one are skipped
};

enum class VideoSource {
    Url,      // the file or address in url
    VideoClip // the clip asset in clip
};

enum class VideoDecodeMode {
    Auto,  // ahead in windowed runs, exact in headless ones
    Exact, // the picture for the time is decoded on the frame loop
    Ahead  // a worker decodes ahead; the frame loop picks the picture for the time
};

class VideoPlayer : public Component {
public:
    VideoSource source = VideoSource::Url;
    std::string url; // a path, "file://" path or http(s) address; changing it takes effect at prepare()
    std::shared_ptr<VideoClip> clip;
    bool playOnAwake = true;
    bool isLooping = false;
    float playbackSpeed = 1.0f;
    bool waitForFirstFrame = true; // time stands still until the first picture is there
    bool skipOnDrop = true; // when behind, jump to the frame for the time without showing those between
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::AudioSource;
    Ref<AudioSource> targetAudioSource; // track 0's target, as scene data names it
    VideoDecodeMode decodeMode = VideoDecodeMode::Auto;

    ~VideoPlayer() override;

    void prepare();
    bool isPrepared() const { return decoder_ != nullptr; }
    void play();
    void pause();
    // Stops and goes back to the start; stays prepared. The picture stays until the next is shown.
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return !playing_ && isPrepared() && timeTicks_ > 0; }

    double time() const { return ticksToSeconds(timeTicks_); }
    // Exact: the picture of the frame for that time is decoded before this returns (decoding ahead,
    // the worker starts there and the picture shows once decoded).
    void setTime(double seconds);
    // The frame number of the current picture; -1 before there is one.
    std::int64_t frame() const;
    void setFrame(std::int64_t index);
    std::int64_t frameCount() const { return frameCount_; }
    double frameRate() const { return rateDen_ > 0 ? static_cast<double>(rateNum_) / rateDen_ : 0.0; }
    double length() const;
    int width() const;
    int height() const;

    std::uint16_t audioTrackCount() const;
    void setDirectAudioMute(std::uint16_t track, bool mute);
    bool getDirectAudioMute(std::uint16_t track) const;
    void setTargetAudioSource(std::uint16_t track, AudioSource* source);
    AudioSource* getTargetAudioSource(std::uint16_t track) const;

    // The current picture (RGBA8, row 0 at the bottom); empty before the first frame.
    const VideoFrame& picture() const;
    // Whether a worker decodes ahead for this player (prepared in that mode).
    bool decodesAhead() const { return ahead_ != nullptr; }
    // Frames at which the picture for the time was not decoded yet, so an earlier one stayed.
    std::int64_t latePictures() const { return late_; }

    CallbackList<VideoPlayer&> prepareCompleted;
    CallbackList<VideoPlayer&> started;
    CallbackList<VideoPlayer&> loopPointReached;
    CallbackList<VideoPlayer&> seekCompleted;
    CallbackList<VideoPlayer&, const std::string&> errorReceived;
    CallbackList<VideoPlayer&, std::int64_t> frameReady;

    static void describe(TypeBuilder<VideoPlayer>& t);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class VideoSystem;
    void frameStart(Ticks delta); // called by the video system at the start of every frame
    void prepared(std::shared_ptr<VideoDecoder> decoder);
    void failed(const std::string& message);
    void joinWorker();
    void unprepare();
    void showFrameForTime();
    void showAheadPicture(std::int64_t target);
    void startAhead();
    void restartAhead();
    bool wantsAhead() const;
    std::string sourceKey() const;
    void wireAudio();
    std::int64_t frameForTicks(Ticks t) const;
    Ticks lengthTicks() const;

    std::shared_ptr<VideoDecoder> decoder_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::uint64_t prepareGeneration_ = 0;
    bool preparing_ = false;
    bool playing_ = false;
    bool playRequested_ = false; // play() before preparation finished
    bool seekPending_ = false;
    Ticks timeTicks_ = 0;
    std::int64_t frameCount_ = 0;
    int rateNum_ = 0, rateDen_ = 1;
    std::int64_t shownFrame_ = -1;
    std::string preparedUrl_;
    struct Track {
        bool mute = false;
        Ref<AudioSource> target;
        std::shared_ptr<AudioStream> stream;
    };
    std::vector<Track> tracks_;
    bool registered_ = false;
    std::int64_t heldFrame_ = -1; // started in this frame: time moves from the next one
    bool stopped_ = false;        // stopped: the old picture shows until one for the time is asked for
    std::unique_ptr<VideoDecodeAhead> ahead_;
    VideoFrame aheadPicture_;
    std::uint64_t aheadVersion_ = 0;
    std::int64_t aheadStart_ = 0; // the frame the worker was last started at
    std::int64_t late_ = 0;
};

// Registers VideoPlayer.
void registerVideoTypes();

} // namespace engine
