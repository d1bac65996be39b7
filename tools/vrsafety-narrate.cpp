// Speaks a text into a mono 16-bit WAV file with the on-device voice, for the store's narration files.
//   vrsafety-narrate VOICE OUT.wav TEXT
// VOICE is a voice name or a language ("en", "es").
#include "engine/speech/TextToSpeechVoice.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Writes the lowest byte first, as WAV needs, whatever the machine's byte order; the value 16 in 4
// bytes becomes 10 00 00 00 in hex.
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string wave(const engine::SpeechEngine::Result& r) {
    const auto dataSize = static_cast<std::uint32_t>(r.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(r.frequency);
    std::string out = "RIFF";
    // The 36 covers what follows this field before the samples: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data header. With 100 samples the data is 200 bytes and this field 236.
    put(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, 1, 2); // mono
    put(out, rate, 4);
    // Bytes per second, then bytes per sample frame: 2 for one 16-bit channel.
    put(out, rate * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, dataSize, 4);
    for (std::int16_t s : r.samples)
        put(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vrsafety-narrate VOICE OUT.wav TEXT\n");
        return 2;
    }
    std::string why;
    if (!engine::SpeechEngine::available(&why)) {
        std::fprintf(stderr, "vrsafety-narrate: no speech engine: %s\n", why.c_str());
        return 1;
    }
    auto r = engine::SpeechEngine::synthesize(argv[3], argv[1], 1.0f, 1.0f, 0.8f);
    // Checked before the output is opened, so failed speech leaves an existing file untouched.
    if (!r.error.empty() || r.samples.empty() || r.frequency <= 0) {
        std::fprintf(stderr, "vrsafety-narrate: %s\n", r.error.empty() ? "no speech" : r.error.c_str());
        return 1;
    }
    std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
    const std::string bytes = wave(r);
    // Also catches a file that could not be opened, since writing to a failed stream fails.
    if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::fprintf(stderr, "vrsafety-narrate: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
