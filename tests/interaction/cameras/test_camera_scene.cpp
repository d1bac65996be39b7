/*
 * Writes a small scene to a fresh folder, loads it through a folder source, and checks that its
 * values and references arrive in the live camera components. The assertions run after one world
 * step, so they cover the loaded data together with what the components do on starting. Types have
 * to be registered before the load, because the scene names its components by string.
 */
#include "app/AppTestUtil.h"
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneLoader.h"
#include "interaction/cameras/FirstPersonController.h"
#include "interaction/cameras/RingAnimationController.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/cameras/WebGLCameraDrag.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// References are object paths, so "Body/Head" means the child Head under Body. Dot and Setup are
// written inactive, and maximumX is left out on purpose to show a default.
const char* kRigScene = R"({
    "objects": [
        {"name": "Body",
         "components": [{"type": "Veyrig.StreetViewCamera", "speed": 2, "minimumX": -60,
                         "colorOn": [0, 0, 1, 1], "ignoredLayers": 32,
                         "cameraTransform": {"ref": "Body/Head"}, "ringAnimator": {"ref": "Ring"},
                         "m_MultiplatformSetup": {"ref": "Setup"}}],
         "children": [{"name": "Head", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
        {"name": "Ring", "components": [{"type": "RingAnimationController"}]},
        {"name": "Walker",
         "components": [{"type": "FirstPersonController", "m_WalkSpeed": 3,
                         "m_MouseLook": {"XSensitivity": 4, "smooth": true},
                         "selectionRedicle": {"ref": "Dot"}},
                        {"type": "WebGLCameraDrag", "controller": {"ref": "Walker"}}]},
        {"name": "Dot", "active": false},
        {"name": "Setup", "active": false, "components": [{"type": "MultiplatformSetup"}]}
    ]
})";

TEST(CameraScene, RigReadsFromSceneDataAndStarts) {
    vrs::registerAllTypes();
    vrs::test::FreshDir dir;
    vrs::test::writeText(dir / "rig.scene.json", kRigScene);
    World world;
    std::string error;
    Scene* scene =
        loadSceneFile(world, std::make_shared<FolderSource>(dir.path()), "rig.scene.json", "Rig", error);
    ASSERT_TRUE(scene) << error;
    world.step();
    auto* cam = world.findFirst<Veyrig::StreetViewCamera>();
    ASSERT_TRUE(cam);
    // The scene key is "speed", but the value lands in the field defaultSpeed.
    EXPECT_FLOAT_EQ(cam->defaultSpeed, 2.0f);
    EXPECT_FLOAT_EQ(cam->minimumX, -60.0f);
    // Not in the scene data, so 90 is the component's own default surviving the load.
    EXPECT_FLOAT_EQ(cam->maximumX, 90.0f);
    EXPECT_EQ(cam->colorOn, Color(0, 0, 1, 1));
    EXPECT_EQ(cam->ignoredLayers, 32);
    // The scene sets no reticle, only ringAnimator, yet reticle must end up as the object that
    // carries the ring.
    EXPECT_EQ(cam->reticle.get(), &world.findFirst<RingAnimationController>()->sceneObject());
    auto* walker = world.findFirst<FirstPersonController>();
    ASSERT_TRUE(walker);
    EXPECT_FLOAT_EQ(walker->m_WalkSpeed, 3.0f);
    EXPECT_FLOAT_EQ(walker->m_MouseLook.XSensitivity, 4.0f);
    EXPECT_TRUE(walker->m_MouseLook.smooth);
    // Dot is loaded inactive, so this holds only if something switches it on by the end of the
    // first step.
    EXPECT_TRUE(walker->selectionRedicle->activeSelf());
    EXPECT_EQ(world.findFirst<WebGLCameraDrag>()->controller.get(), walker);
}

} // namespace
