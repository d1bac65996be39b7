// One headless frame of the main-road demo module with its panels built: the scenario driver, the
// platform's pointer (the gaze ray on a phone viewer, the mouse in the browser build) and a running
// scenario timer.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/gl/GlModule.h"
#include "engine/scene/SceneManager.h"
#include "scenario/core/ScenarioTimer.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void frameOfMainRoad(benchmark::State& state, const std::string& platform) {
    vrs::registerAllTypes();
    engine::gl::registerGlAssets(); // the scene's meshes
    engine::World world;
    world.setPlatform(platform);
    auto& scenes = engine::SceneManager::of(world);
    scenes.addFolder(std::string(VRS_SOURCE_DIR) + "/demo/modules/main-road/bundle");
    std::string error;
    if (!scenes.loadNow("main-road", engine::LoadSceneMode::Single, &error)) {
        state.SkipWithError(("main-road did not load: " + error).c_str());
        return;
    }
    world.steps(100); // starts, the panels built and the start-up fades done
    auto* driver = world.findFirst<DynamicScenarioBuilder>();
    auto* timer = world.findFirst<ScenarioTimer>();
    if (!driver || !timer || driver->phaseList.empty() || !driver->phaseList[0].instantiatedPanel) {
        state.SkipWithError("the scenario driver built no panels");
        return;
    }
    timer->StartTimer(1000000);
    for (auto _ : state)
        world.step();
    state.counters["phases"] = static_cast<double>(driver->phaseList.size());
}

void BM_MainRoadFrameCardboard(benchmark::State& state) {
    frameOfMainRoad(state, "Cardboard");
}
BENCHMARK(BM_MainRoadFrameCardboard)->Unit(benchmark::kMicrosecond);

void BM_MainRoadFrameWebGL(benchmark::State& state) {
    frameOfMainRoad(state, "WebGL");
}
BENCHMARK(BM_MainRoadFrameWebGL)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
