// Ray casts through 10,000 colliders with the engine's query beside the same query made directly on
// the Bullet world underneath, and a fixed step with 1,000 moving bodies.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr float kRayLength = 200.0f;

// 100 x 100 boxes of varied height on a 2 m grid, one in ten a trigger, and rays that cross the
// field at a slant from above.
struct RayField {
    World world;
    std::vector<Ray> rays;

    RayField() {
        Scene& s = world.createScene("Field");
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j) {
                auto& o = s.createObject("Box");
                float h = 0.5f + 3.0f * u(rng);
                o.transform().setPosition({i * 2.0f, h * 0.5f, j * 2.0f});
                auto& b = o.addComponent<BoxCollider>();
                b.setSize({1.0f, h, 1.0f});
                b.setTrigger((i * 100 + j) % 10 == 0);
            }
        for (int k = 0; k < 4096; ++k) {
            glm::vec3 from{u(rng) * 200.0f, 10.0f, u(rng) * 200.0f};
            glm::vec3 dir = glm::normalize(glm::vec3(u(rng) - 0.5f, -0.3f, u(rng) - 0.5f));
            rays.push_back({from, dir});
        }
        physics(world).syncTransforms();
    }
};

RayField& field() {
    static RayField f;
    return f;
}

void BM_Raycast_Engine_10000Colliders(benchmark::State& state) {
    RayField& f = field();
    Physics& p = physics(f.world);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        hits += p.raycast(f.rays[i++ & 4095], hit, kRayLength, kAllLayers, QueryTriggers::Collide);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_Raycast_RawBullet_10000Colliders(benchmark::State& state) {
    RayField& f = field();
    btDiscreteDynamicsWorld* w = physics(f.world).bulletWorld();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = f.rays[i++ & 4095];
        glm::vec3 to = r.origin + r.direction * kRayLength;
        btVector3 a(r.origin.x, r.origin.y, r.origin.z), b(to.x, to.y, to.z);
        btCollisionWorld::ClosestRayResultCallback cb(a, b);
        w->rayTest(a, b, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// The same field with the engine's filter for "solid only on the default layers".
void BM_Raycast_Engine_IgnoreTriggers(benchmark::State& state) {
    RayField& f = field();
    Physics& p = physics(f.world);
    std::size_t i = 0;
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(
            p.raycast(f.rays[i++ & 4095], hit, kRayLength, kDefaultRaycastLayers, QueryTriggers::Ignore));
    }
}

// 1,000 dynamic bodies drifting without gravity in a field of 1,000 static boxes, so each step moves
// every body, writes every transform back and finds the contacts among them.
void BM_FixedStep_1000MovingBodies(benchmark::State& state) {
    World world;
    Scene& s = world.createScene("Bodies");
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 1000; ++i) {
        auto& o = s.createObject("Body");
        o.transform().setPosition({(i % 10) * 3.0f, ((i / 10) % 10) * 3.0f, (i / 100) * 3.0f});
        if (i % 2)
            o.addComponent<SphereCollider>().setRadius(0.5f);
        else
            o.addComponent<BoxCollider>();
        auto& rb = o.addComponent<Rigidbody>();
        rb.useGravity = false;
        rb.angularDrag = 0.0f;
        rb.setVelocity(glm::vec3(u(rng), u(rng), u(rng)) * 3.0f);
        auto& wall = s.createObject("Static");
        wall.transform().setPosition(
            {(i % 10) * 3.0f + 1.5f, ((i / 10) % 10) * 3.0f + 1.5f, (i / 100) * 3.0f + 1.5f});
        wall.addComponent<BoxCollider>().setSize(glm::vec3(0.4f));
    }
    world.steps(5);
    for (auto _ : state)
        world.step();
    state.counters["bodies"] = 1000;
}

} // namespace

BENCHMARK(BM_Raycast_Engine_10000Colliders);
BENCHMARK(BM_Raycast_RawBullet_10000Colliders);
BENCHMARK(BM_Raycast_Engine_IgnoreTriggers);
BENCHMARK(BM_FixedStep_1000MovingBodies)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
