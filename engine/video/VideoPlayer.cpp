/*
 * Plays a video for one component by turning world time into a frame number and showing that
 * frame's picture. Preparation opens the source on a thread and posts the result to the main
 * queue, where prepared() takes over the decoder, wires the audio and starts a requested play.
 * From then on VideoSystem calls frameStart() once per frame, which moves timeTicks_ and lets
 * showFrameForTime() bring picture and sound to it. That goes either through decoder_ directly or
 * through ahead_, a worker with a decoder of its own. The rest of the state hangs on timeTicks_,
 * so code that jumps in time sets it first and only then restarts the worker or asks for a
 * picture.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/video/VideoDecodeAhead.h"

#include <algorithm>

namespace engine {

// The table is built on the first call and kept. A value added to the enum needs a row here too,
// or it has no name.
template <> struct EnumTraits<VideoSource> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, VideoSource>>& names() {
        static const std::vector<std::pair<const char*, VideoSource>> n = {
            {"Url", VideoSource::Url}, {"VideoClip", VideoSource::VideoClip}};
        return n;
    }
};

template <> struct EnumTraits<VideoDecodeMode> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, VideoDecodeMode>>& names() {
        static const std::vector<std::pair<const char*, VideoDecodeMode>> n = {
            {"Auto", VideoDecodeMode::Auto},
            {"Exact", VideoDecodeMode::Exact},
            {"Ahead", VideoDecodeMode::Ahead}};
        return n;
    }
};

template <> struct EnumTraits<VideoAudioOutputMode> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, VideoAudioOutputMode>>& names() {
        static const std::vector<std::pair<const char*, VideoAudioOutputMode>> n = {
            {"None", VideoAudioOutputMode::None}, {"AudioSource", VideoAudioOutputMode::AudioSource}};
        return n;
    }
};

// Advances and decodes every player at the start of the frame, before any update reads them.
class VideoSystem : public WorldService {
public:
    // Gives the world's video system, making it on first use.
    static VideoSystem& of(World& w) {
        if (auto* v = w.service<VideoSystem>()) return *v;
        // Player events run inside this service's hook, where making a service would disturb the
        // world's service loop: the audio system a callback may need exists beforehand.
        AudioSystem::of(w);
        return w.setService(std::make_unique<VideoSystem>());
    }
    // Walks a copy of the list, because callbacks raised in frameStart() may create or destroy
    // players. A player removed by an earlier callback is no longer in the live list and is
    // skipped before its pointer is used; one added meanwhile gets its first turn in the next
    // frame.
    void onInput(World& w) override {
        Ticks delta = w.time().deltaTicks();
        auto list = players;
        for (auto* p : list)
            if (std::find(players.begin(), players.end(), p) != players.end()) p->frameStart(delta);
    }
    // Not owning: awake() adds a player and onDestroy() takes it out, so an entry must not outlive
    // its component.
    std::vector<VideoPlayer*> players;
};

namespace {
// One shared empty picture, so that picture() has something lasting to refer to before a decoder
// exists.
const VideoFrame& emptyFrame() {
    static const VideoFrame f;
    return f;
}

// Pictures the worker may hold ahead of the one shown.
constexpr std::size_t kAheadPictures = 8;
} // namespace

// Destroying a std::thread that is still joinable ends the program, so the worker is joined here
// even if onDestroy() did not run.
VideoPlayer::~VideoPlayer() {
    joinWorker();
}

void VideoPlayer::awake() {
    VideoSystem::of(world()).players.push_back(this);
    registered_ = true;
}

// Runs at every enable, so a prepared player that was disabled midway goes on from the time it was
// paused at.
void VideoPlayer::onEnable() {
    if (playOnAwake && !sourceKey().empty()) play();
}

// Also withdraws a play() still waiting for preparation; the preparation itself runs on and
// completes without starting playback.
void VideoPlayer::onDisable() {
    pause();
}

void VideoPlayer::onDestroy() {
    joinWorker();
    if (registered_)
        if (auto* v = world().service<VideoSystem>()) std::erase(v->players, this);
    registered_ = false;
}

// Raises the flag before waiting, as the worker's open call is handed that flag and the worker
// checks it before posting a result. Blocks until the thread has ended.
void VideoPlayer::joinWorker() {
    if (cancel_) cancel_->store(true);
    if (worker_.joinable()) worker_.join();
}

// Returns to the unprepared state but leaves timeTicks_ alone, so a time set earlier carries over
// to the next preparation. Raising the generation makes a result that is already in the main queue
// count as outdated.
void VideoPlayer::unprepare() {
    joinWorker();
    ++prepareGeneration_;
    preparing_ = false;
    ahead_.reset();
    decoder_.reset();
    stopped_ = false;
    frameCount_ = 0;
    rateNum_ = 0;
    rateDen_ = 1;
    shownFrame_ = -1;
    // Mute flags and targets outlive the source; only the streams go. A target that has since been
    // given another stream keeps it.
    for (auto& t : tracks_) {
        if (t.target && t.target->stream() == t.stream) t.target->setStream(nullptr);
        t.stream.reset();
    }
}

// What the player plays: the url, or the clip's file or bytes; changes take effect at prepare().
std::string VideoPlayer::sourceKey() const {
    if (source == VideoSource::Url) return url;
    if (!clip) return {};
    if (!clip->url.empty()) return clip->url;
    // The prefix marks a clip held in memory: bytes with the path "intro.mp4" give
    // "clip:intro.mp4". prepare() and startAhead() test for it to choose between bytes and a file.
    // An empty key means there is nothing to play.
    return clip->bytes ? "clip:" + clip->path : std::string();
}

// Does nothing while the same source is being prepared or is ready. After a failure neither holds,
// so calling it again with the same source retries.
void VideoPlayer::prepare() {
    const std::string key = sourceKey();
    if ((preparing_ || decoder_) && preparedUrl_ == key) return;
    unprepare();
    preparedUrl_ = key;
    if (key.empty()) {
        failed(source == VideoSource::Url ? "VideoPlayer has no url to prepare"
                                          : "VideoPlayer has no clip to prepare");
        return;
    }
    preparing_ = true;
    // The posted result carries this number and is dropped if another preparation or unprepare()
    // has moved the counter on.
    std::uint64_t generation = ++prepareGeneration_;
    // A new flag for each run, since joinWorker() leaves the previous one raised.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    World& w = world();
    MainQueue& queue = w.mainQueue();
    // Called before the thread starts and matched by endWork() after the post, so the bracket
    // covers the whole run up to the queued result.
    queue.beginWork();
    Ref<VideoPlayer> self(this);
    std::string target = key.starts_with("clip:") ? std::string() : key;
    std::shared_ptr<const std::string> bytes = target.empty() ? clip->bytes : nullptr;
    std::string name = clip ? clip->path : url;
    auto cancel = cancel_;
    // The thread works on copies and does not read the player's fields, which the main thread may
    // change meanwhile. The shared pointer keeps the clip's bytes alive even if the clip is
    // replaced.
    worker_ = std::thread([&queue, self, generation, target, bytes, name, cancel] {
        auto decoder = std::make_shared<VideoDecoder>();
        std::string error;
        bool ok = bytes ? decoder->openMemory(bytes, name, error, cancel.get())
                        : decoder->open(target, error, cancel.get());
        if (ok) decoder->decodeTo(0); // the first picture is ready when preparation completes
        if (!cancel->load())
            queue.post([self, generation, ok, decoder, error] {
                // Back on the main queue: the player may be gone or preparing something else by
                // now.
                VideoPlayer* p = self.get();
                if (!p || p->prepareGeneration_ != generation) return;
                // The thread has little more than endWork() left to do after posting, so this wait
                // is short.
                if (p->worker_.joinable()) p->worker_.join();
                if (ok)
                    p->prepared(decoder);
                else
                    p->failed("VideoPlayer: " + error);
            });
        queue.endWork();
    });
}

// Order matters: the frame rate is needed for lengthTicks(), the tracks must be sized before
// wireAudio() indexes them, and the time must be clamped before a picture is chosen.
void VideoPlayer::prepared(std::shared_ptr<VideoDecoder> decoder) {
    preparing_ = false;
    decoder_ = std::move(decoder);
    frameCount_ = decoder_->frameCount();
    rateNum_ = decoder_->frameRateNum();
    rateDen_ = decoder_->frameRateDen();
    // Grows but does not shrink, so mutes and targets set before preparation are kept.
    tracks_.resize(std::max(tracks_.size(), decoder_->audioTracks().size()));
    if (tracks_.size() > 0 && !tracks_[0].target && targetAudioSource) tracks_[0].target = targetAudioSource;
    wireAudio();
    // Time set before preparation is honoured; the picture for it is decoded now.
    timeTicks_ = std::clamp<Ticks>(timeTicks_, 0, lengthTicks());
    // The decoder already holds picture 0 from the worker; with -1 here it still counts as new and
    // is reported through frameReady.
    shownFrame_ = -1;
    if (wantsAhead()) {
        startAhead();
        restartAhead();
    }
    showFrameForTime();
    prepareCompleted.invoke(*this);
    // Tested after the callbacks, so a prepareCompleted handler that calls pause() or stop()
    // prevents the start.
    if (playRequested_) {
        playRequested_ = false;
        playing_ = true;
        heldFrame_ = world().time().frameCount();
        for (auto& t : tracks_)
            if (t.stream && t.target) t.target->play();
        started.invoke(*this);
    }
}

// The flags are cleared before the callbacks run, so an errorReceived handler can ask for another
// attempt without its request being wiped.
void VideoPlayer::failed(const std::string& message) {
    preparing_ = false;
    playRequested_ = false;
    playing_ = false;
    world().log().error(message);
    errorReceived.invoke(*this, message);
}

// Brings decoders and streams in line with the output mode, targets and mutes. It can be called
// repeatedly: a stream is made or dropped only when a track changes between on and off. tracks_
// must hold at least as many entries as the decoder has audio tracks.
void VideoPlayer::wireAudio() {
    if (!decoder_) return;
    auto& infos = decoder_->audioTracks();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        Track& t = tracks_[i];
        bool on = audioOutputMode == VideoAudioOutputMode::AudioSource && t.target && !t.mute;
        decoder_->setAudioTrackEnabled(static_cast<int>(i), on);
        if (ahead_) ahead_->setAudioTrackEnabled(static_cast<int>(i), on);
        if (on && !t.stream) {
            t.stream = std::make_shared<AudioStream>(infos[i].channels, infos[i].frequency);
            t.target->setStream(t.stream);
        } else if (!on && t.stream) {
            if (t.target && t.target->stream() == t.stream) t.target->setStream(nullptr);
            t.stream.reset();
        }
    }
    // Carries the sound of pictures decoded through decoder_; the worker's sound arrives in
    // showAheadPicture(). The track is looked up at each call because tracks_ may have been
    // resized since.
    decoder_->onAudio = [this](int track, const float* samples, std::int64_t frames) {
        if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
        Track& t = tracks_[static_cast<std::size_t>(track)];
        if (t.stream && !t.mute) t.stream->push(samples, frames);
    };
}

void VideoPlayer::play() {
    if (!decoder_ || preparedUrl_ != sourceKey()) {
        // Set before prepare(), which reports a missing source at once through failed(), and that
        // has to clear the request again.
        playRequested_ = true;
        prepare();
        return;
    }
    if (playing_) return;
    stopped_ = false;
    // Playing again from the very end starts over. This goes through setTime(), so seekCompleted
    // follows at the next frame start.
    if (frame() >= frameCount_ - 1 && timeTicks_ >= lengthTicks()) setTime(0);
    playing_ = true;
    // If a callback starts this player before its own turn in the same frame, that frame's delta
    // is not added, and playback begins exactly at the current time.
    heldFrame_ = world().time().frameCount();
    for (auto& t : tracks_)
        if (t.stream && t.target) t.target->play();
    started.invoke(*this);
}

void VideoPlayer::pause() {
    playRequested_ = false;
    if (!playing_) return;
    playing_ = false;
    for (auto& t : tracks_)
        if (t.stream && t.target) t.target->pause();
}

// The streams are emptied so that queued sound is not heard on a replay. timeTicks_ must be 0
// before restartAhead(), which reads it. While stopped_ is set, frame() answers 0 although
// picture() still gives the old image.
void VideoPlayer::stop() {
    playRequested_ = false;
    playing_ = false;
    for (auto& t : tracks_)
        if (t.stream && t.target) {
            t.stream->clear();
            t.target->stop();
        }
    timeTicks_ = 0;
    // The last picture stays on the screen; the worker gets the first one ready for a replay.
    stopped_ = decoder_ != nullptr;
    if (ahead_) restartAhead();
}

Ticks VideoPlayer::lengthTicks() const {
    if (rateNum_ <= 0 || frameCount_ <= 0) return 0;
    // Multiplies before dividing to keep fractional rates exact: 300 frames at 30000/1001 last
    // 10.01 seconds.
    return static_cast<Ticks>(frameCount_ * rateDen_ * kTicksPerSecond / rateNum_);
}

double VideoPlayer::length() const {
    return ticksToSeconds(lengthTicks());
}

// Rounds down, so a frame holds until the next one begins: 0.1 s at 25 fps is 2.5, giving frame 2.
// The product is formed in 128 bits because ticks times rate can outgrow 64.
std::int64_t VideoPlayer::frameForTicks(Ticks t) const {
    if (rateNum_ <= 0) return 0;
    // Whole ticks times the rate, so a 0.02 s step of a 25 fps clip is exactly half a frame.
    return static_cast<std::int64_t>(static_cast<__int128>(t) * rateNum_ /
                                     (static_cast<__int128>(rateDen_) * kTicksPerSecond));
}

std::int64_t VideoPlayer::frame() const {
    if (!decoder_) return -1;
    if (stopped_) return 0;
    // With a worker running, decoder_ is not advanced, so its index would not tell what is on
    // show.
    return ahead_ ? shownFrame_ : decoder_->currentIndex();
}

// Before preparation the length is unknown, so only the lower bound applies and prepared() clamps
// the rest. Several calls within one frame lead to a single seekCompleted.
void VideoPlayer::setTime(double seconds) {
    Ticks t = std::max<Ticks>(secondsToTicks(seconds), 0);
    if (decoder_) t = std::min(t, lengthTicks());
    timeTicks_ = t;
    for (auto& tr : tracks_)
        if (tr.stream) tr.stream->clear();
    if (!decoder_) return;
    stopped_ = false;
    if (ahead_) restartAhead();
    showFrameForTime();
    seekPending_ = true; // raised at the next frame start, once the picture is there
}

void VideoPlayer::setFrame(std::int64_t index) {
    if (rateNum_ <= 0) return;
    index = std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(frameCount_ - 1, 0));
    // The first tick that belongs to the frame.
    __int128 num = static_cast<__int128>(index) * rateDen_ * kTicksPerSecond;
    // Rounds up, as rounding down could fall into the frame before. With 1000 ticks a second and
    // 30 fps, frame 1 begins at 33.3: tick 34 maps to frame 1, tick 33 to frame 0.
    Ticks t = static_cast<Ticks>((num + rateNum_ - 1) / rateNum_);
    setTime(ticksToSeconds(t));
    // The trip through seconds as a double may come back a tick off, so the exact tick is stored
    // again.
    timeTicks_ = t;
}

void VideoPlayer::showFrameForTime() {
    if (!decoder_ || frameCount_ <= 0) return;
    // At the very end the time maps one past the last frame: 250 frames at 25 fps give 250 at 10
    // s, cut to 249.
    std::int64_t target = std::min(frameForTicks(timeTicks_), frameCount_ - 1);
    if (ahead_) {
        showAheadPicture(target);
        return;
    }
    if (target == shownFrame_ && decoder_->currentIndex() == target) return;
    // Without skipping, every picture on the way is shown in turn.
    if (!skipOnDrop && shownFrame_ >= 0 && target > shownFrame_ + 1 && target - shownFrame_ <= frameCount_)
        while (decoder_->currentIndex() + 1 < target && decoder_->decodeTo(decoder_->currentIndex() + 1)) {
            // With 4 shown and 8 wanted, this loop reports 5, 6 and 7, and the decode below
            // reports 8.
            shownFrame_ = decoder_->currentIndex();
            frameReady.invoke(*this, shownFrame_);
        }
    // An error only while there is no picture at all; otherwise a failed decode leaves the one the
    // decoder holds.
    if (!decoder_->decodeTo(target) && decoder_->currentIndex() < 0) {
        failed("VideoPlayer: cannot decode frame " + std::to_string(target) + " of '" + preparedUrl_ +
               "': " + decoder_->lastError());
        return;
    }
    if (decoder_->currentIndex() != shownFrame_) {
        shownFrame_ = decoder_->currentIndex();
        frameReady.invoke(*this, shownFrame_);
    }
}

// Asked once per preparation, so a changed decodeMode applies from the next one.
bool VideoPlayer::wantsAhead() const {
    switch (decodeMode) {
    case VideoDecodeMode::Exact:
        return false;
    case VideoDecodeMode::Ahead:
        return true;
    case VideoDecodeMode::Auto:
        break;
    }
    return !world().headless();
}

void VideoPlayer::startAhead() {
    const std::string key = preparedUrl_;
    std::shared_ptr<const std::string> bytes = key.starts_with("clip:") && clip ? clip->bytes : nullptr;
    const std::string name = key;
    // The worker opens the source a second time for itself, so decoder_ is not shared between
    // threads. Everything is captured by value because the call may outlast this function.
    auto open = [key, bytes, name](VideoDecoder& d, std::string& error) {
        return bytes ? d.openMemory(bytes, name, error) : d.open(key, error);
    };
    ahead_ = std::make_unique<VideoDecodeAhead>(open, kAheadPictures, static_cast<int>(tracks_.size()));
    aheadStart_ = 0;
    // picture() reads this as soon as ahead_ exists, so it stays empty until the worker delivers.
    aheadPicture_ = VideoFrame{};
    // Repeated because the new worker has not yet been told which tracks are on.
    wireAudio();
}

// The time jumped: the worker starts again at its frame.
void VideoPlayer::restartAhead() {
    aheadStart_ = frameCount_ > 0 ? std::min(frameForTicks(timeTicks_), frameCount_ - 1) : 0;
    ahead_->seek(aheadStart_);
}

// Picks the picture for the time from what the worker decoded; the old one stays until it is there.
void VideoPlayer::showAheadPicture(std::int64_t target) {
    const std::string why = ahead_->error();
    // The worker is dropped before the error is raised; picture() and later decoding then fall
    // back on decoder_.
    if (!why.empty()) {
        ahead_.reset();
        failed("VideoPlayer: '" + preparedUrl_ + "': " + why);
        return;
    }
    if (target == shownFrame_) return;
    // Time went back before where the worker started, or the worker fell far behind: restart it.
    const std::int64_t newest = ahead_->newestQueued();
    // About two seconds of frames: 51 at 25 fps. With 100 as the newest queued, target 151 still
    // waits and 152 restarts the worker.
    const auto farBehind = static_cast<std::int64_t>(2.0 * frameRate()) + 1;
    if (target < aheadStart_ || (newest >= 0 && target - newest > farBehind)) restartAhead();
    VideoDecodeAhead::Picture p;
    const VideoDecodeAhead::Take got = ahead_->take(target, p);
    if (got == VideoDecodeAhead::Take::None) {
        // Counted only while playing, as a paused player waiting for a seek has not missed
        // anything.
        if (playing_) ++late_;
        return;
    }
    if (got == VideoDecodeAhead::Take::Late && playing_) ++late_;
    // The swap leaves the old picture in p, and its pixel buffer goes back to the worker for
    // reuse.
    std::swap(aheadPicture_, p.frame);
    ahead_->recycle(std::move(p.frame.pixels));
    // Numbered by the player rather than the worker, so the version keeps rising across seeks and
    // new preparations.
    aheadPicture_.version = ++aheadVersion_;
    // Sound comes with the picture it was decoded with and is queued when that picture is taken.
    // Chunks decoded before a mute are dropped here.
    for (const auto& chunk : p.audio) {
        if (chunk.track < 0 || static_cast<std::size_t>(chunk.track) >= tracks_.size()) continue;
        Track& t = tracks_[static_cast<std::size_t>(chunk.track)];
        if (t.stream && !t.mute) t.stream->push(chunk.samples.data(), chunk.frames);
    }
    if (aheadPicture_.index != shownFrame_) {
        shownFrame_ = aheadPicture_.index;
        frameReady.invoke(*this, shownFrame_);
    }
}

void VideoPlayer::frameStart(Ticks delta) {
    if (seekPending_) {
        // Cleared first, so a handler that seeks again gets its own event in the next frame.
        seekPending_ = false;
        seekCompleted.invoke(*this);
    }
    // With waitForFirstFrame off, a requested play lets time run on during preparation.
    bool advancing = playing_ || (playRequested_ && !waitForFirstFrame);
    if (!advancing || heldFrame_ == world().time().frameCount()) {
        // A picture the worker had not decoded yet shows once it is there; a stopped one stays.
        if (ahead_ && !stopped_) showFrameForTime();
        return;
    }
    // At normal speed the ticks are added as they are, without rounding through a double.
    timeTicks_ +=
        playbackSpeed == 1.0f ? delta : static_cast<Ticks>(static_cast<double>(delta) * playbackSpeed);
    if (!decoder_) return; // still preparing: the picture catches up once there
    Ticks len = lengthTicks();
    if (len > 0 && timeTicks_ >= len) {
        if (isLooping) {
            // Keeps the overshoot, so loops do not drift: with a length of 10 s, 10.01 s becomes
            // 0.01 s. The check for a positive length also rules out a division by zero.
            timeTicks_ %= len;
            for (auto& t : tracks_)
                if (t.stream) t.stream->clear();
            if (ahead_) restartAhead();
            showFrameForTime();
            loopPointReached.invoke(*this);
            return;
        }
        // Resting exactly on the length is what lets play() recognise the end and start over.
        // playing_ is cleared before the callback, so a handler may call play() at once.
        timeTicks_ = len;
        playing_ = false;
        for (auto& t : tracks_)
            if (t.stream && t.target) t.target->stop();
        showFrameForTime();
        loopPointReached.invoke(*this);
        return;
    }
    // A negative playbackSpeed runs backwards and rests at the start.
    if (timeTicks_ < 0) timeTicks_ = 0;
    showFrameForTime();
}

int VideoPlayer::width() const {
    return decoder_ ? decoder_->width() : 0;
}
int VideoPlayer::height() const {
    return decoder_ ? decoder_->height() : 0;
}

std::uint16_t VideoPlayer::audioTrackCount() const {
    return decoder_ ? static_cast<std::uint16_t>(decoder_->audioTracks().size()) : 0;
}

// Works before preparation too, by adding the entry early. Muting a running track drops its
// stream, and unmuting makes a new one.
void VideoPlayer::setDirectAudioMute(std::uint16_t track, bool mute) {
    if (tracks_.size() <= track) tracks_.resize(track + 1u);
    tracks_[track].mute = mute;
    wireAudio();
}

bool VideoPlayer::getDirectAudioMute(std::uint16_t track) const {
    return track < tracks_.size() && tracks_[track].mute;
}

void VideoPlayer::setTargetAudioSource(std::uint16_t track, AudioSource* source) {
    if (tracks_.size() <= track) tracks_.resize(track + 1u);
    Track& t = tracks_[track];
    // The old stream has to go before the target changes, since wireAudio() creates one for the
    // new source only if the track has none. A null source switches the track off.
    if (t.stream && t.target && t.target->stream() == t.stream) t.target->setStream(nullptr);
    t.stream.reset();
    t.target = source;
    if (track == 0) targetAudioSource = source;
    wireAudio();
}

AudioSource* VideoPlayer::getTargetAudioSource(std::uint16_t track) const {
    return track < tracks_.size() ? tracks_[track].target.get() : nullptr;
}

const VideoFrame& VideoPlayer::picture() const {
    if (ahead_) return aheadPicture_;
    return decoder_ ? decoder_->frame() : emptyFrame();
}

// Scene data refers to the fields by these names, so renaming one cuts off data written with the
// old name.
void VideoPlayer::describe(TypeBuilder<VideoPlayer>& t) {
    t.field("source", &VideoPlayer::source)
        .field("url", &VideoPlayer::url)
        .field("clip", &VideoPlayer::clip)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .field("isLooping", &VideoPlayer::isLooping)
        .field("playbackSpeed", &VideoPlayer::playbackSpeed)
        .field("waitForFirstFrame", &VideoPlayer::waitForFirstFrame)
        .field("skipOnDrop", &VideoPlayer::skipOnDrop)
        .field("audioOutputMode", &VideoPlayer::audioOutputMode)
        .field("targetAudioSource", &VideoPlayer::targetAudioSource)
        .field("decodeMode", &VideoPlayer::decodeMode);
    t.op("Play", &VideoPlayer::play)
        .op("Pause", &VideoPlayer::pause)
        .op("Stop", &VideoPlayer::stop)
        .op("Prepare", &VideoPlayer::prepare);
}

void registerVideoTypes() {
    registerCoreTypes();
    registerComponent<VideoPlayer>("VideoPlayer");
    registerAssetLoader<VideoClip>([](World&, const DataSource& source, const std::string& path,
                                      std::string& error) -> std::shared_ptr<void> {
        auto clip = std::make_shared<VideoClip>();
        // A null result tells the caller that loading failed, with the reason left in error.
        if (!readVideoClip(source, path, *clip, error)) return nullptr;
        return clip;
    });
}

} // namespace engine
