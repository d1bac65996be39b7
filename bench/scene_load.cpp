// Loading a 5,000-object scene file.
#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/SceneLoader.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

// Times loading a generated scene file into a fresh world. The benchmark registers the component
// type, builds the scene as JSON and writes it once, then loads it in each iteration. The children
// carry a component that refers back to their group, so the load covers fields and references as
// well as plain objects.
class Marker : public engine::Component {
public:
    int value = 0;
    std::string label;
    engine::Ref<engine::SceneObject> link;
    static void describe(engine::TypeBuilder<Marker>& t) {
        t.base<engine::Component>();
        // These names must match the keys written into the JSON below, just as the registered name
        // must match its "type" value.
        t.field("value", &Marker::value);
        t.field("label", &Marker::label);
        t.field("link", &Marker::link);
    }
};

void BM_Load5000ObjectScene(benchmark::State& state) {
    engine::registerEngineTypes();
    engine::registerComponent<Marker>("Bench.Marker");
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vrs-bench-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Json objects = engine::Json::array();
    // 50 groups of 100 children, each child with a component that references its group.
    for (int g = 0; g < 50; ++g) {
        // The group counts as an object too: 1 group and 99 children make 100, and 50 groups make
        // the 5000 reported below. Child names repeat from group to group, but group names are
        // unique, so a link such as "G7" has one target.
        engine::Json group = {{"name", "G" + std::to_string(g)}, {"children", engine::Json::array()}};
        for (int i = 0; i < 99; ++i)
            group["children"].push_back({{"name", "O" + std::to_string(i)},
                                         {"transform", {{"position", {i, 0, g}}}},
                                         {"components",
                                          {{{"type", "Bench.Marker"},
                                            {"value", i},
                                            {"label", "item"},
                                            {"link", {{"ref", "G" + std::to_string(g)}}}}}}});
        // Copies the group, so it has to come after the children are added.
        objects.push_back(group);
    }
    engine::atomicWrite(dir / "big.scene.json", engine::Json{{"objects", objects}}.dump());
    auto source = std::make_shared<engine::FolderSource>(dir);
    for (auto _ : state) {
        // Created and destroyed inside the iteration, so no load meets objects from an earlier
        // one; both costs are part of the time.
        engine::World world;
        std::string err;
        auto* s = engine::loadSceneFile(world, source, "big.scene.json", "Big", err);
        if (!s) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(s);
    }
    state.counters["objects"] = 5000;
    fs::remove_all(dir);
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
