// A bundle can take neither gigabytes nor the program: its total and each entry are bounded when it
// opens, and an entry is counted again while it inflates, whatever its header says.
#include "HandMadeZip.h"

#include "engine/bundle/Bundle.h"
#include "engine/io/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kManifest = R"({"name": "bomb", "scenes": ["s.scene.json"]})";
const std::string kScene = R"({"objects": [{"name": "A"}]})";

// Three entries of 1.4 GB of zeros in about 4 MB: the archive that used to abort under a memory limit.
TEST(BundleLimits, ABombOfZerosIsRejectedWhenItOpens) {
    const std::uint64_t entry = 1400ull << 20;
    std::string bytes = ziptest::zip({{"manifest.json", kManifest},
                                      {"s.scene.json", kScene},
                                      {"a.bin", "", entry},
                                      {"b.bin", "", entry},
                                      {"c.bin", "", entry}});
    EXPECT_LT(bytes.size(), 8u << 20);
    std::string error;
    EXPECT_FALSE(Bundle::openMemory(bytes, "bomb.bundle", error));
    EXPECT_NE(error.find("would inflate to more than"), std::string::npos) << error;

    // One such entry alone is over the limit of an undeclared entry.
    error.clear();
    EXPECT_FALSE(Bundle::openMemory(
        ziptest::zip({{"manifest.json", kManifest}, {"s.scene.json", kScene}, {"a.bin", "", 300ull << 20}}),
        "one.bundle", error));
    EXPECT_NE(error.find("entry 'a.bin'"), std::string::npos) << error;
}

// The headers say a few kilobytes; the entry inflates to 64 MiB. Reading stops at the stated size.
TEST(BundleLimits, AnEntryThatInflatesPastItsHeaderIsRefusedWhileInflating) {
    std::string bytes = ziptest::zip(
        {{"manifest.json", kManifest}, {"s.scene.json", kScene}, {"a.bin", "", 64ull << 20, 4096}});
    std::string error;
    auto bundle = Bundle::openMemory(bytes, "liar.bundle", error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_FALSE(bundle->read("a.bin"));
    // A scene whose header lies the same way rejects the bundle.
    bytes = ziptest::zip({{"manifest.json", kManifest}, {"s.scene.json", "", 64ull << 20, 100}});
    EXPECT_FALSE(Bundle::openMemory(bytes, "liar2.bundle", error));
}

TEST(BundleLimits, TextEntriesHaveAFewMegabytesAndOthersTheirDeclaredSize) {
    struct Case {
        const char* name;
        std::vector<ziptest::Entry> entries;
        bool opens;
        const char* error;
    };
    const std::string big(5u << 20, ' ');
    const Case cases[] = {
        {"a 5 MB scene file",
         {{"manifest.json", kManifest}, {"s.scene.json", R"({"objects": []})" + big}},
         false,
         "entry 's.scene.json'"},
        {"a 5 MB manifest",
         {{"manifest.json", kManifest + big}, {"s.scene.json", kScene}},
         false,
         "entry 'manifest.json'"},
        {"an entry larger than declared",
         {{"manifest.json", R"({"scenes": ["s.scene.json"], "sizes": {"t.png": 10}})"},
          {"s.scene.json", kScene},
          {"t.png", std::string(1000, 'x')}},
         false,
         "entry 't.png': 1000 bytes, more than its limit of 10"},
        {"an entry as declared",
         {{"manifest.json", R"({"scenes": ["s.scene.json"], "sizes": {"t.png": 1000}})"},
          {"s.scene.json", kScene},
          {"t.png", std::string(1000, 'x')}},
         true,
         ""},
        {"sizes that are not numbers",
         {{"manifest.json", R"({"scenes": ["s.scene.json"], "sizes": {"t.png": "big"}})"},
          {"s.scene.json", kScene}},
         false,
         "sizes/t.png: expected a number of bytes"},
    };
    for (auto& c : cases) {
        std::string error;
        auto bundle = Bundle::openMemory(ziptest::zip(c.entries), "case.bundle", error);
        EXPECT_EQ(bool(bundle), c.opens) << c.name << ": " << error;
        if (!c.opens) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(BundleLimits, PackingDeclaresTheSizeOfEveryEntryThatIsNotText) {
    fs::path dir = fs::temp_directory_path() / ("vrs-bundle-limits-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "src/textures");
    ASSERT_TRUE(atomicWrite(dir / "src/Main.scene.json", kScene));
    ASSERT_TRUE(atomicWrite(dir / "src/textures/t.bin", std::string(1234, 'x')));
    std::string error;
    ASSERT_TRUE(packBundle(dir / "src", dir / "out.bundle", error)) << error;
    auto bundle = Bundle::openFile(dir / "out.bundle", error);
    ASSERT_TRUE(bundle) << error;
    auto manifest = bundle->read("manifest.json");
    ASSERT_TRUE(manifest);
    EXPECT_NE(manifest->find(R"("textures/t.bin": 1234)"), std::string::npos) << *manifest;
    EXPECT_EQ(bundle->read("textures/t.bin"), std::string(1234, 'x'));
    fs::remove_all(dir);
}

} // namespace
