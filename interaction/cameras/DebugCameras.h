#pragma once
// Two free cameras for looking around a scene on a desktop while authoring or testing it: a flying
// one that can also walk on the ground, and a simple mover that turns while the second button is held.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec3.hpp>

namespace engine {
class CharacterController;
template <class T> class TypeBuilder;
} // namespace engine

class Fly : public engine::Component {
public:
    float mouseSensitivity = 5.0f; // degrees per unit of mouse axis
    float speed = 10.0f;
    float gravity = 20.0f;
    float shiftAdd = 25.0f;
    float maxShift = 100.0f;
    bool walkerMode = false;
    float totalRun = 1.0f; // seconds of Shift acceleration
    float rotationY = 0.0f;
    float maximumY = 90.0f;
    float minimumY = -90.0f;
    engine::Ref<engine::CharacterController> controller;

    void resetRotation(glm::vec3 lookAt);

    static void describe(engine::TypeBuilder<Fly>& t);

protected:
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void look();
    glm::vec3 direction() const;
    glm::vec3 velocity(const glm::vec3& dir, float step);
};

class DIFDemoCameraFlight : public engine::Component {
public:
    float camSpeed = 12.0f;       // metres per second
    float camAngularSpeed = 3.0f; // degrees per unit of mouse axis

    static void describe(engine::TypeBuilder<DIFDemoCameraFlight>& t);

protected:
    void update() override;
};
