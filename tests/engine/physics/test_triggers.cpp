/*
 * Checks when trigger messages are sent, to whom and in what order, by comparing the shared log
 * with the exact lines expected. Kinematic movers pass through zones or rest inside them, and the
 * tests then disable, deactivate or destroy one side. Walking out of a zone sends an exit, while a
 * collider that is taken away inside it sends none. Messages of a pair go to the older collider's
 * object first, so the order in which a test creates its objects is part of what it expects.
 */
#include "PhysicsFixtures.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::PhysicsRecorder;
using vrs::test::PhysicsWorld;

namespace {

using Lines = std::vector<std::string>;

// A kinematic sphere that moves along +z by a fixed amount every fixed step.
class Mover : public Component {
public:
    float speed = 0.2f; // metres per step
protected:
    void fixedUpdate() override {
        // Needs a Rigidbody on the same object, which addMover adds before this component.
        auto* rb = getComponent<Rigidbody>();
        // Starts from the body's own position, so the steps add up: 60 of them at 0.2 m cover 12
        // m.
        rb->movePosition(rb->position() + glm::vec3(0, 0, speed));
    }
};

struct TriggerScene {
    PhysicsWorld p;
    SceneObject* mover = nullptr;

    // Adds a recorded kinematic sphere of radius 0.25. A speed of 0 keeps it in place, for tests
    // that start inside a zone.
    SceneObject& addMover(const std::string& name, const glm::vec3& at, float speed = 0.2f) {
        auto& s = p.sphere(name, at, 0.25f);
        s.sceneObject().addComponent<Rigidbody>().isKinematic = true;
        s.sceneObject().addComponent<Mover>().speed = speed;
        p.record(s.sceneObject());
        return s.sceneObject();
    }
    // A recorded trigger box without a body, so it counts as static.
    SceneObject& zone(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
        auto& z = p.box(name, at, size, true);
        p.record(z.sceneObject());
        return z.sceneObject();
    }
};

TEST(Triggers, KinematicBodyMovedThroughATriggerEntersThenExitsOnBothSidesAndEveryComponent) {
    TriggerScene s;
    auto& zone = s.zone("Zone", {0, 0, 5}, glm::vec3(2));
    s.p.record(zone, "#2"); // a second component on the same object hears the same messages
    s.addMover("Mover", {0, 0, 0});
    s.p.world.steps(60);
    // Both recorders on the zone run before the mover's, because the zone was created first; the
    // exit keeps the same order.
    EXPECT_EQ(s.p.log.lines, (Lines{"Zone enter Mover", "Zone#2 enter Mover", "Mover enter Zone",
                                    "Zone exit Mover", "Zone#2 exit Mover", "Mover exit Zone"}));
    // Inside from z = 3.75 to z = 6.25 at 0.2 m per step: a dozen steps of stay, give or take one.
    auto* rec = zone.getComponent<PhysicsRecorder>();
    EXPECT_GE(rec->stays, 10);
    EXPECT_LE(rec->stays, 13);
}

TEST(Triggers, NestedVolumesEnterOutsideInAndExitInsideOut) {
    TriggerScene s;
    // Outer spans z = 3 to 9 and Inner 5.5 to 6.5. With its radius the mover meets them at 2.75
    // and 5.25 and leaves them at 6.75 and 9.25, and 70 steps carry it to 14.
    s.zone("Outer", {0, 0, 6}, glm::vec3(6));
    s.zone("Inner", {0, 0, 6}, glm::vec3(1));
    s.addMover("Mover", {0, 0, 0});
    s.p.world.steps(70);
    Lines moverSide;
    for (auto& l : s.p.log.lines)
        if (l.rfind("Mover ", 0) == 0) moverSide.push_back(l);
    EXPECT_EQ(moverSide,
              (Lines{"Mover enter Outer", "Mover enter Inner", "Mover exit Inner", "Mover exit Outer"}));
}

TEST(Triggers, TwoBodiesEnteringInOneStepArriveInRegistrationOrder) {
    TriggerScene s;
    s.zone("Zone", {0, 0, 5}, {6, 2, 2});
    // B is added before A, so sorting by name would give the opposite order. Both start at z = 0
    // with the same speed and therefore reach the zone in the same step.
    s.addMover("B", {1, 0, 0});
    s.addMover("A", {-1, 0, 0});
    s.p.world.steps(30);
    EXPECT_EQ(s.p.log.count("Zone enter B"), 1);
    EXPECT_EQ(s.p.log.count("Zone enter A"), 1);
    Lines zoneSide;
    for (auto& l : s.p.log.lines)
        if (l.rfind("Zone enter", 0) == 0) zoneSide.push_back(l);
    EXPECT_EQ(zoneSide, (Lines{"Zone enter B", "Zone enter A"}));
}

TEST(Triggers, StaticAgainstStaticNeverFires) {
    TriggerScene s;
    s.zone("Zone", {0, 0, 0}, glm::vec3(4));
    s.zone("OtherZone", {1, 0, 0}, glm::vec3(4));
    auto& wall = s.p.box("Wall", {0, 0, 0}, glm::vec3(1));
    s.p.record(wall.sceneObject());
    s.p.world.steps(10);
    wall.transform().setPosition({0.5f, 0, 0}); // moving a collider without a body keeps it static
    s.p.world.steps(10);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(s.p.log.lines.empty()) << s.p.log.lines.front();
}

struct LeaveCase {
    const char* what;
    // A plain function pointer, which is enough because the lambdas in the table capture nothing.
    void (*leave)(SceneObject& mover, SceneObject& zone, World& w);
    bool moverStays; // the mover's collider is still there afterwards
};

TEST(Triggers, ColliderLeavingWhileInsideSendsNoExitToEitherSide) {
    const LeaveCase cases[] = {
        {"mover collider disabled",
         [](SceneObject& m, SceneObject&, World&) { m.getComponent<Collider>()->setEnabled(false); }, false},
        {"mover deactivated", [](SceneObject& m, SceneObject&, World&) { m.setActive(false); }, false},
        {"mover destroyed", [](SceneObject& m, SceneObject&, World& w) { w.destroy(m); }, false},
        {"zone collider disabled",
         [](SceneObject&, SceneObject& z, World&) { z.getComponent<Collider>()->setEnabled(false); }, true},
        {"zone destroyed", [](SceneObject&, SceneObject& z, World& w) { w.destroy(z); }, true},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TriggerScene s;
        auto& zone = s.zone("Zone", {0, 0, 0}, glm::vec3(4));
        // With speed 0 the mover stays inside, so the change made by the case is the only way the
        // overlap can end.
        auto& mover = s.addMover("Mover", {0, 0, 0}, 0.0f);
        s.p.world.steps(3);
        // Makes sure the pair really was overlapping; without an enter, a missing exit would prove
        // nothing.
        ASSERT_EQ(s.p.log.lines, (Lines{"Zone enter Mover", "Mover enter Zone"}));
        c.leave(mover, zone, s.p.world);
        s.p.world.steps(5);
        // Still just the two enter lines after five more steps.
        EXPECT_EQ(s.p.log.lines.size(), 2u) << s.p.log.lines.back();
    }
}

TEST(Triggers, ReenablingInsideEntersAgain) {
    TriggerScene s;
    s.zone("Zone", {0, 0, 0}, glm::vec3(4));
    auto& mover = s.addMover("Mover", {0, 0, 0}, 0.0f);
    s.p.world.steps(2);
    // Two steps pass while it is disabled, so the pair is seen as gone before the collider
    // returns. The return counts as a new enter even though no exit was sent.
    mover.getComponent<Collider>()->setEnabled(false);
    s.p.world.steps(2);
    mover.getComponent<Collider>()->setEnabled(true);
    s.p.world.steps(2);
    EXPECT_EQ(s.p.log.count("Zone enter Mover"), 2);
    EXPECT_EQ(s.p.log.count("Zone exit Mover"), 0);
}

TEST(Triggers, ACallbackThatDestroysTheOtherSideStopsItsPendingMessages) {
    struct Destroyer : Component {
    protected:
        // Destroys the other object at once, in the middle of delivering the enter messages for
        // this pair.
        void onTriggerEnter(Collider& other) override { world().destroyImmediate(other.sceneObject()); }
    };
    TriggerScene s;
    // Created before the mover so that its callback runs first. It has no recorder, so a line in
    // the log could only come from the mover.
    auto& zone = s.p.box("Zone", {0, 0, 0}, glm::vec3(4), true).sceneObject();
    zone.addComponent<Destroyer>();
    s.addMover("Mover", {0, 0, 0}, 0.0f);
    s.p.world.steps(3);
    // The mover was destroyed on the zone's side of the enter, before its own side ran.
    EXPECT_TRUE(s.p.log.lines.empty());
    EXPECT_EQ(s.p.world.findObject("Mover"), nullptr);
}

TEST(Triggers, CharacterControllerWalkingThroughATriggerEntersAndExits) {
    PhysicsWorld p;
    p.floor();
    auto& zone = p.box("Zone", {0, 1, 3}, {2, 2, 1}, true);
    p.record(zone.sceneObject());
    // Has no Rigidbody; the controller alone has to set off the trigger. Only the zone is
    // recorded, which is why the log holds one side.
    auto& cc = p.object("Walker", {0, 1.02f, 0}).addComponent<CharacterController>();
    for (int i = 0; i < 60; ++i) {
        p.world.step();
        // The small downward part holds the walker on the floor, and 60 moves of 0.1 m take it to
        // about z = 6, past the zone at 2.5 to 3.5.
        cc.move({0, -0.05f, 0.1f});
    }
    EXPECT_EQ(p.log.lines, (Lines{"Zone enter Walker", "Zone exit Walker"}));
    EXPECT_GT(cc.transform().position().z, 5.0f); // a trigger never blocks
}

} // namespace
