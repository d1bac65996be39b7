// A 200 MB module bundle through the download queue over loopback (ranged 20 MiB parts, appended to a
// temporary file, renamed when complete), beside the curl command fetching it whole from the same
// server in the same run.
#include "bench/ServedFile.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/downloads/DownloadManager.h"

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

constexpr std::int64_t kFileSize = 200'000'000;

// The base class has written the file and started the server before this constructor body runs.
// ru_maxrss is a high-water mark that never falls, so taking it here lets the later growth figure
// leave out the peak reached during that set-up.
struct Fixture : benchsupport::ServedFile {
    long baselineRssKb = 0;

    Fixture() : ServedFile("vrs-bench-dl", "store", "AssetBundles/oculusmobile/big.bundle", kFileSize) {
        fs::create_directory(dir / "data");
        rusage self{};
        getrusage(RUSAGE_SELF, &self);
        baselineRssKb = self.ru_maxrss;
    }
};

// Made on the first call and kept until the program exits, so the 200 MB file is written once
// however often the benchmark function runs.
Fixture& fixture() {
    static Fixture f;
    return f;
}

using benchsupport::seconds;

void BM_ModuleDownload(benchmark::State& state) {
    Fixture& f = fixture();
    engine::WorldOptions options;
    options.paths = engine::Paths(f.dir / "data", f.dir / "assets");
    engine::World world(options);
    engine::Settings::of(world).set("ContentUrl", f.server->url("/files/"));
    auto& downloads = DownloadManager::Instance(world);
    downloads.DownloadManagerSetup("Quest");
    int completed = 0;
    DownloadManager::of(world).ModuleDownloadComplete.add([&] { ++completed; });
    double queueSeconds = 0, curlSeconds = 0;
    long frames = 0;
    std::int64_t queueBytes = 0, curlBytes = 0;
    const fs::path target = f.dir / "data" / "big.bundle";
    for (auto _ : state) {
        // A new record for each pass, so no download state is carried over from the one before.
        auto module = std::make_shared<Module>();
        module->moduleID = "big";
        module->modTypeString = "CGI";
        module->moduleAssets.bundleNames = {"big.bundle"};
        const int before = completed;
        auto t0 = std::chrono::steady_clock::now();
        downloads.QueueAssetBundleModule(module);
        // The queue advances only as the world is stepped, so this loop drives it. It ends on the
        // completion event or when isDownloading drops; an unchanged count afterwards means the
        // download failed.
        while (completed == before && module->isDownloading) {
            world.step();
            ++frames;
        }
        auto t1 = std::chrono::steady_clock::now();
        if (completed == before || fs::file_size(target) != static_cast<std::uintmax_t>(kFileSize)) {
            state.SkipWithError("the module download failed");
            return;
        }
        const fs::path curlOut = f.dir / "curl.bin";
        std::string cmd = "curl -s -o '" + curlOut.string() + "' '" +
                          f.server->url("/files/AssetBundles/oculusmobile/big.bundle") + "'";
        // Blocks until curl has exited, so t2 - t1 includes starting the shell and the process as
        // well as the transfer.
        int rc = std::system(cmd.c_str());
        auto t2 = std::chrono::steady_clock::now();
        if (rc != 0 || static_cast<std::int64_t>(fs::file_size(curlOut)) != kFileSize) {
            state.SkipWithError("curl fetch failed");
            return;
        }
        queueSeconds += seconds(t1 - t0);
        curlSeconds += seconds(t2 - t1);
        queueBytes += kFileSize;
        curlBytes += kFileSize;
        // Both copies are removed so that the next pass starts without a finished file.
        fs::remove(target);
        fs::remove(curlOut);
    }
    // RUSAGE_CHILDREN covers children that have ended and been waited for, and its ru_maxrss is
    // that of the largest one, not a sum.
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const double mb = 1e6;
    // Rates use decimal megabytes: 200,000,000 bytes in 0.5 s are 400 MB/s. The memory figures
    // below divide kilobytes by 1024 instead, so the two units differ slightly.
    double queueRate = queueBytes / queueSeconds / mb, curlRate = curlBytes / curlSeconds / mb;
    state.counters["queue_MBps"] = queueRate;
    state.counters["curl_MBps"] = curlRate;
    state.counters["queue_vs_curl"] = queueRate / curlRate;
    state.counters["frames_per_download"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    // The process holds the test server too; curl's figure is its own process.
    state.counters["peak_rss_MB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
    state.counters["rss_growth_MB"] = static_cast<double>(self.ru_maxrss - f.baselineRssKb) / 1024.0;
    state.counters["curl_peak_rss_MB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
}

} // namespace

// Three passes are fixed in place of the library's own choice of count. The time it reports per
// iteration spans the queue download and the curl fetch together; the counters tell them apart.
// Wall-clock time is used because CPU time would miss the waiting.
BENCHMARK(BM_ModuleDownload)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
