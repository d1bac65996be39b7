// One headless frame of the site-hazards demo module on a phone viewer: the gaze ray, the gas reader,
// the propane leak, the proximity trigger and two debris zones with their trigger volumes. Once with
// the crane load moving, so its zone is rebuilt every step, beside once with the load held still.
#include "app/RegisterTypes.h"
#include "content/debris/DebrisZone.h"
#include "engine/anim/Animation.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/gl/GlModule.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void frameOfSiteHazards(benchmark::State& state, bool loadMoving) {
    vrs::registerAllTypes();
    engine::gl::registerGlAssets(); // the scene's meshes
    engine::World world;
    world.setPlatform("Cardboard");
    auto& scenes = engine::SceneManager::of(world);
    scenes.addFolder(std::string(VRS_SOURCE_DIR) + "/demo/modules/site-hazards/bundle");
    std::string error;
    if (!scenes.loadNow("site-hazards", engine::LoadSceneMode::Single, &error)) {
        state.SkipWithError(("site-hazards did not load: " + error).c_str());
        return;
    }
    world.steps(100); // starts, the zones built and the start-up fades done
    engine::SceneObject* trolley = world.findObject("Trolley");
    auto* crane = world.findObject("Trolley/CraneLoad");
    DebrisZone* zone = crane ? crane->getComponent<DebrisZone>() : nullptr;
    auto* motion = trolley ? trolley->getComponent<engine::Animation>() : nullptr;
    if (!zone || !motion || !zone->zone) {
        state.SkipWithError("the crane load's debris zone was not built");
        return;
    }
    if (!loadMoving) {
        motion->setEnabled(false);
        world.steps(3);
    }
    std::int64_t rebuilds = 0, frames = 0;
    for (auto _ : state) {
        const engine::SceneObject* before = zone->zone.get();
        world.step();
        rebuilds += zone->zone.get() != before;
        ++frames;
    }
    state.counters["rebuilds per frame"] =
        frames ? static_cast<double>(rebuilds) / static_cast<double>(frames) : 0.0;
}

void BM_SiteHazardsFrameMovingZone(benchmark::State& state) {
    frameOfSiteHazards(state, true);
}
BENCHMARK(BM_SiteHazardsFrameMovingZone)->Unit(benchmark::kMicrosecond);

void BM_SiteHazardsFrameStillZone(benchmark::State& state) {
    frameOfSiteHazards(state, false);
}
BENCHMARK(BM_SiteHazardsFrameStillZone)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
