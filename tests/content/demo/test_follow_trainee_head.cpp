// The demo panel holder that follows the trainee's head: position and heading, never tilt.
#include "app/RegisterTypes.h"
#include "content/demo/FollowTraineeHead.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "scenario/core/ScenarioController.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(FollowTraineeHead, KeepsTheHolderAtTheContextsHeadTurnedOnlyWithItsHeading) {
    vrs::registerAllTypes();
    World world;
    Scene& scene = world.createScene("Follow");
    world.beginLoad();
    SceneObject& head = scene.createObject("Head");
    head.transform().setPosition({3, 1.6f, -2});
    head.transform().setEulerAngles({30, 70, 10});
    SceneObject& holder = scene.createObject("Holder");
    holder.addComponent<FollowTraineeHead>();
    SceneObject& panel = scene.createObject("Panel", &holder);
    panel.transform().setLocalPosition({0, 0, 2});
    world.endLoad(scene.rootObjects());
    // The context the rig wiring hands the head to.
    scene.createObject("Context").addComponent<ScenarioController>().uIParent = &head;
    world.step();
    const Transform& h = holder.transform();
    EXPECT_NEAR(glm::distance(h.position(), glm::vec3(3, 1.6f, -2)), 0.0f, 1e-5f);
    EXPECT_NEAR(h.eulerAngles().y, 70.0f, 1e-3f);
    EXPECT_NEAR(h.up().y, 1.0f, 1e-5f);
    // A panel two metres ahead in the holder is two metres ahead of the trainee on the level.
    const glm::vec3 ahead = panel.transform().position() - head.transform().position();
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(ahead), 2.0f, 1e-5f);
    head.transform().setPosition({-1, 1.6f, 4});
    world.step();
    EXPECT_NEAR(glm::distance(h.position(), glm::vec3(-1, 1.6f, 4)), 0.0f, 1e-5f);
}
