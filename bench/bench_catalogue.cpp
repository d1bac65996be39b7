// Loading, merging and saving a catalogue of 10,000 modules (10 primary categories of 10
// sub-categories of 100 modules), as the app data store does at every start.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/catalogue/DataManager.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

// Builds the catalogue in memory and returns it as text. The stamp goes on the catalogue and on
// each module, so two texts made with different stamps hold the same modules and differ only in
// age.
std::string catalogueText(int stamp) {
    MasterData data;
    data.lastUpdate = stamp;
    data.clientID = "bench";
    for (int p = 0; p < 10; ++p) {
        auto primary = std::make_shared<PrimaryCategory>();
        primary->title = "Primary " + std::to_string(p);
        for (int s = 0; s < 10; ++s) {
            auto sub = std::make_shared<SubCategory>();
            sub->title = "Sub " + std::to_string(s);
            sub->color = {1, 1, 1};
            for (int m = 0; m < 100; ++m) {
                auto module = std::make_shared<Module>();
                // Numbers run on across categories to keep IDs unique from m0 to m9999: p = 3, s =
                // 4, m = 5 gives (34 * 100) + 5, so m3405.
                module->moduleID = "m" + std::to_string((p * 10 + s) * 100 + m);
                module->title = "Module " + module->moduleID;
                module->description = "A module of the benchmark catalogue";
                module->modTypeString = m % 2 ? "CGI" : "Vid360";
                module->lastUpdate = stamp;
                module->moduleAssets.lastUpdate = 1; // assets unchanged: the merge deletes nothing
                module->moduleAssets.bundleNames = {module->moduleID + ".bundle"};
                module->moduleAssets.videoName = module->moduleID + ".mp4";
                module->tags = {"bench"};
                sub->modules.push_back(module);
            }
            primary->subCategories.push_back(sub);
        }
        data.primaryCategories.push_back(primary);
    }
    return WriteMasterData(data);
}

struct BenchWorld {
    // The process ID in the name keeps benchmark processes running at the same time out of each
    // other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vrs-bench-cat-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    DataManager* dm = nullptr;
    BenchWorld() {
        vrs::registerAllTypes();
        std::filesystem::create_directories(dir);
        engine::WorldOptions o;
        o.paths = engine::Paths(dir, dir);
        world = std::make_unique<engine::World>(std::move(o));
        world->setActiveScene(world->createScene("Bench"));
        // Belongs to the world above, so it must not be used once world is reset.
        dm = &DataManager::Instance(*world);
    }
    ~BenchWorld() {
        // The world goes before its data folder, so that nothing it does while shutting down meets
        // a deleted folder.
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_LoadCatalogue10000(benchmark::State& state) {
    std::string text = catalogueText(1);
    for (auto _ : state) {
        auto data = ReadMasterData(text);
        benchmark::DoNotOptimize(data);
    }
    // Bytes over all iterations, from which the library reports parsing speed in bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadCatalogue10000)->Unit(benchmark::kMillisecond);

void BM_MergeCatalogue10000(benchmark::State& state) {
    BenchWorld b;
    // Stamp 2 makes the online copy newer than the local one in every module, so the merge has
    // 10,000 updates to consider.
    std::string local = catalogueText(1), online = catalogueText(2);
    for (auto _ : state) {
        // Both sides are parsed afresh for each pass, because a merge works on the manager's own
        // data and a second one would start from the first one's result. Pausing keeps that
        // parsing out of the figure.
        state.PauseTiming();
        b.dm->localData = ReadMasterData(local);
        b.dm->onlineData = ReadMasterData(online);
        state.ResumeTiming();
        b.dm->UpdateLocalContent();
    }
}
BENCHMARK(BM_MergeCatalogue10000)->Unit(benchmark::kMillisecond);

void BM_SaveCatalogue10000(benchmark::State& state) {
    BenchWorld b;
    // Parsed once before the loop, so the timing covers saving alone; each pass writes the same
    // file name again.
    auto data = ReadMasterData(catalogueText(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.dm->SaveJsonToFile("AppData.json", *data));
}
BENCHMARK(BM_SaveCatalogue10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
