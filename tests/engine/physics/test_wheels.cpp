/*
 * Settles a four-wheeled cart on the floor, drives it forward and then brakes it, all in one
 * world. The phases build on each other: the load reading needs the cart at rest, and the braking
 * check needs the speed gained while driving.
 */
#include "PhysicsFixtures.h"

#include "engine/physics/WheelCollider.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::PhysicsWorld;

namespace {

// A 100 kg cart on four ray-cast wheels, its body clear of the floor.
struct Cart {
    PhysicsWorld p;
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;

    Cart() {
        p.floor();
        auto& body = p.box("Cart", {0, 1.0f, 0}, {1.6f, 0.4f, 2.4f});
        rb = &body.sceneObject().addComponent<Rigidbody>();
        rb->mass = 100;
        for (glm::vec3 at : {glm::vec3(-0.8f, 0, 1), glm::vec3(0.8f, 0, 1), glm::vec3(-0.8f, 0, -1),
                             glm::vec3(0.8f, 0, -1)}) {
            auto& w = p.object("Wheel", at + glm::vec3(0, 1.0f, 0), &body.sceneObject())
                          .addComponent<WheelCollider>();
            w.radius = 0.4f;
            w.suspensionDistance = 0.3f;
            w.suspensionSpring.spring = 20000;
            w.suspensionSpring.damper = 2000;
            wheels.push_back(&w);
        }
    }
};

TEST(WheelCollider, SuspensionHoldsTheBodyUpAndMotorTorqueDrivesItForward) {
    Cart c;
    c.p.world.stepSeconds(2.0);
    float y = c.rb->transform().position().y;
    EXPECT_GT(y, 0.45f); // the box's underside (y - 0.2) stays off the floor
    EXPECT_LT(y, 1.0f);
    for (auto* w : c.wheels)
        EXPECT_TRUE(w->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(c.wheels[0]->getGroundHit(hit));
    EXPECT_EQ(hit.collider->name(), "Floor");
    // At rest each wheel should carry about a quarter of the weight: 100 * 9.81 / 4 = 245.25 N.
    // The tolerance admits 145.25 to 345.25, enough for a small remaining bounce.
    EXPECT_NEAR(hit.force, 100 * 9.81f / 4, 100.0f);
    for (auto* w : c.wheels)
        w->motorTorque = 100;
    c.p.world.stepSeconds(1.0);
    EXPECT_GT(c.rb->transform().position().z, 0.5f);
    // The torque is the same left and right, so the cart should run straight along +Z.
    EXPECT_NEAR(c.rb->transform().position().x, 0.0f, 0.05f);
    EXPECT_GT(c.wheels[0]->rpm(), 0.0f);
    for (auto* w : c.wheels) {
        // The drive torque goes to zero first, so the brakes work against the cart's motion alone.
        w->motorTorque = 0;
        w->brakeTorque = 500;
    }
    c.p.world.stepSeconds(2.0);
    EXPECT_NEAR(glm::length(c.rb->velocity()), 0.0f, 0.1f);
}

} // namespace
