/*
 * Packs a small source folder into an archive, opens it from disk, from memory or asynchronously,
 * and loads its scenes and assets through a World; other tests feed the opener broken archives.
 * The fixture rebuilds the folder for each test, so a test may add or damage files freely. Good
 * archives come from packBundle, which refuses bad scenes itself, so malformed ones are written
 * with libzip by makeZip. Component types are registered first because opening a bundle already
 * checks the types its scenes use.
 */
#include "../scene/SceneTestTypes.h"

#include "engine/EngineTypes.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Bundles : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs again before each test in the same process, so both registrations have to bear
        // being repeated.
        engine::registerEngineTypes();
        scenetest::registerSceneTestTypes();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        tmp = fs::temp_directory_path() / ("vrs-bundle-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(tmp);
        fs::create_directories(tmp / "src/scenes");
        fs::create_directories(tmp / "src/data");
        // Paths in a scene are relative to the scene's own folder: ../data/tuning.json seen from
        // scenes/ is data/tuning.json. Part is defined only in parts.json, so PartA depends on the
        // include being followed.
        put("src/scenes/Main.scene.json",
            R"({"includes": ["parts.json"], "objects": [
                 {"name": "Root", "components": [{"type": "Test.Holder", "tuning": {"asset": "../data/tuning.json"}}]},
                 {"prefab": "Part", "name": "PartA"}]})");
        put("src/scenes/parts.json",
            R"({"prefabs": {"Part": {"name": "Part", "components": [{"type": "Test.Holder", "label": "part"}]}}})");
        put("src/scenes/Second.scene.json", R"({"objects": [{"name": "Other"}]})");
        put("src/data/tuning.json", R"({"level": 3})");
        put("src/data/notes.txt", "read me");
    }
    void TearDown() override { fs::remove_all(tmp); }
    // A failed ASSERT returns from put alone, not from its caller; after such a failure in SetUp,
    // GoogleTest skips the test body.
    void put(const std::string& rel, const std::string& text) {
        fs::create_directories((tmp / rel).parent_path());
        ASSERT_TRUE(atomicWrite(tmp / rel, text));
    }
    fs::path tmp;
};

TEST_F(Bundles, APackedFolderLoadsItsScenesAndAssets) {
    std::string err;
    ASSERT_TRUE(packBundle(tmp / "src", tmp / "module.bundle", err)) << err;
    World w;
    auto& reg = BundleRegistry::of(w);
    auto b = reg.open(tmp / "module.bundle", err);
    ASSERT_TRUE(b) << err;
    // Paths are relative to the packed folder. parts.json is not listed, although Main includes
    // it.
    EXPECT_EQ(b->scenePaths(),
              (std::vector<std::string>{"scenes/Main.scene.json", "scenes/Second.scene.json"}));
    auto& sm = SceneManager::of(w);
    ASSERT_TRUE(sm.hasScene("Main"));
    Scene* s = sm.loadNow("Main", LoadSceneMode::Single, &err);
    ASSERT_NE(s, nullptr) << err;
    auto* h = s->find("Root")->getComponent<scenetest::Holder>();
    ASSERT_TRUE(h->tuning);
    EXPECT_EQ(h->tuning->level, 3);
    EXPECT_EQ(s->find("PartA")->getComponent<scenetest::Holder>()->label, "part");
    auto text = w.store<AssetCache>().load<TextAsset>(w, b, "data/notes.txt", err);
    ASSERT_TRUE(text) << err;
    EXPECT_EQ(text->text, "read me");

    // Unloading with its objects takes the bundle's scenes away.
    Ref<SceneObject> root(s->find("Root"));
    // No world step follows before the checks, so the objects must be gone by the time unload
    // returns.
    reg.unload(b->name(), true);
    EXPECT_FALSE(root);
    EXPECT_FALSE(sm.hasScene("Main"));
    EXPECT_EQ(reg.find(b->name()), nullptr);
}

TEST_F(Bundles, OpensFromMemoryAndAsynchronously) {
    std::string err;
    ASSERT_TRUE(packBundle(tmp / "src", tmp / "m.bundle", err)) << err;
    auto bytes = readFile(tmp / "m.bundle");
    ASSERT_TRUE(bytes);
    auto b = Bundle::openMemory(*bytes, "m.bundle", err);
    ASSERT_TRUE(b) << err;
    EXPECT_EQ(b->read("data/tuning.json").value_or(""), R"({"level": 3})");

    World w;
    std::shared_ptr<Bundle> got;
    bool done = false;
    Bundle::openFileAsync(w, tmp / "m.bundle", [&](std::shared_ptr<Bundle> r, const std::string&) {
        got = r;
        done = true;
    });
    // Stops after 500 steps, so a callback that never comes fails the check below instead of
    // hanging. A separate done flag also ends the loop when the callback delivers a null bundle.
    for (int i = 0; i < 500 && !done; ++i)
        w.step();
    EXPECT_TRUE(got);
}

std::string makeZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // libzip does not copy these buffers and reads them only in zip_close, so they must stay put
    // until then. Without the reserve, growth could move short strings such as "{", whose bytes
    // lie inside the string object.
    std::vector<std::string> keep;
    keep.reserve(entries.size());
    for (auto& [name, bytes] : entries) {
        keep.push_back(bytes);
        zip_file_add(z, name.c_str(), zip_source_buffer(z, keep.back().data(), keep.back().size(), 0), 0);
    }
    zip_close(z);
    return file.string();
}

// One archive to refuse; mustMention is text the error has to contain.
struct BadBundle {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* mustMention;
};

TEST_F(Bundles, BadBundlesAreRejectedWholeNamingTheEntry) {
    const std::string goodScene = R"({"objects": [{"name": "A"}]})";
    const BadBundle cases[] = {
        {"NoManifest", {{"scenes/A.scene.json", goodScene}}, "manifest.json"},
        {"ManifestNotJson", {{"manifest.json", "{"}}, "manifest.json"},
        {"MissingScene",
         {{"manifest.json", R"({"scenes": ["scenes/B.scene.json"]})"}},
         "scenes/B.scene.json"},
        {"UnsafeEntry", {{"manifest.json", R"({"scenes": []})"}, {"../evil.txt", "x"}}, "../evil.txt"},
        {"SceneWithUnknownType",
         {{"manifest.json", R"({"scenes": ["A.scene.json"]})"},
          {"A.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Exploder"}]}]})"}},
         "entry 'A.scene.json'"},
        {"DanglingReference",
         {{"manifest.json", R"({"scenes": ["A.scene.json"]})"},
          {"A.scene.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Test.Holder", "target": {"ref": "Nope"}}]}]})"}},
         "dangling reference"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        // The file is named after the case, and no case name contains its expected text, so a path
        // quoted in the error cannot satisfy the check by itself.
        auto file = makeZip(tmp / (std::string(c.name) + ".bundle"), c.entries);
        EXPECT_FALSE(Bundle::openFile(file, err));
        EXPECT_NE(err.find(c.mustMention), std::string::npos) << err;
    }
}

TEST_F(Bundles, CorruptedArchiveIsRejected) {
    std::string err;
    ASSERT_TRUE(packBundle(tmp / "src", tmp / "c.bundle", err)) << err;
    auto bytes = *readFile(tmp / "c.bundle");
    // Changes up to 64 bytes from a third of the way in: 900 bytes would have 300 to 363 altered.
    // XOR with a nonzero value alters each byte it touches, and the second bound covers short
    // archives.
    for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 64 && i < bytes.size(); ++i)
        bytes[i] ^= 0x5a;
    ASSERT_TRUE(atomicWrite(tmp / "c.bundle", bytes));
    EXPECT_FALSE(Bundle::openFile(tmp / "c.bundle", err));
    EXPECT_FALSE(err.empty());
    ASSERT_TRUE(atomicWrite(tmp / "junk.bundle", std::string("not a zip at all")));
    EXPECT_FALSE(Bundle::openFile(tmp / "junk.bundle", err));
    EXPECT_NE(err.find("not a bundle"), std::string::npos) << err;
}

TEST_F(Bundles, PackingAFolderWithABadSceneFailsAndWritesNothing) {
    // The fixture's good scenes stay beside this one, so a single bad scene must stop the whole
    // pack.
    put("src/scenes/Broken.scene.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    std::string err;
    EXPECT_FALSE(packBundle(tmp / "src", tmp / "out.bundle", err));
    EXPECT_NE(err.find("Broken.scene.json"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(tmp / "out.bundle"));
}

} // namespace
