#pragma once
// Decoding of one video file or address over FFmpeg: probe, frame count, exact seeks (back to the key
// frame before, then forward to the requested frame) and RGBA pictures; the audio tracks it meets on
// the way are handed out as float samples. One thread at a time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: RGBA8 with row 0 at the bottom, as textures keep theirs.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::int64_t index = -1;   // frame number in the stream
    std::uint64_t version = 0; // bumped on every new picture
};

struct AudioTrackInfo {
    int channels = 0;
    int frequency = 0;
    std::string language;
};

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // A path, "file://" path, or http(s) address (TLS verified against the system certificates).
    // Counts frames by demuxing when the container records no count. cancel, when set, aborts I/O.
    bool open(const std::string& url, std::string& error, const std::atomic<bool>* cancel = nullptr);
    // The same from a file held in memory; name stands for it in messages.
    bool openMemory(std::shared_ptr<const std::string> bytes, const std::string& name, std::string& error,
                    const std::atomic<bool>* cancel = nullptr);
    bool isOpen() const;

    int width() const;
    int height() const;
    std::int64_t frameCount() const;
    // Frames per second as a fraction (num / den); 0/1 when unknown.
    int frameRateNum() const;
    int frameRateDen() const;
    double frameRate() const;
    const std::vector<AudioTrackInfo>& audioTracks() const;

    // Audio of enabled tracks is decoded as the demuxer meets it: (track, interleaved samples, frames).
    std::function<void(int, const float*, std::int64_t)> onAudio;
    void setAudioTrackEnabled(int track, bool on);

    // Makes the frame with this index (or the last one before it) the current picture. Goes back
    // or far ahead through a seek, otherwise decodes forward; only the final picture is converted.
    // False when the index lies outside the stream or decoding failed.
    bool decodeTo(std::int64_t index);
    // Always through a seek to the key frame before.
    bool seekTo(std::int64_t index);
    // The next frame in the stream; false at the end.
    bool decodeNext(bool convert = true);
    const VideoFrame& frame() const;
    std::int64_t currentIndex() const;
    const std::string& lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
