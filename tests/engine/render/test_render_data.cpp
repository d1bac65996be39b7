#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Material, RendererInstanceLeavesTheSharedAssetAlone) {
    World w;
    Scene& s = w.createScene("S");
    auto shared = std::make_shared<Material>("Unlit/Color");
    shared->name = "Red";
    shared->setColor("_Color", {1, 0, 0, 1});
    auto& a = s.createObject("A").addComponent<MeshRenderer>();
    auto& b = s.createObject("B").addComponent<MeshRenderer>();
    a.setSharedMaterial(shared);
    b.setSharedMaterial(shared);

    EXPECT_EQ(a.sharedMaterial(), shared); // reading the shared one makes no copy
    auto inst = a.material();
    ASSERT_NE(inst, nullptr);
    EXPECT_NE(inst, shared);
    EXPECT_EQ(inst->name, "Red (Instance)");
    EXPECT_EQ(inst->getColor("_Color"), Color(1, 0, 0, 1));
    inst->setColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(shared->getColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(b.material()->getColor("_Color"), Color(1, 0, 0, 1));
    // One instance per renderer, and it is what the renderer now shares.
    EXPECT_EQ(a.material(), inst);
    EXPECT_EQ(a.sharedMaterial(), inst);
    // Changing the asset reaches renderers without an instance only.
    auto c = std::make_shared<Material>(*shared);
    auto& r = s.createObject("C").addComponent<MeshRenderer>();
    r.setSharedMaterial(c);
    c->setFloat("_Glossiness", 0.25f);
    EXPECT_EQ(r.sharedMaterial()->getFloat("_Glossiness"), 0.25f);

    EXPECT_TRUE(shared->hasProperty("_Color"));
    EXPECT_FALSE(shared->hasProperty("_MainTex"));
    shared->setTexture("_MainTex", std::make_shared<Texture2D>(2, 2));
    EXPECT_TRUE(shared->hasProperty("_MainTex"));
    EXPECT_EQ(shared->mainTexture()->width(), 2);
}

TEST(Mesh, NormalsAndBounds) {
    Mesh m;
    // A quad in the XY plane, wound clockwise seen from -Z (the viewer's side).
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    m.triangles = {0, 1, 2, 0, 2, 3};
    m.recalculateNormals();
    for (auto& n : m.normals)
        EXPECT_EQ(n, glm::vec3(0, 0, -1));
    m.recalculateBounds();
    EXPECT_EQ(m.bounds.center, glm::vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(m.bounds.extents, glm::vec3(0.5f, 0.5f, 0));
    m.blendShapeNames = {"Smile", "Blink"};
    EXPECT_EQ(m.getBlendShapeIndex("Blink"), 1);
    EXPECT_EQ(m.getBlendShapeIndex("Frown"), -1);
}

TEST(ParticleSystem, DeterministicEmissionAndControls) {
    engine::registerEngineTypes();
    World w;
    SceneObject& o = w.createScene("S").createObject("Sparks");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.rateOverTime = 10;
    ps.startLifetime = 1.0f;
    ps.duration = 5.0f;
    EXPECT_TRUE(ps.isPlaying()); // play on awake
    w.steps(50);                 // 1 s at 10 per second, the first ones just expiring
    EXPECT_GE(ps.particleCount(), 9);
    EXPECT_LE(ps.particleCount(), 10);

    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    w.steps(60);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());

    ps.emit(7);
    EXPECT_EQ(ps.particleCount(), 7);
    ps.pause();
    w.steps(100);
    EXPECT_EQ(ps.particleCount(), 7); // paused particles do not age
    ps.clear();
    EXPECT_EQ(ps.particleCount(), 0);

    // Scene data reaches Play and Stop by name.
    EXPECT_EQ(o.sendMessage("Play"), 1);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(o.sendMessage("Stop"), 1);
    EXPECT_FALSE(ps.isPlaying());

    // A non-looping system stops emitting after its duration.
    ps.loop = false;
    ps.duration = 0.5f;
    ps.clear();
    ps.play();
    w.steps(100);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(LineAndSprite, RendererData) {
    World w;
    SceneObject& o = w.createScene("S").createObject("Line");
    o.transform().setPosition({0, 0, 10});
    auto& line = o.addComponent<LineRenderer>();
    line.setPositionCount(2);
    line.setPosition(1, {1, 0, 0});
    line.useWorldSpace = false;
    EXPECT_EQ(line.worldPositions()[1], glm::vec3(1, 0, 10));
    line.startWidth = 0.2f;
    line.endWidth = 0.1f;
    EXPECT_FLOAT_EQ(line.widthAt(0.5f), 0.15f);

    Texture2D tex(8, 4, {1, 1, 1, 1});
    tex.setPixel(0, 0, {0, 0, 0, 0});
    EXPECT_EQ(tex.getPixel(0, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(tex.getPixel(8, 0), Color(0, 0, 0, 0)); // repeats
    tex.wrapMode = TextureWrapMode::Clamp;
    EXPECT_EQ(tex.getPixel(-3, -3), Color(0, 0, 0, 0));
    EXPECT_NEAR(tex.getPixelBilinear(1.0f / 8, 1.0f / 4).w, 0.75f,
                1e-3f); // between 1 clear and 3 solid texels

    // PNG bytes round trip with the bottom row first.
    Texture2D back;
    ASSERT_TRUE(back.loadImage(tex.encodeToPNG()));
    EXPECT_EQ(back.width(), 8);
    EXPECT_EQ(back.getPixel(0, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(back.getPixel(1, 0), Color(1, 1, 1, 1));
    EXPECT_FALSE(back.loadImage("not an image"));
    EXPECT_EQ(back.width(), 8);
}

} // namespace
