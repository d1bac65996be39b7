/*
 * Runs a private decoder on one worker thread and hands its pictures to playback through a bounded
 * queue. run() sleeps until there is a seek, room in the queue or a quit, decodes with the mutex
 * released, then queues the result. seek() empties the queue and raises a generation number, by
 * which run() recognises a picture begun earlier. take() frees slots and wakes the worker, and
 * recycle() returns pixel buffers for reuse. The mutex guards the changing state both threads
 * share; the decoder itself stays with the worker.
 */
#include "engine/video/VideoDecodeAhead.h"

namespace engine {

VideoDecodeAhead::VideoDecodeAhead(Opener open, std::size_t capacity, int audioTracks)
    : capacity_(std::max<std::size_t>(capacity, 2)),
      audioEnabled_(static_cast<std::size_t>(std::max(audioTracks, 0))) {
    // The thread starts in the body, after every member is initialised. Since seekRequested_
    // begins true with seekIndex_ 0, its first pass goes to frame 0.
    worker_ = std::thread([this, open = std::move(open)] { run(open); });
}

VideoDecodeAhead::~VideoDecodeAhead() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep. The join then waits for a decode in progress.
        quit_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void VideoDecodeAhead::seek(std::int64_t index) {
    {
        std::lock_guard lock(mutex_);
        seekRequested_ = true;
        seekIndex_ = std::max<std::int64_t>(index, 0);
        queue_.clear();
        // A decode already running carries the older number and is thrown away when it finishes.
        ++generation_;
    }
    wake_.notify_all();
}

VideoDecodeAhead::Take VideoDecodeAhead::take(std::int64_t index, Picture& out) {
    bool freed = false;
    Take result = Take::None;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty() || queue_.front().frame.index > index) return Take::None;
        out.audio.clear();
        // Pictures the time has passed are dropped; their audio goes on with the one taken.
        while (queue_.size() > 1 && queue_[1].frame.index <= index) {
            for (auto& chunk : queue_.front().audio)
                out.audio.push_back(std::move(chunk));
            queue_.pop_front();
        }
        Picture& front = queue_.front();
        for (auto& chunk : front.audio)
            out.audio.push_back(std::move(chunk));
        out.frame = std::move(front.frame);
        queue_.pop_front();
        // With 3, 4 and 5 queued, asking for 6 drops 3 and 4 and gives 5 as Late. Once the stream
        // has ended, 5 is the last picture there is and counts as OnTime.
        result = out.frame.index < index && !atEnd_ ? Take::Late : Take::OnTime;
        freed = true;
    }
    if (freed) wake_.notify_all();
    return result;
}

std::int64_t VideoDecodeAhead::newestQueued() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() ? -1 : queue_.back().frame.index;
}

void VideoDecodeAhead::recycle(std::vector<std::uint8_t> pixels) {
    if (pixels.capacity() == 0) return;
    std::lock_guard lock(mutex_);
    if (spare_.size() < 2) spare_.push_back(std::move(pixels));
}

void VideoDecodeAhead::setAudioTrackEnabled(int track, bool on) {
    std::lock_guard lock(mutex_);
    if (track < 0 || static_cast<std::size_t>(track) >= audioEnabled_.size()) return;
    audioEnabled_[static_cast<std::size_t>(track)] = on;
    // Only noted here, because the decoder belongs to the worker, which applies the change before
    // its next decode.
    audioChanged_ = true;
}

std::string VideoDecodeAhead::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::int64_t VideoDecodeAhead::decoded() const {
    std::lock_guard lock(mutex_);
    return decoded_;
}

// Called with the mutex held.
void VideoDecodeAhead::applyAudioTracks(VideoDecoder& decoder) {
    if (!audioChanged_) return;
    audioChanged_ = false;
    for (std::size_t i = 0; i < audioEnabled_.size(); ++i)
        decoder.setAudioTrackEnabled(static_cast<int>(i), audioEnabled_[i]);
}

void VideoDecodeAhead::run(Opener open) {
    VideoDecoder decoder;
    std::string why;
    if (!open(decoder, why)) {
        std::lock_guard lock(mutex_);
        error_ = why.empty() ? "cannot open the clip" : why;
        return;
    }
    std::vector<AudioChunk> heard;
    const std::vector<AudioTrackInfo>& tracks = decoder.audioTracks();
    decoder.onAudio = [&heard, &tracks](int track, const float* samples, std::int64_t frames) {
        const bool known = track >= 0 && static_cast<std::size_t>(track) < tracks.size();
        const std::int64_t channels = known ? tracks[static_cast<std::size_t>(track)].channels : 1;
        AudioChunk c;
        c.track = track;
        c.frames = frames;
        // The samples point into the decoder's scratch buffer, which the next chunk overwrites, so
        // they are copied. 1024 stereo frames make 2048 floats.
        c.samples.assign(samples, samples + frames * channels);
        heard.push_back(std::move(c));
    };
    for (;;) {
        std::uint64_t generation = 0;
        bool seeking = false;
        std::int64_t target = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock,
                       [this] { return quit_ || seekRequested_ || (queue_.size() < capacity_ && !atEnd_); });
            if (quit_) return;
            seeking = seekRequested_;
            if (seeking) {
                seekRequested_ = false;
                atEnd_ = false;
                target = seekIndex_;
            }
            // Read under the same lock as the seek target, so the two belong together.
            generation = generation_;
            applyAudioTracks(decoder);
        }
        heard.clear();
        const bool ok =
            seeking ? decoder.decodeTo(target) || decoder.currentIndex() >= 0 : decoder.decodeNext(true);
        // The picture is copied before the lock: the frame loop's take() must not wait for a copy.
        Picture p;
        if (ok) {
            {
                std::lock_guard lock(mutex_);
                if (!spare_.empty()) {
                    p.frame.pixels = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            const VideoFrame& f = decoder.frame();
            p.frame.width = f.width;
            p.frame.height = f.height;
            p.frame.index = f.index;
            p.frame.version = f.version;
            p.frame.pixels.assign(f.pixels.begin(), f.pixels.end());
            p.audio = std::move(heard);
        }
        std::lock_guard lock(mutex_);
        if (generation != generation_) continue; // a seek came meanwhile: this picture is stale
        if (!ok) {
            // Keeps the wait condition from asking for more until a seek clears it. A decodeNext()
            // that gives nothing ends the stream without a message; a failed seek also records
            // why.
            atEnd_ = true;
            if (seeking)
                error_ = "cannot decode frame " + std::to_string(target) + ": " + decoder.lastError();
            continue;
        }
        ++decoded_;
        queue_.push_back(std::move(p));
    }
}

} // namespace engine
