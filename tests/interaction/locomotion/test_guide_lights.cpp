// Guide lights and the volume that sends them: one firing, the 5 s cadence, the goal return, the speed
// cap and the seeded jitter.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "interaction/locomotion/FairyLightMovement.h"
#include "interaction/locomotion/MovementCompleteScript.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The constructor opens a load and leaves it open, so a test creates its objects first and then
// calls finish(), which ends the load and takes one step. A velocity set after finish() is
// therefore first acted on by the second step. A fresh World per fixture keeps the tests
// independent, and its seed is the one input that can differ between two otherwise equal scenes.
struct LightScene {
    World world;
    Scene* scene = nullptr;

    static WorldOptions seeded(std::uint64_t seed) {
        WorldOptions o;
        o.seed = seed;
        return o;
    }
    explicit LightScene(std::uint64_t seed = 0) : world(seeded(seed)) {
        vrs::registerAllTypes();
        scene = &world.createScene("Lights");
        world.beginLoad();
    }
    // A light with a gravity-free body and a small trigger sphere.
    FairyLightMovement& light(const std::string& name, glm::vec3 at, float speed = 0.0f,
                              float maxSpeed = 100.0f) {
        SceneObject& o = scene->createObject(name);
        o.transform().setPosition(at);
        auto& body = o.addComponent<Rigidbody>();
        body.useGravity = false;
        auto& sphere = o.addComponent<SphereCollider>();
        sphere.setRadius(0.1f);
        sphere.setTrigger(true);
        auto& l = o.addComponent<FairyLightMovement>();
        l.speed = speed;
        l.maxSpeed = maxSpeed;
        return l;
    }
    SceneObject& box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger) {
        SceneObject& o = scene->createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return o;
    }
    // A plain body that crosses volumes at a steady speed.
    Rigidbody& mover(const std::string& name, glm::vec3 at, glm::vec3 velocity) {
        SceneObject& o = scene->createObject(name);
        o.transform().setPosition(at);
        auto& body = o.addComponent<Rigidbody>();
        body.useGravity = false;
        o.addComponent<SphereCollider>().setRadius(0.2f);
        body.setVelocity(velocity);
        return body;
    }
    void finish() {
        world.endLoad(scene->rootObjects());
        world.step();
    }
    // Dereferences without a check. That holds for lights made by light(), which gives each one a
    // Rigidbody.
    Rigidbody& bodyOf(FairyLightMovement& l) { return *l.getComponent<Rigidbody>(); }
};

// A trigger box around the origin, with three lights parked at x = 20, 22 and 24, well outside it.
// The listener captures this, so the object must stay where it was constructed for as long as the
// volume can fire.
struct Volume : LightScene {
    MovementCompleteScript* volume = nullptr;
    FairyLightMovement* lights[3] = {};
    int fired = 0;
    Volume() {
        SceneObject& v = box("Volume", {0, 0, 0}, {2, 2, 2}, true);
        volume = &v.addComponent<MovementCompleteScript>();
        volume->runAfterCollision.listeners.add([this] { ++fired; });
        for (int i = 0; i < 3; ++i)
            lights[i] = &light("Light" + std::to_string(i), {20.0f + 2.0f * i, 0, 0});
        volume->fairyLight1 = lights[0];
        volume->fairyLight2 = lights[1];
        volume->fairyLight3 = lights[2];
    }
};

// The second body enters while the first light is still waiting, so a volume that fired again
// would show up as fired == 2. At 0.02 s a step, 1100 steps cover 22 s, which leaves room for the
// third light 15 s after the firing.
TEST(GuideLights, TheVolumeFiresOnTheFirstBodyOnlyAndLightsFollowAtFiveTenAndFifteenSeconds) {
    Volume s;
    s.mover("First", {-3, 0, 0}, {5, 0, 0});   // through the volume and out again
    s.mover("Second", {0, 0, -10}, {0, 0, 2}); // enters about 4.5 s later
    s.finish();
    // -1 means "not seen yet", so each time is latched at its first sighting. A light that never
    // starts targeting keeps -1, and its difference below turns negative and fails.
    double firedAt = -1;
    std::vector<double> targetingAt(3, -1);
    for (int i = 0; i < 1100; ++i) {
        s.world.step();
        const double now = s.world.time().timeAsDouble();
        if (firedAt < 0 && s.fired) firedAt = now;
        for (int k = 0; k < 3; ++k)
            if (targetingAt[k] < 0 && s.lights[k]->targeting) targetingAt[k] = now;
    }
    EXPECT_EQ(s.fired, 1);
    EXPECT_TRUE(s.volume->moveOn);
    // The differences below mean nothing without a firing time, so the test stops here if there is
    // none.
    ASSERT_GT(firedAt, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(targetingAt[k] - firedAt, 5.0 * (k + 1), 1e-6) << "light " << k;
}

// From rest, 1 N on 1 kg for 2 s gives 2 * 2 / 2 = 2 units along z, so the bound of 1.5 leaves
// slack for the integration. The target lies straight ahead on z, so x and y must stay at zero.
TEST(GuideLights, ATargetingLightDriftsTowardsItsTarget) {
    LightScene s;
    auto& l = s.light("Light", {0, 0, 0});
    l.targetLocation = &s.scene->createObject("Target");
    l.targetLocation->transform().setPosition({0, 0, 10});
    l.targeting = true;
    s.finish();
    s.world.stepSeconds(2.0);
    const glm::vec3 p = l.transform().position();
    EXPECT_GT(p.z, 1.5f); // about t^2 / 2 at 1 N on 1 kg
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
}

struct ReturnCase {
    const char* name;
    const char* tag;
    bool sendsBack;
};

class GoalReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(GoalReturn, OnlyAGoalPutsTheLightBackAtItsReturnPointAndItKeepsItsVelocity) {
    const ReturnCase& c = GetParam();
    LightScene s;
    auto& l = s.light("Light", {0, 0, 0});
    SceneObject& back = s.scene->createObject("ReturnTo");
    back.transform().setPosition({0, 5, -20});
    l.ReturnTo = &back;
    s.box("Block", {0, 0, 3}, {1, 1, 1}, false).setTag(c.tag);
    s.finish();
    s.bodyOf(l).setVelocity({0, 0, 4});
    bool jumped = false;
    for (int i = 0; i < 60 && !jumped; ++i) {
        s.world.step();
        // The light otherwise moves forward from z = 0, so a z below -10 can only come from a jump
        // to the return point at z = -20.
        jumped = l.transform().position().z < -10.0f;
    }
    EXPECT_EQ(jumped, c.sendsBack);
    if (!c.sendsBack) return;
    // One further step shows that the velocity outlives the jump: z is still 4 while y stays at
    // the return point's 5.
    s.world.step();
    EXPECT_NEAR(l.transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(s.bodyOf(l).velocity().z, 4.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Tags, GoalReturn,
                         ::testing::Values(ReturnCase{"Goal", "Goal", true},
                                           ReturnCase{"Untagged", "Untagged", false},
                                           ReturnCase{"Environment", "Environment", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Any movement is above a cap of 0, so the expected speeds run 0.5, 0.25, 0.125, 0.0625, 0.03125.
// Halving is exact in floating point, so no error builds up over the frames.
TEST(GuideLights, ZeroMaxSpeedHalvesTheVelocityEveryFrameItMoves) {
    LightScene s;
    auto& l = s.light("Light", {0, 0, 0}, 0.0f, 0.0f);
    s.finish();
    s.bodyOf(l).setVelocity({1, 0, 0});
    float expected = 1.0f;
    for (int i = 0; i < 5; ++i) {
        s.world.step();
        expected *= 0.5f;
        EXPECT_FLOAT_EQ(s.bodyOf(l).velocity().x, expected) << "frame " << i;
    }
}

// 2.5 is above the cap of 2 and drops to 1.25; 1.25 is below it and stays. The velocity points
// down, so the comparison has to use the speed and not the signed component.
TEST(GuideLights, TheVelocityIsHalvedOnlyAboveTheCap) {
    LightScene s;
    auto& l = s.light("Light", {0, 0, 0}, 0.0f, 2.0f);
    s.finish();
    s.bodyOf(l).setVelocity({0, -2.5f, 0});
    s.world.step();
    EXPECT_FLOAT_EQ(s.bodyOf(l).velocity().y, -1.25f);
    s.world.step();
    EXPECT_FLOAT_EQ(s.bodyOf(l).velocity().y, -1.25f);
}

// Builds a new world for each call, so two paths can differ only through the seed.
std::vector<glm::vec3> jitterPath(std::uint64_t seed) {
    LightScene s(seed);
    auto& l = s.light("Light", {0, 0, 0}, 0.5f, 0.3f);
    s.finish();
    std::vector<glm::vec3> path;
    for (int i = 0; i < 100; ++i) {
        s.world.step();
        path.push_back(l.transform().position());
    }
    EXPECT_LE(std::abs(l.x), 2.5f);
    return path;
}

// Equal seeds must give equal positions to the last bit. The final check rules out a light that
// stood still, for which the equality would hold without any jitter.
TEST(GuideLights, TheJitterComesFromTheWorldsSeededSource) {
    const auto a = jitterPath(7), b = jitterPath(7), c = jitterPath(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a.back(), glm::vec3(0.0f));
}

} // namespace
