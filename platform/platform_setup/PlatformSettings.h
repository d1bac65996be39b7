#pragma once
// The build's platform: per-platform settings records and the platform asset that names one.
#include "engine/core/ValueTraits.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
class World;
} // namespace engine

struct PlatformSettings {
    enum class Platform : std::int32_t {
        SteamVR = 0,
        Oculus_Rift = 1,
        Oculus_Go = 2,
        Oculus_Quest = 3,
        Cardboard = 4,
        WebGL = 5,
        iOS = 6,
    };

    PlatformSettings() = default;
    explicit PlatformSettings(Platform type) : m_PlatformType(type) {}
    virtual ~PlatformSettings() = default;

    Platform m_PlatformType = Platform::SteamVR;
    std::string VRSDKName;
    std::string ManifestFilePath;
    std::string m_BuildTargetGroup;
    std::string m_BuildTarget;

    static const std::string m_ManifestLocation;

    // Build-time tool: installs this platform's manifest below dataFolder.
    virtual void SetManifest(engine::World& world, const std::string& dataFolder);

    static void describe(engine::TypeBuilder<PlatformSettings>& t);
};

// The enumeration's name ("Oculus_Quest"), or the number for a value outside it.
std::string platformName(PlatformSettings::Platform p);
// The platform id string ("Quest"); "NOPLATFORM" outside the enumeration.
std::string platformIdString(PlatformSettings::Platform p);
// The value whose id string (or enumeration name) is id; false when none.
bool platformFromIdString(const std::string& id, PlatformSettings::Platform& out);

template <> struct engine::EnumTraits<PlatformSettings::Platform> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, PlatformSettings::Platform>>& names();
};

#define VRS_PLATFORM_SETTINGS(Name, Type)                                                                    \
    struct Name : PlatformSettings {                                                                         \
        Name() : PlatformSettings(PlatformSettings::Platform::Type) {}                                       \
        static void describe(engine::TypeBuilder<Name>& t);                                                  \
    };
VRS_PLATFORM_SETTINGS(SteamVRSettings, SteamVR)
VRS_PLATFORM_SETTINGS(OculusRiftSettings, Oculus_Rift)
VRS_PLATFORM_SETTINGS(OculusGoSettings, Oculus_Go)
VRS_PLATFORM_SETTINGS(OculusQuestSettings, Oculus_Quest)
VRS_PLATFORM_SETTINGS(GoogleCardboardSettings, Cardboard)
VRS_PLATFORM_SETTINGS(WebGLSettings, WebGL)
VRS_PLATFORM_SETTINGS(iOSCardboardSettings, iOS)
#undef VRS_PLATFORM_SETTINGS

// The platform asset: loaded once per world and shared by every scene's set-up.
struct MultiplatformObject {
    PlatformSettings::Platform m_Platform = PlatformSettings::Platform::SteamVR;
    OculusGoSettings m_OculusGoSettings;
    OculusQuestSettings m_OculusQuestSettings;
    OculusRiftSettings m_OculusRiftSettings;
    SteamVRSettings m_SteamVRSettings;
    GoogleCardboardSettings m_CardboardSettings;
    WebGLSettings m_WebGLSettings;
    iOSCardboardSettings m_iOSCardboardSettings;
    // Cached by the first lookup; points at one of the records above.
    PlatformSettings* m_CurrentPlatformSettings = nullptr;
    std::string defines;
    std::int32_t index = -1;

    MultiplatformObject() = default;
    MultiplatformObject(const MultiplatformObject& o) { *this = o; }
    MultiplatformObject& operator=(const MultiplatformObject& o);

    // Logs through world when given.
    PlatformSettings* GetPlatformSettings(engine::World* world = nullptr);
    void SetPlatform(PlatformSettings::Platform platform, engine::World* world = nullptr);

    // Makes m_Platform follow the world's platform id (--platform), when one is set.
    void followWorldPlatform(engine::World& world);

    static void describe(engine::TypeBuilder<MultiplatformObject>& t);

private:
    PlatformSettings* recordFor(PlatformSettings::Platform p);
};
