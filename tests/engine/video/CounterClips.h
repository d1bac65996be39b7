#pragma once
// The counter clips of fixtures/ (see README.txt there): where they are and the frame number each
// picture carries.
#include "engine/video/VideoDecoder.h"

#include <filesystem>

namespace vrs::test {

inline const std::filesystem::path kCounterClips =
    std::filesystem::path(VRS_TEST_DIR) / "engine/video/fixtures";

// The frame number the fixture clips carry as a bar code in their top 24 rows (row 0 is the bottom).
inline int barCode(const engine::VideoFrame& f) {
    int n = 0;
    int y = f.height - 1 - 12;
    for (int bit = 0; bit < 8; ++bit) {
        int x = bit * 20 + 10;
        if (f.pixels[static_cast<std::size_t>((y * f.width + x) * 4)] > 128) n |= 1 << bit;
    }
    return n;
}

} // namespace vrs::test
