// A 200 MB file over loopback: HttpClient fetching it to disk in 20 MiB ranged parts, beside the curl
// command fetching it whole from the same server in the same run.
#include "bench/ServedFile.h"
#include "engine/core/MainQueue.h"
#include "engine/net/Http.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Compares fetching one file through HttpClient in ranged parts with fetching it whole by a curl
// process, both from the fixture's server. Each iteration runs the two in turn with separate
// clocks, checks that both received the full size and empties the output folder. The rates come
// from the summed bytes and seconds, so a ratio above 1 means the client was faster.
constexpr std::int64_t kFileSize = 200'000'000;
constexpr std::int64_t kPartSize = 20 * 1024 * 1024;

struct Fixture : benchsupport::ServedFile {
    Fixture() : ServedFile("vrs-bench", "served", "big.bin", kFileSize) { fs::create_directory(dir / "out"); }
};

Fixture& fixture() {
    // Built on first use and kept until the program exits, so the served file is set up once.
    static Fixture f;
    return f;
}

using benchsupport::seconds;

// Parts one after another, as a downloader does; the last asks one byte past the end.
bool fetchInParts(engine::HttpClient& client, engine::MainQueue& queue, const std::string& url,
                  const fs::path& outDir, std::int64_t& bytes) {
    bytes = 0;
    int index = 0;
    for (std::int64_t from = 0; from < kFileSize; from += kPartSize, ++index) {
        engine::HttpRequest req;
        req.url = url;
        // Both ends are inclusive, hence the minus one. The first part is bytes 0 to 20,971,519;
        // the tenth and last starts at 188,743,680 and its end is capped at 200,000,000, while the
        // last real byte is 199,999,999.
        req.range = engine::ByteRange{from, std::min(from + kPartSize - 1, kFileSize)};
        req.downloadPath = (outDir / ("part" + std::to_string(index))).string();
        auto pending = client.start(req);
        while (!pending->done()) {
            // This thread has to keep draining the queue while the request is pending, as nothing
            // else here does.
            queue.drain();
            queue.waitForProgress(std::chrono::milliseconds(20));
        }
        if (!pending->response().ok()) return false;
        bytes += pending->response().bytesReceived;
    }
    return true;
}

void BM_RangedDownload(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string url = f.server->url("/files/big.bin");
    const fs::path out = f.dir / "out";
    engine::MainQueue queue;
    engine::HttpClient client(queue);
    double clientSeconds = 0, curlSeconds = 0;
    std::int64_t clientBytes = 0, curlBytes = 0;
    for (auto _ : state) {
        std::int64_t got = 0;
        auto t0 = std::chrono::steady_clock::now();
        if (!fetchInParts(client, queue, url, out, got)) {
            state.SkipWithError("a ranged part failed");
            return;
        }
        auto t1 = std::chrono::steady_clock::now();
        const fs::path curlOut = out / "curl.bin";
        std::string cmd = "curl -s -o '" + curlOut.string() + "' '" + url + "'";
        int rc = std::system(cmd.c_str());
        auto t2 = std::chrono::steady_clock::now();
        // The exit code is tested first because file_size throws if curl left no file. The size
        // matters too: without its fail option, curl exits with 0 even when the server answers
        // with an error page.
        if (rc != 0 || static_cast<std::int64_t>(fs::file_size(curlOut)) != kFileSize || got != kFileSize) {
            state.SkipWithError("curl fetch failed or sizes differ");
            return;
        }
        // Kept apart from the benchmark's own time, which also covers curl and the clean-up below.
        clientSeconds += seconds(t1 - t0);
        curlSeconds += seconds(t2 - t1);
        clientBytes += got;
        curlBytes += kFileSize;
        for (auto& e : fs::directory_iterator(out))
            fs::remove(e.path());
    }
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    // Covers children that have been waited for, which std::system does, and reports the largest
    // one rather than a sum.
    getrusage(RUSAGE_CHILDREN, &children);
    const double mb = 1e6;
    double clientRate = clientBytes / clientSeconds / mb, curlRate = curlBytes / curlSeconds / mb;
    state.counters["client_MBps"] = clientRate;
    state.counters["curl_MBps"] = curlRate;
    state.counters["client_vs_curl"] = clientRate / curlRate;
    // The process holds the test server too; curl's figure is its own process.
    state.counters["peak_rss_MB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
    // Linux gives ru_maxrss in KiB, so this is MiB, while the rates above use decimal megabytes.
    state.counters["curl_peak_rss_MB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
}

} // namespace

// Wall time is used because waiting for the network or for curl costs this thread little CPU time.
BENCHMARK(BM_RangedDownload)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
