// Real-time playback of a 1920x960 30 fps clip as windowed runs play it (a worker decodes ahead, the
// frame loop only picks the picture): the frame loop's video cost per frame (p50, p99), the frames
// whose picture was late, the worker's decoding throughput beside `ffmpeg -threads 1 -i clip -f null -`
// on the same clip in the same run, and the wall time to the picture after a +10 s jump.
#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/video/VideoDecodeAhead.h"
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kPlaySeconds = 20.0;
constexpr double kFrameSeconds = 1.0 / 60.0; // the display's frame rate
constexpr std::int64_t kClipFrames = 900;    // 30 s at 30 fps

fs::path clip() {
    static fs::path path = [] {
        fs::path p = fs::temp_directory_path() / ("vrs-bench-play-" + std::to_string(::getpid()) + ".mp4");
        std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x960:rate=30:duration=30 "
                          "-c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p '" +
                          p.string() + "'";
        if (std::system(cmd.c_str()) != 0) return fs::path();
        return p;
    }();
    return path;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// This thread's processor time: the frame's own cost, without the time a loaded machine takes it away.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

engine::WorldOptions windowed() {
    engine::WorldOptions o;
    o.headless = false;
    return o;
}

struct Player {
    engine::World world{windowed()};
    engine::VideoPlayer* video = nullptr;
    Clock::time_point last = Clock::now();
    Player() {
        engine::registerEngineTypes();
        auto& o = world.createScene("Main").createObject("Screen");
        video = &o.addComponent<engine::VideoPlayer>();
        video->playOnAwake = false;
        video->audioOutputMode = engine::VideoAudioOutputMode::None;
        video->decodeMode = engine::VideoDecodeMode::Ahead;
        video->url = clip().string();
        video->prepare();
        // Played once its worker has the first picture: a trainee's phase starts on a shown picture.
        for (int i = 0; i < 2000 && (!video->isPrepared() || video->picture().index < 0); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frame();
        }
    }
    double cpuMs = 0;
    // One frame of the wall time since the last; returns the frame's wall cost (cpuMs its processor time).
    Clock::duration frame() {
        const Clock::time_point now = Clock::now();
        const auto delta = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        const double c0 = threadMs();
        const Clock::time_point t0 = Clock::now();
        world.frame(delta);
        const Clock::duration wall = Clock::now() - t0;
        cpuMs = threadMs() - c0;
        return wall;
    }
    // Sleeps to the next display frame after start + n frames.
    static void pace(Clock::time_point start, int n) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(n * kFrameSeconds)));
    }
};

void BM_RealTimePlayback1920x960(benchmark::State& state) {
    if (clip().empty()) {
        state.SkipWithError("no clip (is ffmpeg installed?)");
        return;
    }
    std::vector<double> costs, cpu;
    std::int64_t late = 0, shown = 0;
    for (auto _ : state) {
        Player p;
        if (!p.video->isPrepared() || !p.video->decodesAhead()) {
            state.SkipWithError("the clip did not prepare for decoding ahead");
            return;
        }
        p.video->play();
        const Clock::time_point start = Clock::now();
        p.last = start;
        std::int64_t lastFrame = -1;
        for (int n = 1; p.video->time() < kPlaySeconds; ++n) {
            Player::pace(start, n);
            costs.push_back(ms(p.frame()));
            cpu.push_back(p.cpuMs);
            if (p.video->frame() != lastFrame) ++shown;
            lastFrame = p.video->frame();
        }
        late += p.video->latePictures();
    }
    state.counters["p50_ms"] = percentile(costs, 0.5);
    state.counters["p99_ms"] = percentile(costs, 0.99);
    state.counters["p50_cpu_ms"] = percentile(cpu, 0.5);
    state.counters["p99_cpu_ms"] = percentile(cpu, 0.99);
    state.counters["late"] = static_cast<double>(late);
    state.counters["pictures"] = static_cast<double>(shown);
}

void BM_TimeToPictureAfterForward10(benchmark::State& state) {
    if (clip().empty()) {
        state.SkipWithError("no clip (is ffmpeg installed?)");
        return;
    }
    std::vector<double> waits;
    for (auto _ : state) {
        Player p;
        p.video->play();
        const Clock::time_point start = Clock::now();
        p.last = start;
        int n = 1;
        for (; p.video->time() < 5.0; ++n) {
            Player::pace(start, n);
            p.frame();
        }
        const double target = p.video->time() + 10.0;
        const Clock::time_point jump = Clock::now();
        p.video->setTime(target);
        const auto want = static_cast<std::int64_t>(target * p.video->frameRate());
        for (; p.video->picture().index < want && Clock::now() - jump < std::chrono::seconds(5); ++n) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            p.frame();
        }
        waits.push_back(ms(Clock::now() - jump));
    }
    state.counters["p50_ms"] = percentile(waits, 0.5);
    state.counters["max_ms"] = percentile(waits, 1.0);
}

// The worker's pictures as fast as it decodes them, beside the ffmpeg tool on one thread.
void BM_DecodeAheadThroughputBesideFfmpeg(benchmark::State& state) {
    if (clip().empty()) {
        state.SkipWithError("no clip (is ffmpeg installed?)");
        return;
    }
    double ours = 0, tool = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        {
            const std::string path = clip().string();
            engine::VideoDecodeAhead ahead(
                [path](engine::VideoDecoder& d, std::string& err) { return d.open(path, err); }, 8, 0);
            engine::VideoDecodeAhead::Picture pic;
            std::int64_t next = 0;
            while (next < kClipFrames && ahead.error().empty() &&
                   Clock::now() - t0 < std::chrono::seconds(60)) {
                if (ahead.take(next, pic) == engine::VideoDecodeAhead::Take::OnTime)
                    ++next;
                else
                    std::this_thread::yield();
            }
            frames = next;
        }
        ours += std::chrono::duration<double>(Clock::now() - t0).count();
        const std::string cmd = "ffmpeg -v error -threads 1 -i '" + clip().string() + "' -f null -";
        t0 = Clock::now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        tool += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["engine_fps"] = static_cast<double>(frames) * n / ours;
    state.counters["ffmpeg_fps"] = static_cast<double>(frames) * n / tool;
    state.counters["ratio"] = tool / ours;
}

} // namespace

BENCHMARK(BM_RealTimePlayback1920x960)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TimeToPictureAfterForward10)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAheadThroughputBesideFfmpeg)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!clip().empty()) fs::remove(clip());
    return 0;
}
