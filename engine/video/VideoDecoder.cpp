/*
 * Turns one media file, address or block of memory into RGBA pictures numbered by frame, with the
 * sound handed out as float samples. Opening finds the streams and codecs and settles the frame
 * count. After that, receive() moves packets from the demuxer into the video codec, or through
 * decodeAudio() to the callback. next() and forwardTo() choose which decoded frame is current, and
 * convert() writes its pixels. A seek resets the codecs and the end flags before decoding forward.
 * VideoDecoder is a thin shell whose Impl is replaced on every open.
 */
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

constexpr const char* kCaBundle = "/etc/ssl/certs/ca-certificates.crt";

std::string averr(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// FFmpeg polls this during blocking I/O, and a nonzero result makes it give up. A null flag means
// the open cannot be cancelled.
int interrupted(void* p) {
    auto* flag = static_cast<const std::atomic<bool>*>(p);
    return flag && flag->load() ? 1 : 0;
}

// A file held in memory, read through FFmpeg's custom I/O.
struct MemoryInput {
    std::shared_ptr<const std::string> bytes;
    std::int64_t position = 0;

    static int read(void* opaque, std::uint8_t* buf, int size) {
        auto* in = static_cast<MemoryInput*>(opaque);
        const auto total = static_cast<std::int64_t>(in->bytes->size());
        // Near the end a short count is returned: with 100 bytes left, a request for 4096 gives
        // 100, and the next call reports the end.
        const std::int64_t n = std::min<std::int64_t>(size, total - in->position);
        if (n <= 0) return AVERROR_EOF;
        std::memcpy(buf, in->bytes->data() + in->position, static_cast<std::size_t>(n));
        in->position += n;
        return static_cast<int>(n);
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto* in = static_cast<MemoryInput*>(opaque);
        const auto total = static_cast<std::int64_t>(in->bytes->size());
        if (whence & AVSEEK_SIZE) return total;
        std::int64_t to = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_CUR:
            to += in->position;
            break;
        case SEEK_END:
            to += total;
            break;
        default:
            break;
        }
        if (to < 0 || to > total) return -1;
        in->position = to;
        return to;
    }
};

struct AudioTrack {
    int streamIndex = -1;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    bool enabled = false;
    AudioTrackInfo info;
};

} // namespace

// Owns the FFmpeg objects of one clip and serves a single open: close() frees the objects but
// leaves counters and flags as they are, so each open starts with a new Impl.
struct VideoDecoder::Impl {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr; // scratch for receive_frame
    AVFrame* current = nullptr; // the current picture, not yet converted while dirty
    AVFrame* pending = nullptr; // decoded past the requested frame, shown next
    AVFrame* audioFrame = nullptr;
    std::int64_t pendingIndex = -1;
    bool pendingValid = false;
    bool dirty = false;
    int videoStream = -1;
    AVRational rate{0, 1};
    AVRational timeBase{1, 1};
    std::int64_t startPts = 0;
    std::int64_t frameCount = 0;
    bool demuxEnded = false; // the demuxer is at its end
    bool decoderDrained = false;
    VideoFrame frame;
    std::vector<AudioTrack> audio;
    // Filled in step with audio, so a track number indexes both.
    std::vector<AudioTrackInfo> audioInfo;
    std::vector<float> audioScratch;
    // Points at the owning VideoDecoder's callback, so a function assigned after opening is still
    // seen.
    std::function<void(int, const float*, std::int64_t)>* onAudio = nullptr;
    std::string error;
    MemoryInput memory;
    AVIOContext* io = nullptr; // custom I/O of a file in memory

    ~Impl() { close(); }

    // Also runs after a half-finished open: the FFmpeg functions that take a pointer's address
    // accept null and clear what they free. A second call, as from the destructor, therefore finds
    // nothing left.
    void close() {
        if (sws) sws_freeContext(sws);
        sws = nullptr;
        for (auto& a : audio) {
            avcodec_free_context(&a.codec);
            swr_free(&a.swr);
        }
        audio.clear();
        avcodec_free_context(&codec);
        av_frame_free(&decoded);
        av_frame_free(&current);
        av_frame_free(&pending);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        if (fmt) avformat_close_input(&fmt);
        if (io) {
            // The custom I/O must outlive the demuxer that reads through it, and FFmpeg leaves
            // caller-supplied I/O to the caller. The buffer is taken from io because FFmpeg may
            // have replaced the one first allocated.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Gives -1 when the frame carries no usable time; callers then count on from the previous
    // frame.
    std::int64_t indexOf(const AVFrame* f) const {
        std::int64_t pts = f->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = f->pts;
        if (pts == AV_NOPTS_VALUE) return -1;
        return indexOfPts(pts);
    }
    // At 25 frames per second with a 1/1000 time base, a pts 1000 units after startPts is frame
    // 25. Rounding to the nearest absorbs inexact times: at 24 per second frame 1 lies at 41.67,
    // and a stored 41 or 42 both give 1.
    std::int64_t indexOfPts(std::int64_t pts) const {
        // Seconds from the first picture, times the rate, to the nearest frame.
        AVRational perFrame = av_inv_q(rate);
        return av_rescale_q_rnd(pts - startPts, timeBase, perFrame,
                                static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }

    bool openCodec(AVStream* st, AVCodecContext*& out, bool threads) {
        const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!dec) return false;
        out = avcodec_alloc_context3(dec);
        if (!out || avcodec_parameters_to_context(out, st->codecpar) < 0) return false;
        if (threads) out->thread_count = 0; // as many as the machine has, like the ffmpeg tool
        out->pkt_timebase = st->time_base;
        return avcodec_open2(out, dec, nullptr) >= 0;
    }

    // Frames counted from the packets' times where the container records none (webm).
    void countFrames() {
        AVStream* st = fmt->streams[videoStream];
        if (st->nb_frames > 0) {
            frameCount = st->nb_frames;
            return;
        }
        std::int64_t maxIndex = -1, packets = 0;
        while (av_read_frame(fmt, packet) >= 0) {
            if (packet->stream_index == videoStream) {
                ++packets;
                // Packets arrive in decoding order, so with reordered pictures the last packet
                // need not have the highest index; hence the maximum.
                std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                if (pts != AV_NOPTS_VALUE) maxIndex = std::max(maxIndex, indexOfPts(pts));
            }
            av_packet_unref(packet);
        }
        // Indices start at 0, so a highest index of 249 means 250 frames. With no times at all,
        // the number of video packets is used.
        frameCount = maxIndex >= 0 ? maxIndex + 1 : packets;
        // Counting has read the demuxer to its end; this goes back so that decoding starts at the
        // first picture.
        av_seek_frame(fmt, videoStream, startPts, AVSEEK_FLAG_BACKWARD);
    }

    bool open(const std::string& url, const std::atomic<bool>* cancel) {
        std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
        fmt = avformat_alloc_context();
        fmt->interrupt_callback.callback = interrupted;
        fmt->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "protocol_whitelist", "file,http,https,tcp,tls", 0);
        av_dict_set(&opts, "tls_verify", "1", 0);
        av_dict_set(&opts, "ca_file", kCaBundle, 0);
        int rc = avformat_open_input(&fmt, path.c_str(), nullptr, &opts);
        av_dict_free(&opts);
        if (rc < 0) {
            error = "cannot open '" + url + "': " + averr(rc);
            return false;
        }
        return probe(url, cancel);
    }

    bool openMemory(std::shared_ptr<const std::string> bytes, const std::string& name,
                    const std::atomic<bool>* cancel) {
        constexpr int kBuffer = 1 << 16;
        // The struct is a member because its address is given to FFmpeg below, and its shared
        // pointer keeps the bytes alive while io can read them.
        memory.bytes = std::move(bytes);
        memory.position = 0;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
        io = buffer ? avio_alloc_context(buffer, kBuffer, 0, &memory, &MemoryInput::read, nullptr,
                                         &MemoryInput::seek)
                    : nullptr;
        if (!io) {
            av_free(buffer);
            error = "no memory to read '" + name + "'";
            return false;
        }
        fmt = avformat_alloc_context();
        fmt->pb = io;
        fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        fmt->interrupt_callback.callback = interrupted;
        fmt->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
        int rc = avformat_open_input(&fmt, nullptr, nullptr, nullptr);
        if (rc < 0) {
            error = "cannot open '" + name + "': " + averr(rc);
            return false;
        }
        return probe(name, cancel);
    }

    // The second half of both ways to open. Order matters: timeBase, rate and startPts must be set
    // before countFrames(), which turns packet times into indices, and packet must be allocated
    // before it reads.
    bool probe(const std::string& url, const std::atomic<bool>* cancel) {
        int rc = 0;
        if ((rc = avformat_find_stream_info(fmt, nullptr)) < 0) {
            error = "cannot read the streams of '" + url + "': " + averr(rc);
            return false;
        }
        videoStream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoStream < 0) {
            error = "no video stream in '" + url + "'";
            return false;
        }
        AVStream* st = fmt->streams[videoStream];
        timeBase = st->time_base;
        rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) {
            error = "no frame rate in '" + url + "'";
            return false;
        }
        startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        if (!openCodec(st, codec, true)) {
            error = "no decoder for the video of '" + url + "'";
            return false;
        }
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            AVStream* s = fmt->streams[i];
            if (s->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
            AudioTrack t;
            t.streamIndex = static_cast<int>(i);
            // An audio stream that cannot be decoded is skipped and the video still opens. Track
            // numbers count only the tracks kept: if the first of two audio streams fails, the
            // second becomes track 0.
            if (!openCodec(s, t.codec, false)) {
                avcodec_free_context(&t.codec);
                continue;
            }
            t.info.channels = t.codec->ch_layout.nb_channels;
            t.info.frequency = t.codec->sample_rate;
            if (auto* lang = av_dict_get(s->metadata, "language", nullptr, 0)) t.info.language = lang->value;
            swr_alloc_set_opts2(&t.swr, &t.codec->ch_layout, AV_SAMPLE_FMT_FLT, t.codec->sample_rate,
                                &t.codec->ch_layout, t.codec->sample_fmt, t.codec->sample_rate, 0, nullptr);
            if (!t.swr || swr_init(t.swr) < 0) {
                avcodec_free_context(&t.codec);
                swr_free(&t.swr);
                continue;
            }
            audioInfo.push_back(t.info);
            audio.push_back(t);
        }
        packet = av_packet_alloc();
        decoded = av_frame_alloc();
        current = av_frame_alloc();
        pending = av_frame_alloc();
        audioFrame = av_frame_alloc();
        countFrames();
        // A cancel during countFrames() only ends its read loop as if the file were over, so the
        // flag is tested before the count is accepted.
        if (cancel && cancel->load()) {
            error = "cancelled";
            return false;
        }
        return true;
    }

    void decodeAudio(AudioTrack& t) {
        if (avcodec_send_packet(t.codec, packet) < 0) return;
        while (avcodec_receive_frame(t.codec, audioFrame) >= 0) {
            int ch = t.info.channels;
            int out = swr_get_out_samples(t.swr, audioFrame->nb_samples);
            audioScratch.resize(static_cast<std::size_t>(std::max(out, 0) * ch));
            auto* dst = reinterpret_cast<std::uint8_t*>(audioScratch.data());
            int got =
                swr_convert(t.swr, &dst, out, const_cast<const std::uint8_t**>(audioFrame->extended_data),
                            audioFrame->nb_samples);
            // The track number is the element's position in audio, so t must refer into that
            // vector and not to a copy.
            if (got > 0 && onAudio && *onAudio)
                (*onAudio)(static_cast<int>(&t - audio.data()), audioScratch.data(), got);
            av_frame_unref(audioFrame);
        }
    }

    // The next picture in presentation order into `decoded`; false at the end or on failure.
    bool receive() {
        // The codec is fed only when it asks: EAGAIN means it needs another packet. At the end of
        // the file a null packet starts draining, which releases the frames it still holds, until
        // AVERROR_EOF marks it empty.
        for (;;) {
            int rc = avcodec_receive_frame(codec, decoded);
            if (rc >= 0) return true;
            if (rc == AVERROR_EOF) {
                decoderDrained = true;
                return false;
            }
            if (rc != AVERROR(EAGAIN)) {
                error = "video decoding failed: " + averr(rc);
                return false;
            }
            if (demuxEnded) {
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            rc = av_read_frame(fmt, packet);
            if (rc < 0) {
                demuxEnded = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == videoStream) {
                avcodec_send_packet(codec, packet);
            } else {
                // Sound is decoded on the way to the next picture, so decoding forward also hands
                // out the audio of pictures passed over. Disabled tracks are skipped before any
                // decoding.
                for (auto& t : audio)
                    if (t.enabled && t.streamIndex == packet->stream_index) decodeAudio(t);
            }
            av_packet_unref(packet);
        }
    }

    // Takes the next picture (held back or freshly decoded) as current.
    bool next() {
        if (pendingValid) {
            av_frame_unref(current);
            av_frame_move_ref(current, pending);
            pendingValid = false;
            frame.index = pendingIndex;
            dirty = true;
            return true;
        }
        if (decoderDrained || !receive()) return false;
        av_frame_unref(current);
        av_frame_move_ref(current, decoded);
        std::int64_t idx = indexOf(current);
        frame.index = idx >= 0 ? idx : frame.index + 1;
        dirty = true;
        return true;
    }

    // With pictures 8, 10 and 12 after a seek to 11, 8 and 10 become current in turn, 12 goes to
    // pending and stays there, and 10 is the result. A later call starts from pending, so 12 is
    // not lost.
    bool forwardTo(std::int64_t target) {
        while (frame.index < target) {
            if (!pendingValid) {
                if (decoderDrained || !receive()) break;
                std::int64_t idx = indexOf(decoded);
                pendingIndex = idx >= 0 ? idx : frame.index + 1;
                av_frame_unref(pending);
                av_frame_move_ref(pending, decoded);
                pendingValid = true;
            }
            // A picture past the target waits; the one before stays current.
            if (pendingIndex > target && frame.index >= 0) break;
            // With nothing current yet, even a picture past the target is taken, so that there is
            // something to show.
            next();
        }
        convert();
        return frame.index >= 0;
    }

    bool seek(std::int64_t target) {
        // Turns the index back into stream time: frame 50 at 25 per second with a 1/1000 time base
        // is startPts + 2000. The backward flag asks for a key frame at or before that time.
        std::int64_t ts = startPts + av_rescale_q(target, av_inv_q(rate), timeBase);
        int rc = av_seek_frame(fmt, videoStream, ts, AVSEEK_FLAG_BACKWARD);
        if (rc < 0) rc = av_seek_frame(fmt, videoStream, startPts, AVSEEK_FLAG_BACKWARD);
        if (rc < 0) {
            error = "seek failed: " + averr(rc);
            return false;
        }
        // The codecs still hold data from the old position, which must be dropped before packets
        // from the new one arrive. Audio codecs are flushed even when their track is disabled.
        avcodec_flush_buffers(codec);
        for (auto& t : audio)
            avcodec_flush_buffers(t.codec);
        demuxEnded = decoderDrained = pendingValid = false;
        // Makes forwardTo() take pictures from the key frame on instead of comparing the target
        // with the old position.
        frame.index = -1;
        return forwardTo(target);
    }

    void convert() {
        if (!dirty || !current->data[0]) return;
        dirty = false;
        int w = current->width, h = current->height;
        sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(current->format), w, h,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        frame.width = w;
        frame.height = h;
        frame.pixels.resize(static_cast<std::size_t>(w) * h * 4);
        // Written bottom row first: start at the last row and step backwards.
        std::uint8_t* dst[1] = {frame.pixels.data() + static_cast<std::size_t>(h - 1) * w * 4};
        // For 4 by 3 pixels a row is 16 bytes: writing starts at offset 32 and steps by -16, so
        // the picture's top row ends up last in memory.
        int stride[1] = {-w * 4};
        sws_scale(sws, current->data, current->linesize, 0, h, dst, stride);
        ++frame.version;
    }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {
    impl_->onAudio = &onAudio;
}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& url, std::string& error, const std::atomic<bool>* cancel) {
    // The previous clip is released first, so a failed open leaves the decoder closed and not on
    // the old clip.
    impl_->close();
    impl_ = std::make_unique<Impl>();
    impl_->onAudio = &onAudio;
    if (!impl_->open(url, cancel)) {
        error = impl_->error;
        impl_->close();
        return false;
    }
    return true;
}

bool VideoDecoder::openMemory(std::shared_ptr<const std::string> bytes, const std::string& name,
                              std::string& error, const std::atomic<bool>* cancel) {
    impl_->close();
    impl_ = std::make_unique<Impl>();
    impl_->onAudio = &onAudio;
    if (!bytes || !impl_->openMemory(std::move(bytes), name, cancel)) {
        // The message is empty only when bytes was null, as Impl::openMemory() sets one on each
        // failure.
        error = impl_->error.empty() ? "no bytes for '" + name + "'" : impl_->error;
        impl_->close();
        return false;
    }
    return true;
}

bool VideoDecoder::isOpen() const {
    return impl_->codec != nullptr;
}
int VideoDecoder::width() const {
    return impl_->codec ? impl_->codec->width : 0;
}
int VideoDecoder::height() const {
    return impl_->codec ? impl_->codec->height : 0;
}
std::int64_t VideoDecoder::frameCount() const {
    return impl_->frameCount;
}
int VideoDecoder::frameRateNum() const {
    return impl_->rate.num;
}
int VideoDecoder::frameRateDen() const {
    return impl_->rate.den > 0 ? impl_->rate.den : 1;
}
double VideoDecoder::frameRate() const {
    return impl_->rate.num > 0 ? av_q2d(impl_->rate) : 0.0;
}
const std::vector<AudioTrackInfo>& VideoDecoder::audioTracks() const {
    return impl_->audioInfo;
}

void VideoDecoder::setAudioTrackEnabled(int track, bool on) {
    if (track >= 0 && track < static_cast<int>(impl_->audio.size()))
        impl_->audio[static_cast<std::size_t>(track)].enabled = on;
}

bool VideoDecoder::decodeTo(std::int64_t index) {
    if (!isOpen() || index < 0 || (impl_->frameCount > 0 && index >= impl_->frameCount)) return false;
    std::int64_t cur = impl_->frame.index;
    // Forward within two seconds decodes on; further or backwards goes through the key frame before.
    std::int64_t near = std::max<std::int64_t>(static_cast<std::int64_t>(2 * frameRate()), 1);
    if (cur >= 0 && index == cur) return true;
    // From frame 100 at 30 per second, 160 is decoded forward while 161 or 99 seeks.
    if (cur < 0 || index < cur || index - cur > near) {
        if (cur < 0 && index <= near && !impl_->pendingValid && !impl_->demuxEnded && index >= 0 &&
            impl_->frame.version == 0)
            return impl_->forwardTo(index); // freshly opened: at the start already
        return impl_->seek(index);
    }
    return impl_->forwardTo(index);
}

bool VideoDecoder::seekTo(std::int64_t index) {
    if (!isOpen() || index < 0) return false;
    return impl_->seek(index);
}

bool VideoDecoder::decodeNext(bool convert) {
    if (!isOpen() || !impl_->next()) return false;
    // Without conversion only the index moves on; pixels and version still belong to the last
    // converted picture.
    if (convert) impl_->convert();
    return true;
}

const VideoFrame& VideoDecoder::frame() const {
    return impl_->frame;
}
// Is -1 until a picture has been decoded, and again after a seek that found none.
std::int64_t VideoDecoder::currentIndex() const {
    return impl_->frame.index;
}
const std::string& VideoDecoder::lastError() const {
    return impl_->error;
}

} // namespace engine
