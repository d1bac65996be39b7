#include "interaction/cameras/DebugCameras.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"

#include <algorithm>

namespace {
constexpr float kLeastRun = 1.0f;
constexpr float kMostRun = 1000.0f;
} // namespace

void Fly::describe(engine::TypeBuilder<Fly>& t) {
    t.base<engine::Component>();
    t.field("mouseSensitivity", &Fly::mouseSensitivity);
    t.field("speed", &Fly::speed);
    t.field("gravity", &Fly::gravity);
    t.field("shiftAdd", &Fly::shiftAdd);
    t.field("maxShift", &Fly::maxShift);
    t.field("walkerMode", &Fly::walkerMode);
    t.field("totalRun", &Fly::totalRun);
    t.field("rotationY", &Fly::rotationY);
    t.field("maximumY", &Fly::maximumY);
    t.field("minimumY", &Fly::minimumY);
    t.field("controller", &Fly::controller);
    t.op("resetRotation", &Fly::resetRotation);
}

void Fly::start() {
    controller = getComponent<engine::CharacterController>();
    engine::input(world()).setCursorLockState(engine::CursorLockMode::Locked);
}

void Fly::update() {
    if (engine::input(world()).getKeyUp(engine::KeyCode::Q)) walkerMode = !walkerMode;
}

void Fly::fixedUpdate() {
    const float step = world().time().fixedDeltaTime();
    look();
    const glm::vec3 v = velocity(direction(), step);
    engine::Transform& t = transform();
    if (walkerMode) {
        glm::vec3 motion = t.transformDirection(v * step);
        motion.y = -gravity * step;
        if (auto* cc = controller.get()) cc->move(motion);
        return;
    }
    const float height = t.position().y;
    t.translate(v * step, engine::Space::Self);
    if (engine::input(world()).getButton("Jump")) {
        glm::vec3 p = t.position();
        p.y = height;
        t.setPosition(p);
    }
}

void Fly::look() {
    auto& in = engine::input(world());
    rotationY = std::clamp(rotationY + in.getAxis("Mouse Y") * mouseSensitivity, minimumY, maximumY);
    engine::Transform& t = transform();
    const float yaw = t.localEulerAngles().y + in.getAxis("Mouse X") * mouseSensitivity;
    t.setLocalEulerAngles({-rotationY, yaw, 0.0f});
}

glm::vec3 Fly::direction() const {
    auto& in = engine::input(world());
    glm::vec3 d{in.getAxis("Horizontal"), 0.0f, in.getAxis("Vertical")};
    if (!walkerMode) {
        const bool down = in.getKey(engine::KeyCode::F);
        const bool up = in.getKey(engine::KeyCode::R);
        if (down != up) d.y = down ? -1.0f : 1.0f;
    }
    return d;
}

glm::vec3 Fly::velocity(const glm::vec3& dir, float step) {
    if (!engine::input(world()).getKey(engine::KeyCode::LeftShift)) {
        totalRun = std::clamp(totalRun * 0.5f, kLeastRun, kMostRun);
        return dir * speed;
    }
    totalRun += step;
    glm::vec3 v = dir * totalRun * shiftAdd;
    for (int i = 0; i < 3; ++i)
        v[i] = std::clamp(v[i], -maxShift, maxShift);
    return v;
}

void Fly::resetRotation(glm::vec3 lookAt) {
    transform().lookAt(lookAt);
}

void DIFDemoCameraFlight::describe(engine::TypeBuilder<DIFDemoCameraFlight>& t) {
    t.base<engine::Component>();
    t.field("camSpeed", &DIFDemoCameraFlight::camSpeed);
    t.field("camAngularSpeed", &DIFDemoCameraFlight::camAngularSpeed);
}

void DIFDemoCameraFlight::update() {
    auto& in = engine::input(world());
    engine::Transform& t = transform();
    const glm::vec3 move = t.right() * in.getAxis("Horizontal") + t.forward() * in.getAxis("Vertical");
    t.translate(move * camSpeed * world().time().deltaTime(), engine::Space::World);
    if (in.getAxis("Fire2") > 0.0f) {
        t.rotate({0, 1, 0}, in.getAxis("Mouse X") * camAngularSpeed, engine::Space::World);
        t.rotate({1, 0, 0}, -(in.getAxis("Mouse Y") * camAngularSpeed), engine::Space::Self);
    }
}
