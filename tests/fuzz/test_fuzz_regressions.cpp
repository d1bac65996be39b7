// Every seed of the fuzz corpus and every input a fuzzer once crashed on, through the target
// functions in the normal suite: a fault fixed stays fixed, and the targets keep building.
#include "tests/fuzz/FuzzTargets.h"

#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EverySeedAndKeptInputRunsClean) {
    const fs::path root = fs::path(VRS_TEST_DIR) / "fuzz";
    for (auto& [name, target] : vrs::fuzz::targets()) {
        int ran = 0;
        for (const char* kind : {"corpus", "regressions"}) {
            for (auto& file : engine::listDir(root / kind / name)) {
                SCOPED_TRACE(std::string(kind) + "/" + name + "/" + file);
                auto bytes = engine::readFile(root / kind / name / file);
                ASSERT_TRUE(bytes);
                EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), 0);
                ++ran;
            }
        }
        EXPECT_GT(ran, 0) << name << " has no seed";
    }
}

} // namespace
