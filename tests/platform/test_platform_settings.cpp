/*
 * Checks how platform numbers, ids and names map to each other, how a MultiplatformObject picks
 * and caches the settings record of a platform, and how a manifest file is put in place. The cache
 * is the state to watch: the first look-up fixes the record, and after that only SetPlatform or
 * followWorldPlatform moves it. The manifest test works on real files in a temporary folder.
 */
#include "app/RegisterTypes.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "platform/platform_setup/PlatformSettings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using Platform = PlatformSettings::Platform;

namespace {

struct IdCase {
    // Kept as a plain number so that the table can hold values outside the enumeration.
    int value;
    const char* id;
    const char* name;
};

class PlatformIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(PlatformIds, IdStringAndNameRoundTrip) {
    const auto p = static_cast<Platform>(GetParam().value);
    EXPECT_EQ(platformIdString(p), GetParam().id);
    EXPECT_EQ(platformName(p), GetParam().name);
    Platform back{};
    // Only 0 to 6 can be turned back from their id. 7 and -1 share "NOPLATFORM", which names no
    // single value, so parsing it must fail.
    if (GetParam().value >= 0 && GetParam().value <= 6) {
        ASSERT_TRUE(platformFromIdString(GetParam().id, back));
        EXPECT_EQ(back, p);
    } else {
        EXPECT_FALSE(platformFromIdString(GetParam().id, back));
    }
}

// Id and name differ for some values: 1 has the id "Rift" but the name "Oculus_Rift". Outside the
// range the name is the number itself.
INSTANTIATE_TEST_SUITE_P(Values, PlatformIds,
                         ::testing::Values(IdCase{0, "SteamVR", "SteamVR"}, IdCase{1, "Rift", "Oculus_Rift"},
                                           IdCase{2, "Go", "Oculus_Go"}, IdCase{3, "Quest", "Oculus_Quest"},
                                           IdCase{4, "Cardboard", "Cardboard"}, IdCase{5, "WebGL", "WebGL"},
                                           IdCase{6, "iOS", "iOS"}, IdCase{7, "NOPLATFORM", "7"},
                                           IdCase{-1, "NOPLATFORM", "-1"}));

TEST(MultiplatformObjectTest, FirstLookupIsCachedForGood) {
    engine::World world;
    MultiplatformObject asset;
    asset.m_Platform = Platform::Cardboard;
    PlatformSettings* first = asset.GetPlatformSettings(&world);
    ASSERT_EQ(first, &asset.m_CardboardSettings);
    // Changing the field after the first look-up has no effect on the answer, because the cached
    // record is returned without reading the field again.
    asset.m_Platform = Platform::WebGL;
    EXPECT_EQ(asset.GetPlatformSettings(&world), first);
}

TEST(MultiplatformObjectTest, LookupOutsideTheEnumerationLogsAndYieldsNone) {
    engine::World world;
    engine::LogCapture logs(world.log());
    MultiplatformObject asset;
    asset.m_Platform = static_cast<Platform>(9);
    EXPECT_EQ(asset.GetPlatformSettings(&world), nullptr);
    EXPECT_TRUE(logs.contains("Getting Platform Settings failed. m_Platform = 9"));
}

TEST(MultiplatformObjectTest, SetPlatformReplacesTheCacheNotTheTarget) {
    engine::World world;
    engine::LogCapture logs(world.log());
    MultiplatformObject asset;
    asset.m_Platform = Platform::Oculus_Quest;
    asset.SetPlatform(Platform::SteamVR, &world);
    EXPECT_TRUE(logs.contains("MultiplatformObject setting SteamVR"));
    EXPECT_EQ(asset.GetPlatformSettings(), &asset.m_SteamVRSettings);
    // Only the cached record moves to SteamVR; the field still says Quest, so the two may disagree
    // after SetPlatform.
    EXPECT_EQ(asset.m_Platform, Platform::Oculus_Quest);
    asset.SetPlatform(Platform::iOS, &world);
    EXPECT_TRUE(logs.contains("Set Platform iOS"));
    EXPECT_TRUE(logs.contains("iOS"));
    // 12 matches no platform, so the cache keeps the iOS record set just before.
    asset.SetPlatform(static_cast<Platform>(12), &world);
    EXPECT_EQ(asset.GetPlatformSettings(), &asset.m_iOSCardboardSettings);
}

TEST(MultiplatformObjectTest, CopyKeepsItsOwnCache) {
    MultiplatformObject a;
    a.m_Platform = Platform::WebGL;
    a.GetPlatformSettings();
    // The cache is filled before the copy. If the copy took over the pointer unchanged, b would
    // hand out a record inside a, which dangles once a is gone.
    MultiplatformObject b = a;
    EXPECT_EQ(b.GetPlatformSettings(), &b.m_WebGLSettings);
}

TEST(MultiplatformObjectTest, FollowsTheWorldsPlatform) {
    engine::World world;
    MultiplatformObject asset;
    asset.m_Platform = Platform::Oculus_Quest;
    // This fills the cache with the Quest record, so following the world must replace it as well
    // as the field.
    asset.GetPlatformSettings();
    world.setPlatform("Cardboard");
    asset.followWorldPlatform(world);
    EXPECT_EQ(asset.m_Platform, Platform::Cardboard);
    EXPECT_EQ(asset.GetPlatformSettings(), &asset.m_CardboardSettings);
    // An id that matches no platform leaves the earlier choice in place.
    world.setPlatform("Nonsense");
    asset.followWorldPlatform(world);
    EXPECT_EQ(asset.m_Platform, Platform::Cardboard);
}

TEST(PlatformSettingsTest, SetManifestKeepsTheOldFileWhenTheNewOneIsMissing) {
    namespace fs = std::filesystem;
    engine::World world;
    engine::LogCapture logs(world.log());
    // The process id keeps test runs at the same time out of each other's folder; what an earlier
    // run left there is removed first.
    const fs::path dir = fs::temp_directory_path() / ("vrs-manifest-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Plugins/Android");
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // SetManifest looks at it.
    std::ofstream(dir / "Plugins/Android/AndroidManifest.xml") << "old";
    OculusQuestSettings s;
    s.ManifestFilePath = "Manifests/Quest.xml";
    // The new manifest does not exist yet, so the old one must not be deleted.
    s.SetManifest(world, dir.string());
    EXPECT_TRUE(logs.contains("Setting Manifest"));
    EXPECT_TRUE(fs::exists(dir / "Plugins/Android/AndroidManifest.xml"));
    fs::create_directories(dir / "Manifests");
    std::ofstream(dir / "Manifests/Quest.xml") << "new";
    // Now the source exists: the old file is deleted and the new one takes its place.
    s.SetManifest(world, dir.string());
    EXPECT_TRUE(logs.contains("Deleting Old Manifest"));
    std::ifstream in(dir / "Plugins/Android/AndroidManifest.xml");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    fs::remove_all(dir);
}

} // namespace
