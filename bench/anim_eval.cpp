// Animator evaluation of 1,000 animated objects per frame, each playing a looping clip with a
// position and a rotation curve (one frame through the world, and the evaluation alone).
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/DataSource.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

constexpr int kObjects = 1000;

// The clip is written inline in the text. Its first and last position keys are equal and the
// rotation ends a full turn on, at 360 degrees, so the loop restarts without a jump.
std::shared_ptr<engine::AnimatorController> walkController() {
    const char* text = R"({"layers": [{"name": "Base", "states": [{"name": "Walk", "clip": {
        "length": 2, "loop": true, "curves": [
            {"property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [1, 0.2, 0]},
                                                   {"t": 1, "v": [2, 0, 0]}, {"t": 1.5, "v": [1, 0.2, 0]},
                                                   {"t": 2, "v": [0, 0, 0]}]},
            {"property": "localEulerAngles", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 180, 0]},
                                                      {"t": 2, "v": [0, 360, 0]}]}]}}]}]})";
    engine::FolderSource none(".");
    engine::ReadContext ctx;
    return engine::parseAnimatorController(engine::Json::parse(text), none, "bench.controller.json", ctx);
}

// The world owns the animators and the vector only points at them, so the pointers hold no longer
// than the world and its objects do. Types are registered before the first component is added.
struct Crowd {
    engine::World world;
    std::vector<engine::Animator*> animators;
    Crowd() {
        engine::registerCoreTypes();
        engine::registerAnimTypes();
        auto controller = walkController();
        auto& scene = world.createScene("Bench");
        for (int i = 0; i < kObjects; ++i) {
            auto& a = scene.createObject("walker" + std::to_string(i)).addComponent<engine::Animator>();
            // One parsed controller is shared by the whole crowd, so its text is read once and not
            // per object.
            a.controller = controller;
            animators.push_back(&a);
        }
        world.step(); // starts and binds
    }
};

void perObject(benchmark::State& state) {
    // A rate, inverted, gives seconds per object: 100 iterations of 1,000 objects in 0.05 s are
    // 2,000,000 objects a second, shown as 0.5 microseconds each. Call it after the timing loop,
    // when iterations() holds the full count.
    state.counters["per_object"] =
        benchmark::Counter(state.iterations() * static_cast<double>(kObjects),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameOf1000Animators(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state)
        crowd.world.step();
    perObject(state);
}
BENCHMARK(BM_FrameOf1000Animators)->Unit(benchmark::kMicrosecond);

void BM_Evaluate1000Animators(benchmark::State& state) {
    Crowd crowd;
    // Goes straight to the animators without stepping the world; the step in Crowd's constructor
    // has already bound them.
    for (auto _ : state)
        for (auto* a : crowd.animators)
            a->evaluate(0.02f);
    perObject(state);
}
BENCHMARK(BM_Evaluate1000Animators)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
