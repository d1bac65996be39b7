/*
 * Decodes audio into interleaved float clips and builds clips from raw sample buffers. Both
 * loaders get a libsndfile handle, one from a path and one through callbacks over bytes in memory,
 * and pass it to decode, which checks the header, reads in blocks, closes the handle and hands the
 * samples to fromSamples. The raw-sample factories start from create, which raises channel count
 * and rate to at least 1 before anything is sized or divided by them. The asset loader takes the
 * memory route, so its decoding errors come back through the same string.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/Assets.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sndfile.h>

namespace engine {

namespace {

// libsndfile reading from bytes in memory.
struct MemoryFile {
    // A view, not a copy: the bytes must outlive the libsndfile handle that reads them.
    std::string_view bytes;
    sf_count_t pos = 0;
};

sf_count_t memLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}
// Stays within 0 and the size whatever the offset, so memRead never starts outside the bytes. The
// last branch serves SEEK_END: offset -10 in 100 bytes gives 90.
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : size + offset;
    m->pos = std::clamp<sf_count_t>(to, 0, size);
    return m->pos;
}
// Gives fewer bytes than asked near the end and 0 at the end, which libsndfile takes as end of
// file.
sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t n = std::min<sf_count_t>(count, static_cast<sf_count_t>(m->bytes.size()) - m->pos);
    if (n <= 0) return 0;
    std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}
// Fills the write slot of the callback table; the handle is opened with SFM_READ.
sf_count_t memWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t memTell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

// Bounds of a clip the engine takes from a file: a header outside them is refused, and a clip is
// read in blocks and sized by what is read, so a header that lies about its length costs nothing.
constexpr int kMaxChannels = 16;
constexpr int kMaxFrequency = 384000;
// Counted over all channels, so the limit is 57,600,000 floats, and a mono clip at 48 kHz may last
// twenty minutes.
constexpr std::int64_t kMaxClipSamples = 600LL * 48000 * 2; // interleaved: ten minutes of 48 kHz stereo
constexpr sf_count_t kBlockFrames = 16384;

// Takes over the handle: every path that gets a non-null f closes it exactly once, so callers must
// not close it or use it afterwards.
std::shared_ptr<AudioClip> decode(SNDFILE* f, const SF_INFO& info, std::string name, std::string* error) {
    if (!f) {
        // With a null handle, libsndfile reports why the last open failed.
        if (error) *error = "cannot decode audio '" + name + "': " + sf_strerror(nullptr);
        return nullptr;
    }
    // Closes the handle, so each use has to return at once.
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        sf_close(f);
        if (error) *error = "audio '" + name + "': " + why;
        return nullptr;
    };
    // Comes before any allocation, because the block buffer is sized by the channel count.
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 ||
        info.samplerate > kMaxFrequency || info.frames < 0)
        return fail("header out of bounds (" + std::to_string(info.channels) + " channels at " +
                    std::to_string(info.samplerate) + " Hz)");
    std::vector<float> data;
    // Running out of memory becomes an ordinary load error with the handle closed, instead of an
    // exception passing through the loaders.
    try {
        std::vector<float> block(static_cast<std::size_t>(kBlockFrames * info.channels));
        for (;;) {
            sf_count_t got = sf_readf_float(f, block.data(), kBlockFrames);
            if (got <= 0) break;
            std::size_t n = static_cast<std::size_t>(got * info.channels);
            // Checked before the insert, so data never holds more than the limit, not even by one
            // block.
            if (static_cast<std::int64_t>(data.size() + n) > kMaxClipSamples)
                return fail("longer than a clip may be (" + std::to_string(kMaxClipSamples) + " samples)");
            data.insert(data.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
        }
    } catch (const std::bad_alloc&) {
        return fail("out of memory while decoding");
    }
    sf_close(f);
    return AudioClip::fromSamples(std::move(name), std::move(data), info.channels, info.samplerate);
}

} // namespace

// Fills at most out.size() floats and leaves the size of out alone; when the clip ends first, the
// tail of out keeps its old values. With 100 stereo frames and offset 90, from is 180 and at most
// 20 floats are copied. An offset equal to samples() succeeds and copies nothing.
bool AudioClip::getData(std::vector<float>& out, std::int64_t offsetSamples) const {
    if (channels_ <= 0 || offsetSamples < 0 || offsetSamples > samples()) return false;
    std::size_t from = static_cast<std::size_t>(offsetSamples * channels_);
    std::size_t n = std::min(out.size(), data_.size() - from);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(from), n, out.begin());
    return true;
}

// The mirror of getData: it overwrites samples in place and never lengthens the clip, so input
// past the end is dropped and the call still returns true.
bool AudioClip::setData(const std::vector<float>& interleaved, std::int64_t offsetSamples) {
    if (channels_ <= 0 || offsetSamples < 0 || offsetSamples > samples()) return false;
    std::size_t from = static_cast<std::size_t>(offsetSamples * channels_);
    std::size_t n = std::min(interleaved.size(), data_.size() - from);
    std::copy_n(interleaved.begin(), n, data_.begin() + static_cast<std::ptrdiff_t>(from));
    return true;
}

// A channel count or rate below 1 becomes 1 and a negative length becomes 0, so a clip made here
// can be divided by its channels and rate.
std::shared_ptr<AudioClip> AudioClip::create(std::string name, std::int64_t samples, int channels,
                                             int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->channels_ = std::max(channels, 1);
    c->frequency_ = std::max(frequency, 1);
    c->data_.assign(static_cast<std::size_t>(std::max<std::int64_t>(samples, 0) * c->channels_), 0.0f);
    return c;
}

// The buffer must hold samples times channels floats, since the copy length comes from the clip
// just sized. A null buffer leaves the clip silent.
std::shared_ptr<AudioClip> AudioClip::fromPcm(std::string name, const float* interleaved,
                                              std::int64_t samples, int channels, int frequency) {
    auto c = create(std::move(name), samples, channels, frequency);
    if (interleaved) std::copy_n(interleaved, c->data_.size(), c->data_.begin());
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency) {
    auto c = create(std::move(name), 0, channels, frequency);
    // Keeps samples() times channels equal to the data size: 7 floats in stereo become 6. The
    // divisor is the clip's own count, which create has raised to at least 1, not the raw
    // argument.
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<std::size_t>(c->channels_));
    c->data_ = std::move(interleaved);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromPcm16(std::string name, const std::int16_t* interleaved,
                                                std::int64_t samples, int channels, int frequency) {
    auto c = create(std::move(name), samples, channels, frequency);
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1, so no input leaves
    // the range. A null buffer gives silence, as in fromPcm.
    if (interleaved)
        for (std::size_t i = 0; i < c->data_.size(); ++i)
            c->data_[i] = static_cast<float>(interleaved[i]) / 32768.0f;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::string& pathOrUrl, std::string* error) {
    std::string path = pathOrUrl.rfind("file://", 0) == 0 ? pathOrUrl.substr(7) : pathOrUrl;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        if (error) *error = "cannot open audio file '" + path + "': " + sf_strerror(nullptr);
        return nullptr;
    }
    return decode(f, info, std::filesystem::path(path).stem().string(), error);
}

std::shared_ptr<AudioClip> AudioClip::loadFromMemory(std::string_view bytes, std::string name,
                                                     std::string* error) {
    // The state and callback table live on this stack frame, which is enough because decode closes
    // the handle before it returns. The samples are copied out, so bytes need only last for the
    // call.
    MemoryFile mem{bytes, 0};
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &mem);
    return decode(f, info, std::move(name), error);
}

// Just the name is described; the sample data, channel count and rate are not fields here.
void AudioClip::describe(TypeBuilder<AudioClip>& t) {
    t.field("name", &AudioClip::name);
}

// Core types go in first, before the asset type, its loader and the components.
void registerAudioTypes() {
    registerCoreTypes();
    registerRecord<AudioClip>("AudioClip", TypeKind::Asset);
    registerAssetLoader<AudioClip>([](World&, const DataSource& source, const std::string& path,
                                      std::string& error) {
        auto bytes = source.read(path);
        if (!bytes) {
            error = "missing asset '" + path + "'";
            return std::shared_ptr<void>();
        }
        // On failure clip is null and error is already filled in by the decoder, so the null
        // pointer is passed on as it is.
        auto clip = AudioClip::loadFromMemory(*bytes, std::filesystem::path(path).stem().string(), &error);
        return std::shared_ptr<void>(clip);
    });
    registerComponent<AudioSource>("AudioSource");
    registerComponent<AudioListener>("AudioListener");
}

} // namespace engine
