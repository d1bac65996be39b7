/*
 * Maps platform values to and from text, installs a platform's Android manifest and resolves which
 * settings record is in force. Two string tables serve the mapping: enumeration names and shorter
 * ids, and parsing accepts both. MultiplatformObject keeps one record per platform and caches a
 * pointer to the current one; the cache takes precedence over m_Platform until it is cleared.
 * followWorldPlatform() therefore has to run before GetPlatformSettings() when the world's
 * platform should decide.
 */
#include "platform/platform_setup/PlatformSettings.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <filesystem>
#include <system_error>

using Platform = PlatformSettings::Platform;

// Begins with a slash because SetManifest() joins it to the data folder as plain text.
const std::string PlatformSettings::m_ManifestLocation = "/Plugins/Android/AndroidManifest.xml";

const std::vector<std::pair<const char*, Platform>>& engine::EnumTraits<Platform>::names() {
    static const std::vector<std::pair<const char*, Platform>> n = {
        {"SteamVR", Platform::SteamVR},
        {"Oculus_Rift", Platform::Oculus_Rift},
        {"Oculus_Go", Platform::Oculus_Go},
        {"Oculus_Quest", Platform::Oculus_Quest},
        {"Cardboard", Platform::Cardboard},
        {"WebGL", Platform::WebGL},
        {"iOS", Platform::iOS},
    };
    return n;
}

std::string platformName(Platform p) {
    for (auto& [n, e] : engine::EnumTraits<Platform>::names())
        if (e == p) return n;
    // A value outside the table still yields readable text: 9 becomes "9".
    return std::to_string(static_cast<std::int32_t>(p));
}

namespace {
struct IdEntry {
    Platform platform;
    const char* id;
};
// Needs one entry per enumerator, since a missing one would turn into "NOPLATFORM".
// MultiplatformSetup::platformInputCheck() compares against "Quest", "Rift" and "SteamVR"
// literally, so changing those ids here would silently reroute input.
constexpr IdEntry kIds[] = {
    {Platform::SteamVR, "SteamVR"},
    {Platform::Oculus_Rift, "Rift"},
    {Platform::Oculus_Go, "Go"},
    {Platform::Oculus_Quest, "Quest"},
    {Platform::Cardboard, "Cardboard"},
    {Platform::WebGL, "WebGL"},
    {Platform::iOS, "iOS"},
};
} // namespace

std::string platformIdString(Platform p) {
    for (auto& e : kIds)
        if (e.platform == p) return e.id;
    return "NOPLATFORM";
}

bool platformFromIdString(const std::string& id, Platform& out) {
    // Ids are tried first, then enumeration names: "Quest" matches here, "Oculus_Quest" matches in
    // the second loop, and "quest" matches neither because the comparison is case-sensitive. On
    // failure out is left as it was.
    for (auto& e : kIds)
        if (id == e.id) return out = e.platform, true;
    for (auto& [n, e] : engine::EnumTraits<Platform>::names())
        if (id == n) return out = e, true;
    return false;
}

void PlatformSettings::SetManifest(engine::World& world, const std::string& dataFolder) {
    // A platform without a manifest path leaves the installed manifest alone.
    if (ManifestFilePath.empty()) return;
    world.log().info("Setting Manifest");
    namespace fs = std::filesystem;
    // Joined as strings because a path join with a right side that starts with a slash would
    // discard dataFolder. With dataFolder "/p/Assets" the target is
    // "/p/Assets/Plugins/Android/AndroidManifest.xml".
    const fs::path target = dataFolder + m_ManifestLocation;
    const fs::path source = dataFolder + "/" + ManifestFilePath;
    // Selects the std::filesystem overloads that report errors through ec, so a failed file
    // operation does not throw.
    std::error_code ec;
    if (!fs::exists(target, ec)) {
        // Logged as an error but not the end: the copy below still installs a first manifest if
        // the source exists.
        world.log().error("AndroidManifest.xml missing!");
    } else {
        // Keep the old manifest until the new one is known to exist, so a bad path loses nothing.
        if (!fs::exists(source, ec)) return;
        fs::remove(target, ec);
        world.log().info("Deleting Old Manifest");
    }
    if (fs::exists(source, ec)) {
        // On a first install the folder may not exist yet, and copy_file() does not create it.
        fs::create_directories(target.parent_path(), ec);
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    }
}

void PlatformSettings::describe(engine::TypeBuilder<PlatformSettings>& t) {
    t.field("m_PlatformType", &PlatformSettings::m_PlatformType);
    t.field("VRSDKName", &PlatformSettings::VRSDKName);
    t.field("ManifestFilePath", &PlatformSettings::ManifestFilePath);
    t.field("m_BuildTargetGroup", &PlatformSettings::m_BuildTargetGroup);
    t.field("m_BuildTarget", &PlatformSettings::m_BuildTarget);
}

// Each record type adds no fields of its own, so its description is just the base.
#define VRS_DESCRIBE_SETTINGS(Name)                                                                          \
    void Name::describe(engine::TypeBuilder<Name>& t) {                                                      \
        t.base<PlatformSettings>();                                                                          \
    }
VRS_DESCRIBE_SETTINGS(SteamVRSettings)
VRS_DESCRIBE_SETTINGS(OculusRiftSettings)
VRS_DESCRIBE_SETTINGS(OculusGoSettings)
VRS_DESCRIBE_SETTINGS(OculusQuestSettings)
VRS_DESCRIBE_SETTINGS(GoogleCardboardSettings)
VRS_DESCRIBE_SETTINGS(WebGLSettings)
VRS_DESCRIBE_SETTINGS(iOSCardboardSettings)
#undef VRS_DESCRIBE_SETTINGS

MultiplatformObject& MultiplatformObject::operator=(const MultiplatformObject& o) {
    // Without this check, self-assignment would clear the cache below before reading it from o,
    // which is the same object.
    if (this == &o) return *this;
    m_Platform = o.m_Platform;
    m_OculusGoSettings = o.m_OculusGoSettings;
    m_OculusQuestSettings = o.m_OculusQuestSettings;
    m_OculusRiftSettings = o.m_OculusRiftSettings;
    m_SteamVRSettings = o.m_SteamVRSettings;
    m_CardboardSettings = o.m_CardboardSettings;
    m_WebGLSettings = o.m_WebGLSettings;
    m_iOSCardboardSettings = o.m_iOSCardboardSettings;
    // The cache points into the copy's own records.
    m_CurrentPlatformSettings = nullptr;
    // Finds which of o's records is cached and points at the matching one here. If o caches its
    // Quest record, this object ends up caching its own Quest record; copying the pointer itself
    // would leave it aimed into o, dangling once o is gone. The const_cast is needed because
    // recordFor() is not const, though it does no more than take an address.
    if (o.m_CurrentPlatformSettings)
        for (auto p : {Platform::SteamVR, Platform::Oculus_Rift, Platform::Oculus_Go, Platform::Oculus_Quest,
                       Platform::Cardboard, Platform::WebGL, Platform::iOS})
            if (const_cast<MultiplatformObject&>(o).recordFor(p) == o.m_CurrentPlatformSettings)
                m_CurrentPlatformSettings = recordFor(p);
    defines = o.defines;
    index = o.index;
    return *this;
}

// The result points into this asset, so it must not outlive it. A number outside the enumeration
// falls past the switch and gives null.
PlatformSettings* MultiplatformObject::recordFor(Platform p) {
    switch (p) {
    case Platform::SteamVR:
        return &m_SteamVRSettings;
    case Platform::Oculus_Rift:
        return &m_OculusRiftSettings;
    case Platform::Oculus_Go:
        return &m_OculusGoSettings;
    case Platform::Oculus_Quest:
        return &m_OculusQuestSettings;
    case Platform::Cardboard:
        return &m_CardboardSettings;
    case Platform::WebGL:
        return &m_WebGLSettings;
    case Platform::iOS:
        return &m_iOSCardboardSettings;
    }
    return nullptr;
}

PlatformSettings* MultiplatformObject::GetPlatformSettings(engine::World* world) {
    // Once a record is cached, assigning m_Platform directly does not change the answer.
    if (m_CurrentPlatformSettings) return m_CurrentPlatformSettings;
    if (PlatformSettings* r = recordFor(m_Platform)) return m_CurrentPlatformSettings = r;
    if (world)
        world->log().error("Getting Platform Settings failed. m_Platform = " + platformName(m_Platform));
    // Still null at this point, so a failed lookup caches nothing and the next call tries again.
    return m_CurrentPlatformSettings;
}

void MultiplatformObject::SetPlatform(Platform platform, engine::World* world) {
    auto log = [world](const std::string& s) {
        if (world) world->log().info(s);
    };
    if (platform == Platform::SteamVR) log("MultiplatformObject setting SteamVR");
    if (platform == Platform::iOS) log("Set Platform iOS");
    // Moves the cache but not m_Platform: after SetPlatform(WebGL) on an asset set to SteamVR,
    // GetPlatformSettings() returns the WebGL record while m_Platform still says SteamVR. A value
    // without a record keeps the previous cache, and the log line below then names that older
    // platform.
    if (PlatformSettings* r = recordFor(platform)) m_CurrentPlatformSettings = r;
    if (m_CurrentPlatformSettings) log(platformName(m_CurrentPlatformSettings->m_PlatformType));
}

void MultiplatformObject::followWorldPlatform(engine::World& world) {
    Platform p{};
    // An unset or unrecognised world platform leaves the asset's own choice in force.
    if (world.platform().empty() || !platformFromIdString(world.platform(), p)) return;
    // Equal platforms alone are not enough, because SetPlatform() may have cached another record.
    // With the world and m_Platform both on Quest but WebGL cached, the code goes on and clears
    // the cache. When everything agrees, repeated calls change nothing, so several callers can
    // share the asset.
    if (p == m_Platform && (!m_CurrentPlatformSettings || m_CurrentPlatformSettings->m_PlatformType == p))
        return;
    m_Platform = p;
    // The world's platform decides; a record cached for another platform would contradict it.
    m_CurrentPlatformSettings = nullptr;
}

// The cached pointer is not registered; it starts null and the first lookup derives it from
// m_Platform.
void MultiplatformObject::describe(engine::TypeBuilder<MultiplatformObject>& t) {
    t.field("m_Platform", &MultiplatformObject::m_Platform);
    t.field("m_OculusGoSettings", &MultiplatformObject::m_OculusGoSettings);
    t.field("m_OculusQuestSettings", &MultiplatformObject::m_OculusQuestSettings);
    t.field("m_OculusRiftSettings", &MultiplatformObject::m_OculusRiftSettings);
    t.field("m_SteamVRSettings", &MultiplatformObject::m_SteamVRSettings);
    t.field("m_CardboardSettings", &MultiplatformObject::m_CardboardSettings);
    t.field("m_WebGLSettings", &MultiplatformObject::m_WebGLSettings);
    t.field("m_iOSCardboardSettings", &MultiplatformObject::m_iOSCardboardSettings);
    t.field("defines", &MultiplatformObject::defines);
    t.field("index", &MultiplatformObject::index);
}
