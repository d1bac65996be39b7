/*
 * Gives a test one world with one scene, and turns physics callbacks into text lines that can be
 * compared as a whole. The placing helpers create an object, set its position, then add and
 * configure a collider, and hand back a reference for further changes. Recorders write into the
 * log that sits beside the world, so messages to several objects land in one list in the order the
 * callbacks ran.
 */
#pragma once
// A headless world with helpers that place colliders, and a component that records the physics
// messages its object receives.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <string>
#include <vector>

namespace vrs::test {

struct PhysicsEventLog {
    std::vector<std::string> lines;
    // Compares whole lines, so "Zone enter B" does not count "Zone#2 enter B".
    int count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines)
            n += l == line;
        return n;
    }
};

// Writes "self verb other" for each trigger and collision message.
class PhysicsRecorder : public engine::Component {
public:
    explicit PhysicsRecorder(PhysicsEventLog* log = nullptr, std::string tag = {})
        : log_(log), tag_(std::move(tag)) {}
    // A copy of the latest enter only; the end of a contact leaves it unchanged.
    engine::Collision lastCollision;

protected:
    void onTriggerEnter(engine::Collider& c) override { add("enter", c); }
    void onTriggerStay(engine::Collider&) override { ++stays; }
    void onTriggerExit(engine::Collider& c) override { add("exit", c); }
    void onCollisionEnter(engine::Collision& c) override {
        lastCollision = c;
        add("hit", *c.collider);
    }
    void onCollisionExit(engine::Collision& c) override { add("unhit", *c.collider); }

public:
    // Stays are counted instead of logged, so a log compared line by line does not depend on how
    // many steps an overlap lasted.
    int stays = 0;

private:
    void add(const char* verb, engine::Collider& other) {
        // The tag follows the name without a space: "#2" on Zone gives "Zone#2 enter Mover".
        if (log_) log_->lines.push_back(name() + tag_ + " " + verb + " " + other.name());
    }
    PhysicsEventLog* log_;
    std::string tag_;
};

struct PhysicsWorld {
    engine::World world;
    // Initialised from world, so world has to stay declared above it.
    engine::Scene& scene = world.createScene("Physics");
    PhysicsEventLog log;

    engine::Physics& physics() { return engine::physics(world); }

    engine::SceneObject& object(const std::string& name, const glm::vec3& position,
                                engine::SceneObject* parent = nullptr) {
        auto& o = scene.createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    engine::BoxCollider& box(const std::string& name, const glm::vec3& position,
                             const glm::vec3& size = glm::vec3(1.0f), bool trigger = false,
                             engine::SceneObject* parent = nullptr) {
        auto& c = object(name, position, parent).addComponent<engine::BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return c;
    }
    engine::SphereCollider& sphere(const std::string& name, const glm::vec3& position, float radius = 0.5f) {
        auto& c = object(name, position).addComponent<engine::SphereCollider>();
        c.setRadius(radius);
        return c;
    }
    PhysicsRecorder& record(engine::SceneObject& o, const std::string& tag = {}) {
        // The recorder keeps the address of log, so this struct must not move while recorders are
        // in use.
        return o.addComponent<PhysicsRecorder>(&log, tag);
    }
    // A floor whose top is at y = top.
    engine::BoxCollider& floor(float top = 0.0f, const glm::vec3& at = {0, 0, 0},
                               const glm::vec3& size = {40, 1, 40}) {
        // The centre goes half a height below the top: top 0 and height 1 put it at y = -0.5.
        return box("Floor", at + glm::vec3(0, top - size.y * 0.5f, 0), size);
    }
};

} // namespace vrs::test
