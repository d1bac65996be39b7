#pragma once
// Sound data in memory: interleaved float samples in [-1, 1], decoded from WAV/OGG/FLAC files or bytes
// through libsndfile, or made from PCM buffers (generated tones, synthesised speech).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

class AudioClip {
public:
    AudioClip() = default;

    std::string name;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    std::int64_t samples() const {
        return channels_ > 0 ? static_cast<std::int64_t>(data_.size()) / channels_ : 0;
    }
    float length() const { return frequency_ > 0 ? static_cast<float>(lengthSeconds()) : 0.0f; }
    double lengthSeconds() const {
        return frequency_ > 0 ? static_cast<double>(samples()) / frequency_ : 0.0;
    }
    const std::vector<float>& data() const { return data_; }

    // Copies interleaved samples starting at a sample frame; false when out of range.
    bool getData(std::vector<float>& out, std::int64_t offsetSamples) const;
    bool setData(const std::vector<float>& interleaved, std::int64_t offsetSamples);

    // Silent clip of the given size.
    static std::shared_ptr<AudioClip> create(std::string name, std::int64_t samples, int channels,
                                             int frequency);
    static std::shared_ptr<AudioClip> fromPcm(std::string name, const float* interleaved,
                                              std::int64_t samples, int channels, int frequency);
    // Takes the interleaved samples as they are (a trailing partial frame is dropped).
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency);
    static std::shared_ptr<AudioClip> fromPcm16(std::string name, const std::int16_t* interleaved,
                                                std::int64_t samples, int channels, int frequency);
    // A path or a "file://" address; null with error set when it does not decode.
    static std::shared_ptr<AudioClip> loadFile(const std::string& pathOrUrl, std::string* error = nullptr);
    // Encoded file bytes (WAV, OGG, FLAC) in memory. A header out of bounds (channels, rate) or a clip
    // longer than ten minutes of 48 kHz stereo is refused.
    static std::shared_ptr<AudioClip> loadFromMemory(std::string_view bytes, std::string name,
                                                     std::string* error = nullptr);

    static void describe(TypeBuilder<AudioClip>& t);

private:
    int channels_ = 0;
    int frequency_ = 0;
    std::vector<float> data_;
};

// Registers AudioClip as an asset type, its loader, and the audio components.
void registerAudioTypes();

} // namespace engine
