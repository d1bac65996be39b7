// Scene data that nests too deep is rejected with an error naming the file and the place, instead of
// running the loader off the stack: objects, values and include chains, and include trees whose
// shared includes would be parsed again and again.
#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "support/MemorySource.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

std::string nestedChildren(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i)
        s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i)
        s += "]}";
    return s + "]}";
}

std::string nestedArrays(int levels) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Camera", "depth": )" +
           std::string(levels, '[') + std::string(levels, ']') + "}]}]}";
}

struct Loaded {
    bool ok;
    std::string error;
};

Loaded load(const std::map<std::string, std::string>& files) {
    registerEngineTypes();
    auto source = std::make_shared<vrs::test::MemorySource>();
    source->files = files;
    World world;
    std::string error;
    Scene* scene = loadSceneFile(world, source, "main.scene.json", "Main", error);
    return {scene != nullptr, error};
}

TEST(SceneLimits, DeepObjectsValuesAndIncludesAreRejectedNamingTheFile) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* error; // empty: it loads
    };
    std::map<std::string, std::string> chain;
    for (int i = 0; i < 20000; ++i)
        chain[i == 0 ? "main.scene.json" : "f" + std::to_string(i) + ".json"] =
            R"({"includes": ["f)" + std::to_string(i + 1) + R"(.json"]})";
    // Every file includes the next one twice: 2^40 parses without a bound.
    std::map<std::string, std::string> diamond;
    for (int i = 0; i < 40; ++i)
        diamond[i == 0 ? "main.scene.json" : "d" + std::to_string(i) + ".json"] =
            R"({"includes": ["d)" + std::to_string(i + 1) + R"(.json", "d)" + std::to_string(i + 1) +
            R"(.json"]})";
    diamond["d40.json"] = "{}";
    const Case cases[] = {
        {"20,000 levels of children",
         {{"main.scene.json", nestedChildren(20000)}},
         "main.scene.json: not valid JSON: arrays and objects nest deeper than 512 levels"},
        {"250 levels of children", {{"main.scene.json", nestedChildren(250)}}, ""},
        {"a field of 50,000 nested arrays",
         {{"main.scene.json", nestedArrays(50000)}},
         "main.scene.json: not valid JSON: arrays and objects nest deeper than 512 levels"},
        {"a chain of 20,000 includes", chain, "main.scene.json: includes nest deeper than 256 files"},
        {"includes sharing includes", diamond, "main.scene.json: includes more than 4096 files"},
    };
    for (auto& c : cases) {
        auto r = load(c.files);
        EXPECT_EQ(r.ok, std::string(c.error).empty()) << c.name << ": " << r.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
}

// Prefab instances nest objects too: a template holding an instance of the next one, each a few
// levels deep, reaches the object bound without any file being deep.
TEST(SceneLimits, PrefabInstancesCountTowardsTheObjectDepth) {
    std::string file = R"({"prefabs": {)";
    for (int i = 0; i < 30; ++i) {
        std::string inner =
            i + 1 < 30 ? R"({"prefab": "P)" + std::to_string(i + 1) + R"("})" : R"({"name": "leaf"})";
        std::string levels = inner;
        for (int k = 0; k < 10; ++k)
            levels = R"({"name": "l", "children": [)" + levels + "]}";
        file += (i ? ", " : "") + std::string("\"P") + std::to_string(i) + "\": " + levels;
    }
    file += R"(}, "objects": [{"prefab": "P0"}]})";
    auto r = load({{"main.scene.json", file}});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("objects nest deeper than 256 levels"), std::string::npos) << r.error;
}

} // namespace
