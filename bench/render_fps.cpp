// Frames per second of the demo-like render scene at 1280x720 offscreen (llvmpipe), one view and
// side by side stereo.
#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/GlModule.h"
#include "engine/gl/Renderer.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace engine;

namespace {

// Times Renderer::render on an offscreen target, where the two benchmarks differ only in the
// platform name they pass. Types and assets are registered and the platform is set before the
// renderer is installed and the scene loaded. A missing context or scene skips the benchmark with
// the reason.
void renderScene(benchmark::State& state, const char* platform) {
    engine::registerEngineTypes();
    gl::registerGlAssets();
    World world;
    world.setPlatform(platform);
    std::string error;
    gl::Renderer* r = gl::Renderer::installOffscreen(world, error);
    if (!r) {
        state.SkipWithError(("no EGL context: " + error).c_str());
        return;
    }
    auto& scenes = SceneManager::of(world);
    scenes.addFolder(std::string(VRS_SOURCE_DIR) + "/tests/engine/gl");
    if (!scenes.loadNow("RenderDemo", LoadSceneMode::Single, &error)) {
        state.SkipWithError(("scene: " + error).c_str());
        return;
    }
    // The world is stepped once here and not in the timed loop, so stepping costs nothing in the
    // result.
    world.step();
    r->render(); // first frame uploads meshes, textures and glyphs
    for (auto _ : state)
        r->render();
    // A rate over the measured time: 300 frames in 2 s give 150.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(r->context().rendererName());
}

void BM_RenderOneView(benchmark::State& s) {
    renderScene(s, "WebGL");
}
void BM_RenderStereo(benchmark::State& s) {
    renderScene(s, "Quest");
}
// Wall time also counts work that a software rasteriser does on its own threads.
BENCHMARK(BM_RenderOneView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
