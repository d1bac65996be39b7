/*
 * Checks how rigid bodies move by stepping a small world a known number of times and comparing
 * positions and velocities with values worked out by hand. The cases cover falling and landing,
 * constraints, drag, force modes, kinematic motion, and bodies added, removed or teleported
 * between steps. Each test builds its own world, and the table-driven ones build a new one for
 * each row, so no motion carries over.
 */
#include "PhysicsFixtures.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::PhysicsRecorder;
using vrs::test::PhysicsWorld;

namespace {

// Has to equal the world's fixed step, since the expected values multiply it by a step count: 25
// steps are half a second.
constexpr float kDt = 0.02f;
constexpr float kG = 9.81f;
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

TEST(Rigidbody, FallsUnderGravityStepByStepThenComesToRestOnABox) {
    PhysicsWorld p;
    p.floor(0.0f, {0, 0, 0}, {4, 1, 4});
    auto& crate = p.box("Crate", {0, 5, 0});
    auto& rb = crate.sceneObject().addComponent<Rigidbody>();
    p.record(crate.sceneObject());
    p.record(*p.world.findObject("Floor"));
    // Stops in mid-air: the drop is 9.81 * 0.0004 * 325 = 1.275 m, so the crate is near y = 3.72
    // and no contact may have been logged yet.
    p.world.steps(25);
    // Semi-implicit Euler: after n steps the drop is g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(crate.transform().position().y, 5.0f - kG * kDt * kDt * 25 * 26 / 2, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, -kG * kDt * 25, 1e-3f);
    EXPECT_TRUE(p.log.lines.empty());
    // Ample time for the rest of the fall; the crate then rests with its centre half its height
    // above the floor, at y = 0.5.
    p.world.stepSeconds(3.0);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 0.05f);
    // Each pair reports its older collider first.
    EXPECT_EQ(p.log.lines, (std::vector<std::string>{"Floor hit Crate", "Crate hit Floor"}));
    // The crate's view of the contact: the floor, pushing up, struck at falling speed.
    auto& hit = crate.sceneObject().getComponent<PhysicsRecorder>()->lastCollision;
    EXPECT_EQ(hit.collider->name(), "Floor");
    // The floor has a collider but no body, so the other side's rigidbody is null.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // An assertion, because the next line reads the first contact.
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);
    // A 4.5 m fall ends near sqrt(2 * 9.81 * 4.5) = 9.4 m/s; 8 leaves room for stepping. The sign
    // is positive because the floor moves up as the crate sees it.
    EXPECT_GT(hit.relativeVelocity.y, 8.0f);
    EXPECT_GT(hit.impulse.y, 0.0f);
}

struct FlagCase {
    const char* what;
    bool useGravity;
    RigidbodyConstraints constraints;
    float drag;
    glm::vec3 startVelocity;
    glm::vec3 expectVelocity; // after 10 steps
};

TEST(Rigidbody, GravityConstraintsAndDragShapeTheMotion) {
    // Ten steps of gravity: -9.81 * 0.02 * 10 = -1.962 m/s.
    const float fall = -kG * kDt * 10;
    // Drag 1 divides the velocity by 1.02 at each step, so ten steps leave about 0.820 of it and a
    // start of 2 m/s ends near 1.641.
    const float damp = std::pow(1.0f / (1.0f + 1.0f * kDt), 10.0f);
    const FlagCase cases[] = {
        {"free fall", true, RigidbodyConstraints::None, 0, {1, 0, 0}, {1, fall, 0}},
        {"no gravity", false, RigidbodyConstraints::None, 0, {1, 0, 0}, {1, 0, 0}},
        {"frozen y", true, RigidbodyConstraints::FreezePositionY, 0, {1, 0, 0}, {1, 0, 0}},
        {"frozen position", true, RigidbodyConstraints::FreezePosition, 0, {1, 2, 3}, {0, 0, 0}},
        {"drag", false, RigidbodyConstraints::None, 1.0f, {2, 0, 0}, {2 * damp, 0, 0}},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld p;
        auto& ball = p.sphere("Ball", {0, 10, 0});
        auto& rb = ball.sceneObject().addComponent<Rigidbody>();
        rb.useGravity = c.useGravity;
        rb.constraints = c.constraints;
        rb.drag = c.drag;
        rb.setVelocity(c.startVelocity);
        p.world.steps(10);
        glm::vec3 v = rb.velocity();
        EXPECT_NEAR(v.x, c.expectVelocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expectVelocity.y, 1e-3f);
        EXPECT_NEAR(v.z, c.expectVelocity.z, 1e-3f);
        if (hasFlag(c.constraints, RigidbodyConstraints::FreezePositionY)) {
            // Compared far more tightly than the velocities: a frozen axis must not drift at all
            // from its starting height.
            EXPECT_FLOAT_EQ(ball.transform().position().y, 10.0f);
        }
    }
}

TEST(Rigidbody, ForceModesChangeVelocityByTheirOwnRules) {
    // One push of 10 on a mass of 2 gives 0.1, 0.2, 5 and 10 m/s in table order. Only Force and
    // Impulse divide by the mass, and only Force and Acceleration scale with the step.
    struct Case {
        ForceMode mode;
        float expected; // velocity after one step, mass 2, push 10
    } cases[] = {{ForceMode::Force, 10.0f / 2 * kDt},
                 {ForceMode::Acceleration, 10.0f * kDt},
                 {ForceMode::Impulse, 10.0f / 2},
                 {ForceMode::VelocityChange, 10.0f}};
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsWorld p;
        auto& rb = p.sphere("Ball", {0, 0, 0}).sceneObject().addComponent<Rigidbody>();
        rb.mass = 2;
        rb.useGravity = false;
        p.world.step(); // in the world
        rb.addForce({10, 0, 0}, c.mode);
        p.world.step();
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
        p.world.step(); // forces last one step, impulses once
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
    }
}

// The velocity of a kinematic body is derived from how far its transform moved during a step,
// whether the transform was set directly or through movePosition.
TEST(Rigidbody, KinematicBodyReportsTheVelocityOfItsMotion) {
    PhysicsWorld p;
    auto& cube = p.box("Cube", {0, 0, 0});
    auto& rb = cube.sceneObject().addComponent<Rigidbody>();
    rb.isKinematic = true;
    p.world.step();
    for (int i = 1; i <= 5; ++i) {
        // Each step moves 0.1 m and turns 2 degrees, which over 0.02 s is 5 m/s and 100 degrees,
        // or about 1.745 radians, per second.
        cube.transform().setPosition({0.1f * i, 0, 0});
        cube.transform().setRotation(glm::angleAxis(2.0f * i * kDeg, glm::vec3(0, 1, 0)));
        p.world.step();
        EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-3f);
        EXPECT_NEAR(rb.angularVelocity().y, 2.0f * kDeg / kDt, 1e-3f);
    }
    // The loop ended at x = 0.5, so this covers 0.5 m in one step, a speed of 25 m/s.
    rb.movePosition({1.0f, 0, 0});
    p.world.step();
    EXPECT_NEAR(rb.velocity().x, 0.5f / kDt, 1e-2f);
    EXPECT_NEAR(cube.transform().position().x, 1.0f, 1e-5f); // movePosition lands on the transform
    // A step without a new target has to bring both velocities back to zero instead of keeping the
    // last ones.
    p.world.step();
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.0f, 1e-4f);
    EXPECT_FALSE(rb.isSleeping());
}

TEST(Rigidbody, KinematicPusherMovesADynamicBody) {
    PhysicsWorld p;
    auto& pusher = p.box("Pusher", {0, 0, 0});
    pusher.sceneObject().addComponent<Rigidbody>().isKinematic = true;
    auto& ball = p.sphere("Ball", {1.2f, 0, 0});
    auto& rb = ball.sceneObject().addComponent<Rigidbody>();
    rb.useGravity = false;
    for (int i = 1; i <= 20; ++i) {
        // The faces start 0.2 m apart (1.2 minus two half-widths of 0.5), so contact comes at
        // about the fourth step. The pusher then advances at 2.5 m/s to x = 1, and the checks
        // below leave slack under that.
        pusher.transform().setPosition({0.05f * i, 0, 0});
        p.world.step();
    }
    EXPECT_GT(ball.transform().position().x, 1.4f);
    EXPECT_GT(rb.velocity().x, 1.0f);
}

TEST(Rigidbody, AddedAndRemovedAtRunTime) {
    PhysicsWorld p;
    // Far enough down that the crate is still in free fall when its body is removed.
    p.floor(-10.0f);
    auto& crate = p.box("Crate", {0, 0, 0});
    p.world.steps(5);
    EXPECT_EQ(crate.transform().position().y, 0.0f); // a plain collider stays put
    auto& rb = crate.sceneObject().addComponent<Rigidbody>();
    p.world.steps(10);
    // Ten steps drop it about 0.216 m.
    EXPECT_LT(crate.transform().position().y, -0.1f);
    EXPECT_EQ(crate.attachedRigidbody(), &rb);
    p.world.destroyImmediate(rb);
    // Read after the body is gone, so the exact comparison below shows that the crate no longer
    // moves at all.
    float y = crate.transform().position().y;
    p.world.steps(10);
    EXPECT_EQ(crate.transform().position().y, y);
    EXPECT_EQ(crate.attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(p.physics().raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, &crate);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The ray comes from above and meets the top face, half a metre over the centre, so the query
    // shape stayed where the fall ended.
    EXPECT_NEAR(hit.point.y, y + 0.5f, 0.01f);
}

TEST(Rigidbody, DrivesAChildColliderAndTeleportsWithItsTransform) {
    PhysicsWorld p;
    auto& body = p.object("Body", {0, 0, 0});
    auto& rb = body.addComponent<Rigidbody>();
    rb.useGravity = false;
    p.object("Arm", {2, 0, 0}, &body).addComponent<BoxCollider>();
    rb.setVelocity({0, 0, 1});
    // One second at 1 m/s takes the body to z = 1.
    p.world.steps(50);
    EXPECT_NEAR(body.transform().position().z, 1.0f, 1e-3f);
    RaycastHit hit;
    // Aimed at x = 2, z = 1, where the arm is only if the child's collider travelled with its
    // parent's body.
    ASSERT_TRUE(p.physics().raycast(Ray{{2, 5, 1}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.sceneObject->name(), "Arm");
    body.transform().setPosition({0, 0, 10}); // a teleport keeps the velocity
    // One step at 1 m/s adds 0.02 m to the new position, giving z = 10.02.
    p.world.step();
    EXPECT_NEAR(body.transform().position().z, 10.02f, 1e-3f);
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);
}

} // namespace
