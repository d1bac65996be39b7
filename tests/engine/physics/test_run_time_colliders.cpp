/*
 * Covers what a collider or body does when code changes it in a running world: a new box takes its
 * size from the object's mesh unless it is made during a load, and a body that has come to rest
 * moves again once gravity may act on it. These tests build their worlds directly and register the
 * types they need themselves.
 */
#include "engine/core/CoreTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderers.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

// Two triangles whose bounds run from (-1, 0, -4) to (3, 5, 2). That gives the size (4, 5, 6) and
// the centre (1, 2.5, -1), which differ on each axis, so a mixed-up axis or an ignored offset
// shows.
std::shared_ptr<Mesh> wedge() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-1, 0, 2}, {3, 0, 2}, {3, 5, 2}, {-1, 0, -4}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST(RunTimeColliders, ABoxAddedByCodeFitsItsObjectsMeshAndOneFromALoadKeepsItsSize) {
    registerCoreTypes();
    registerPhysicsTypes();
    registerRenderTypes();
    World world;
    Scene& scene = world.createScene("S");
    SceneObject& fitted = scene.createObject("Fitted");
    // The mesh has to be in place first, because the new box is checked right after it is added,
    // with no step in between.
    fitted.addComponent<MeshFilter>().sharedMesh = wedge();
    auto& box = fitted.addComponent<BoxCollider>();
    EXPECT_EQ(box.size(), glm::vec3(4, 5, 6));
    EXPECT_EQ(box.center(), glm::vec3(1, 2.5f, -1));
    // Without a mesh the default box stays.
    SceneObject& bare = scene.createObject("Bare");
    EXPECT_EQ(bare.addComponent<BoxCollider>().size(), glm::vec3(1));
    // Made inside a load (a scene file or a prefab copy), the box keeps what the data set.
    world.beginLoad();
    SceneObject& loaded = scene.createObject("Loaded");
    // Has the same mesh as the fitted object, so the load is what makes the difference.
    loaded.addComponent<MeshFilter>().sharedMesh = wedge();
    auto& kept = loaded.addComponent<BoxCollider>();
    kept.setSize({0.5f, 0.5f, 0.5f});
    world.endLoad({&loaded});
    // Checked after the load has ended, so ending it must not fit the box to the mesh either.
    EXPECT_EQ(kept.size(), glm::vec3(0.5f));
    EXPECT_FALSE(kept.addedAtRunTime());
    EXPECT_TRUE(box.addedAtRunTime());
}

TEST(RunTimeColliders, ABodyAsleepWhileFrozenFallsOnceItsConstraintsAreLifted) {
    registerCoreTypes();
    registerPhysicsTypes();
    World world;
    Scene& scene = world.createScene("S");
    SceneObject& rock = scene.createObject("Rock");
    rock.transform().setPosition({0, 10, 0});
    rock.addComponent<BoxCollider>();
    auto& body = rock.addComponent<Rigidbody>();
    body.constraints = RigidbodyConstraints::FreezeAll;
    world.stepSeconds(5.0); // long enough for the still body to be put to sleep
    EXPECT_FLOAT_EQ(rock.transform().position().y, 10.0f);
    // Only the field is written, with no call to wake the body, so the engine has to notice the
    // change by itself.
    body.constraints = RigidbodyConstraints::None;
    world.stepSeconds(1.0);
    // One second of free fall covers about 5 m, from 10 to near 5.
    EXPECT_LT(rock.transform().position().y, 6.0f);
    // Likewise a weightless body given its weight.
    SceneObject& feather = scene.createObject("Feather");
    // Set 5 m to the side, so the feather falls without touching the rock.
    feather.transform().setPosition({5, 10, 0});
    feather.addComponent<BoxCollider>();
    auto& light = feather.addComponent<Rigidbody>();
    light.useGravity = false;
    // Nothing acts on the weightless body here, so it can fall asleep before gravity is switched
    // on.
    world.stepSeconds(5.0);
    light.useGravity = true;
    world.stepSeconds(1.0);
    EXPECT_LT(feather.transform().position().y, 6.0f);
}

} // namespace
