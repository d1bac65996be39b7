// Decoding a clip to RGBA frames through the engine's decoder, beside the ffmpeg tool decoding the
// same clip to null output, timed in the same run. ratio = ffmpeg's time / ours (1 = as fast).
#include "engine/video/VideoDecoder.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Times the engine's decoder against an ffmpeg process on the same clip. Both benchmarks go
// through run, which alternates the two in each iteration, sums their seconds separately and
// derives averages, frame rates and the ratio. The longer clip is generated on the first call to
// largeClip and removed by main after the benchmarks have finished.
const fs::path kFixture = fs::path(VRS_SOURCE_DIR) / "tests/engine/video/fixtures/counter.mp4";

// A longer clip than the fixture, so process start-up does not dominate the tool's figure.
fs::path largeClip() {
    // The lambda runs once and its result is kept, even the empty path that marks a failure, so a
    // failed command is not tried again.
    static fs::path path = [] {
        fs::path p = fs::temp_directory_path() / ("vrs-bench-" + std::to_string(::getpid()) + ".mp4");
        // 25 frames a second for 20 seconds give 500 frames, with at most 50 from one key frame to
        // the next.
        std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=20 "
                          "-c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p '" +
                          p.string() + "'";
        if (std::system(cmd.c_str()) != 0) return fs::path();
        return p;
    }();
    return path;
}

double decodeSeconds(const std::string& path, std::int64_t& frames) {
    // Started before the file is opened, since the tool's time includes opening it too.
    auto t0 = Clock::now();
    engine::VideoDecoder d;
    std::string err;
    // Reset on each call, so the caller's count is for one pass over the clip and not a running
    // sum.
    frames = 0;
    if (!d.open(path, err)) return -1;
    while (d.decodeNext(true))
        ++frames;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double toolSeconds(const std::string& path) {
    // The null output discards the frames, so no encoding or file writing is added to the tool's
    // time.
    std::string cmd = "ffmpeg -v error -i '" + path + "' -f null -";
    auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void run(benchmark::State& state, const fs::path& clip) {
    if (clip.empty() || !fs::exists(clip)) {
        state.SkipWithError("no clip (is ffmpeg installed?)");
        return;
    }
    double ours = 0, tool = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        double a = decodeSeconds(clip.string(), frames);
        double b = toolSeconds(clip.string());
        // Both helpers return -1 on failure, which must not reach the sums.
        if (a < 0 || b < 0) {
            state.SkipWithError("decoding failed");
            return;
        }
        ours += a;
        tool += b;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["engine_ms"] = ours / n * 1e3;
    state.counters["ffmpeg_ms"] = tool / n * 1e3;
    // The frame count is for one pass but the time is for all of them, hence the factor n: 500
    // frames, 3 iterations and 6 s give 250.
    state.counters["engine_fps"] = static_cast<double>(frames) * n / ours;
    state.counters["ffmpeg_fps"] = static_cast<double>(frames) * n / tool;
    // Both sums cover the same iterations, so no averaging is needed: 3 s for the tool against 6 s
    // here gives 0.5, half as fast.
    state.counters["ratio"] = tool / ours;
}

void BM_DecodeFixture160x120(benchmark::State& state) {
    run(state, kFixture);
}
void BM_Decode640x360_20s(benchmark::State& state) {
    run(state, largeClip());
}

} // namespace

BENCHMARK(BM_DecodeFixture160x120)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decode640x360_20s)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Written out in place of BENCHMARK_MAIN so that the generated clip can be deleted after the last
// benchmark.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!largeClip().empty()) fs::remove(largeClip());
    return 0;
}
