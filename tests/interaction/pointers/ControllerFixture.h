#pragma once
// A headless scene for the controller components: a world with scripted XR input, one scene being
// loaded until finish(), and a controller backend the test can fill behind the input manager.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "interaction/pointers/InputManager.h"

#include <memory>
#include <string>

namespace vrs::test {

// Answers what the test sets, the way a controller backend would.
struct FakeController : Veyrig::ControllerSource {
    glm::quat orientation{1, 0, 0, 0};
    glm::vec3 gyro{0.0f};
    glm::vec3 acceleration{0.0f};
    glm::vec2 touch{0.0f};
    Veyrig::DaydreamControllerVisualData visual;
    glm::quat Orientation() override { return orientation; }
    glm::vec3 Gyro() override { return gyro; }
    glm::vec3 Acceleration() override { return acceleration; }
    glm::vec2 TouchPos() override { return touch; }
    bool GetInput(Veyrig::InputMethod) override { return false; }
    Veyrig::DaydreamControllerVisualData GetDaydreamControllerVisualData() override { return visual; }
};

struct ControllerScene {
    engine::World world;
    engine::Scene* scene = nullptr;
    engine::ScriptedInput in{world};

    ControllerScene() {
        vrs::registerAllTypes();
        scene = &world.createScene("Controllers");
        world.beginLoad();
    }
    engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr) {
        return scene->createObject(name, parent);
    }
    void finish() { world.endLoad(scene->rootObjects()); }
    // A manager with a controller backend behind it.
    std::shared_ptr<FakeController> controller() {
        auto c = std::make_shared<FakeController>();
        Veyrig::InputManager::SetControllerSource(world, c);
        return c;
    }
};

} // namespace vrs::test
