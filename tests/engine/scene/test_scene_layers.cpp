#include "engine/core/CoreTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "support/MemorySource.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SceneLayers, TheLayersASceneDefinesAreKnownEvenWhenNoObjectUsesThem) {
    registerCoreTypes();
    auto source = std::make_shared<vrs::test::MemorySource>();
    source->files["zones.scene.json"] = R"({"layers": {"Zones": 12, "Cables": 13},
        "objects": [{"name": "Wire", "layer": "Cables"}]})";
    World world;
    std::string err;
    ASSERT_NE(loadSceneFile(world, source, "zones.scene.json", "Zones", err), nullptr) << err;
    auto& names = world.store<LayerNames>();
    EXPECT_EQ(names.nameToLayer("Zones"), 12);
    EXPECT_EQ(names.nameToLayer("Cables"), 13);
    // A layer a later scene gives another number keeps the one it had.
    source->files["again.scene.json"] = R"({"layers": {"Zones": 14}, "objects": []})";
    ASSERT_NE(loadSceneFile(world, source, "again.scene.json", "Again", err), nullptr) << err;
    EXPECT_EQ(names.nameToLayer("Zones"), 12);
    EXPECT_TRUE(names.layerToName(14).empty());
}
