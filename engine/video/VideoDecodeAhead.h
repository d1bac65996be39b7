#pragma once
// Real-time playback's decoding: a worker thread with a decoder of its own decodes the pictures
// after a start frame into a small queue, so the frame loop only picks the picture for its time. A
// seek drops what is queued and restarts the worker at the new frame. The audio the worker meets
// travels with the pictures, so it reaches the audio streams on the frame loop.
#include "engine/video/VideoDecoder.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class VideoDecodeAhead {
public:
    using Opener = std::function<bool(VideoDecoder& decoder, std::string& error)>;

    struct AudioChunk {
        int track = 0;
        std::vector<float> samples; // interleaved
        std::int64_t frames = 0;
    };
    struct Picture {
        VideoFrame frame;
        std::vector<AudioChunk> audio;
    };
    enum class Take { None, OnTime, Late };

    // Opens its decoder on the worker and starts decoding at frame 0.
    VideoDecodeAhead(Opener open, std::size_t capacity, int audioTracks);
    ~VideoDecodeAhead();
    VideoDecodeAhead(const VideoDecodeAhead&) = delete;
    VideoDecodeAhead& operator=(const VideoDecodeAhead&) = delete;

    void seek(std::int64_t index);
    // The newest queued picture not after index, with the audio of every picture passed on the way.
    // Late: the picture for index itself is not decoded yet, an earlier one is given. None: nothing
    // at or before index is queued.
    Take take(std::int64_t index, Picture& out);
    // The index of the last queued picture; -1 when none is queued.
    std::int64_t newestQueued() const;
    // A picture buffer the frame loop is done with, for the worker to fill again: the frame loop then
    // neither frees nor the worker allocates picture memory while playing.
    void recycle(std::vector<std::uint8_t> pixels);
    void setAudioTrackEnabled(int track, bool on);
    // Why the worker stopped (open or decode failure); empty while it runs.
    std::string error() const;
    // Pictures the worker decoded since it started.
    std::int64_t decoded() const;

private:
    void run(Opener open);
    void applyAudioTracks(VideoDecoder& decoder);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Picture> queue_;
    std::vector<std::vector<std::uint8_t>> spare_;
    bool quit_ = false;
    bool seekRequested_ = true;
    std::int64_t seekIndex_ = 0;
    std::uint64_t generation_ = 0;
    bool atEnd_ = false;
    std::vector<bool> audioEnabled_;
    bool audioChanged_ = true;
    std::string error_;
    std::int64_t decoded_ = 0;
    std::thread worker_;
};

} // namespace engine
