// One frame of 10,000 objects each with an updating component, and 1,000 waiting routines.
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

// Times a world step under two loads: many components that override update, and many routines that
// stay suspended. Each benchmark builds its own world before the timed loop, so only the steps are
// measured.
class Spinner : public engine::Component {
public:
    float angle = 0;

protected:
    void update() override { angle += world().time().deltaTime(); }
};

class Host : public engine::Component {};

// Has no exit, so once started it keeps waiting for as long as its world runs it.
engine::Routine waiter() {
    for (;;) co_await engine::wait(1000.0f);
}

void BM_FrameOf10kUpdatingComponents(benchmark::State& state) {
    engine::World world;
    auto& scene = world.createScene("Bench");
    const int n = 10000;
    for (int i = 0; i < n; ++i) scene.createObject("o" + std::to_string(i)).addComponent<Spinner>();
    world.step(); // starts
    for (auto _ : state) world.step();
    // The rate is object updates per second, and inverting it gives seconds per object: 100 steps
    // in 0.2 s are 1,000,000 updates, so 200 ns each.
    state.counters["per_object"] = benchmark::Counter(
        state.iterations() * static_cast<double>(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1000WaitingRoutines(benchmark::State& state) {
    engine::World world;
    auto& scene = world.createScene("Bench");
    auto& host = scene.createObject("Host").addComponent<Host>();
    for (int i = 0; i < 1000; ++i) (void)host.startRoutine(waiter());
    for (auto _ : state) world.step();
    // Read after the timed steps, so it shows how many routines were still active.
    state.counters["routines"] = static_cast<double>(world.routines().activeCount());
}
BENCHMARK(BM_FrameWith1000WaitingRoutines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
