/*
 * Walks a character controller around simple boxes and checks where its feet end up and what it
 * reports about contact. Walker supplies the floor, the gravity and the per-step move, since the
 * controller goes only where move sends it. A test adds its obstacles, calls spawn to settle the
 * character, then walks it; cc is null until spawn has run.
 */
#include "PhysicsFixtures.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::PhysicsWorld;

namespace {

constexpr float kDt = 0.02f;

// A character standing on a floor whose top is y = 0, walked with gravity like a player script.
struct Walker {
    PhysicsWorld p;
    CharacterController* cc = nullptr;
    float fallSpeed = 0;
    std::vector<bool> grounded; // after each move

    Walker() { p.floor(); }
    // Takes the position of the feet; the centre goes 1 m higher, plus a 1 cm gap so that the
    // character does not start inside the floor. The five idle moves let it drop onto the ground,
    // and they also add entries to grounded.
    void spawn(const glm::vec3& feet) {
        cc = &p.object("Walker", feet + glm::vec3(0, 1.0f + 0.01f, 0)).addComponent<CharacterController>();
        p.world.step();
        walk({0, 0, 0}, 5);
    }
    void walk(const glm::vec3& velocity, int steps) {
        for (int i = 0; i < steps; ++i) {
            p.world.step();
            // On the ground a steady 1 m/s presses the character down by 2 cm per move, which
            // keeps the contact alive. In the air the speed grows with gravity, starting from that
            // same 1 m/s.
            fallSpeed = cc->isGrounded() ? 1.0f : fallSpeed + 9.81f * kDt;
            cc->move(velocity * kDt + glm::vec3(0, -fallSpeed * kDt, 0));
            grounded.push_back(cc->isGrounded());
        }
    }
    glm::vec3 feet() const { return cc->transform().position() - glm::vec3(0, 1.0f, 0); }
};

TEST(CharacterController, StandsOnTheFloorAndReportsGrounded) {
    Walker w;
    w.spawn({0, 0, 0});
    EXPECT_TRUE(w.cc->isGrounded());
    EXPECT_TRUE(hasFlag(w.cc->collisionFlags(), CollisionFlags::Below));
    EXPECT_NEAR(w.feet().y, 0.0f, 0.02f);
}

TEST(CharacterController, SlidesAlongAWallItWalksIntoAtAnAngle) {
    Walker w;
    w.p.box("Wall", {0, 1, 2}, {20, 2, 1}); // face at z = 1.5
    w.spawn({0, 0, 0});
    // The wall stops the centre at z = 1 after about 25 steps, and sliding goes on: 50 steps of
    // 0.04 m allow 2 m along x.
    w.walk({2, 0, 2}, 50);
    glm::vec3 at = w.cc->transform().position();
    EXPECT_LE(at.z, 1.5f - 0.5f + 0.001f); // radius 0.5 from the face, never inside
    EXPECT_GE(at.z, 0.95f);
    EXPECT_GT(at.x, 1.8f); // kept most of its sideways motion
    EXPECT_NEAR(w.feet().y, 0.0f, 0.02f);
    // Flags and velocity are read after one more push into the wall.
    w.walk({2, 0, 2}, 1);
    EXPECT_TRUE(hasFlag(w.cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_NEAR(w.cc->velocity().x, 2.0f, 0.05f);
    EXPECT_NEAR(w.cc->velocity().z, 0.0f, 0.05f);
}

struct StepCase {
    float height;
    bool climbs;
};

TEST(CharacterController, StepsUpLedgesUpToStepOffsetOnly) {
    // Heights on both sides of the 0.3 m step offset, with 0.25 as the tallest one climbed.
    const StepCase cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {0.8f, false}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.height);
        Walker w;
        w.p.box("Step", {0, c.height * 0.5f, 3}, {4, c.height, 4}); // near face at z = 1
        w.spawn({0, 0, 0});
        // The table depends on this default, so the test stops if it differs.
        ASSERT_FLOAT_EQ(w.cc->stepOffset, 0.3f);
        // Covers up to 2.4 m: a climber ends well onto the step, while a blocked one stops a
        // radius short of the face, at z = 0.5.
        w.walk({0, 0, 2}, 60);
        if (c.climbs) {
            EXPECT_GT(w.feet().z, 2.0f);
            EXPECT_NEAR(w.feet().y, c.height, 0.03f);
            EXPECT_TRUE(w.cc->isGrounded());
        } else {
            EXPECT_LE(w.feet().z, 0.5f + 0.001f);
            EXPECT_NEAR(w.feet().y, 0.0f, 0.02f);
        }
    }
}

TEST(CharacterController, WalkingOffALedgeFallsAndLandsOnTheFloorBelow) {
    Walker w;
    w.p.box("Platform", {0, 1, 0}, {4, 2, 4}); // top at y = 2, edge at z = 2
    w.spawn({0, 2, 0});
    ASSERT_TRUE(w.cc->isGrounded());
    ASSERT_NEAR(w.feet().y, 2.0f, 0.02f);
    // Drops the entries from settling, so the first phase comes from the walk itself.
    w.grounded.clear();
    w.walk({0, 0, 2}, 100);
    // Grounded on the platform, then in the air, then grounded below, with no further change.
    std::vector<bool> phases;
    // Keeps an entry only where the value changes: true, true, false, false, true becomes true,
    // false, true. A flicker at the edge or on landing would add phases and fail.
    for (bool g : w.grounded)
        if (phases.empty() || phases.back() != g) phases.push_back(g);
    EXPECT_EQ(phases, (std::vector<bool>{true, false, true}));
    EXPECT_NEAR(w.feet().y, 0.0f, 0.02f);
    EXPECT_GT(w.feet().z, 2.5f);
}

TEST(CharacterController, TeleportsWhenItsTransformIsSetAndIsHitByQueries) {
    Walker w;
    w.spawn({0, 0, 0});
    w.cc->transform().setPosition({5, 1.01f, 5});
    // Five steps at 1 m/s add 0.1 m to the new place; a controller that kept its old position
    // would end near x = 0.1.
    w.walk({1, 0, 0}, 5);
    EXPECT_NEAR(w.cc->transform().position().x, 5.1f, 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(w.p.physics().raycast(Ray{{5.1f, 1, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, w.cc);
    // From z = -5 to the centre at z = 5 is 10 m, less the 0.5 m radius.
    EXPECT_NEAR(hit.distance, 9.5f, 0.02f);
}

} // namespace
