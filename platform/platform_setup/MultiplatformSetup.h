#pragma once
// The per-scene platform set-up: activates the build platform's container, records the platform id
// string, picks the platform's fader and answers the platform's submit and release checks.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneLoader.h"
#include "platform/platform_setup/PlatformContainer.h"
#include "platform/platform_setup/PlatformHooks.h"
#include "platform/platform_setup/PlatformSettings.h"

#include <memory>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
class Transform;
class World;
} // namespace engine

class MultiplatformXRManager;
class MultiplatformInputObjectManager;

class MultiplatformSetup : public engine::Component {
public:
    std::shared_ptr<MultiplatformObject> m_DesiredPlatform;
    OculusGoPlatform m_OculusGoPlatform;
    OculusQuestPlatform m_OculusQuestPlatform;
    OculusRiftPlatform m_OculusRiftPlatform;
    SteamVRPlatform m_SteamVRPlatform;
    GoogleCardboardPlatform m_CardboardPlatform;
    iOSCardboardPlatform m_iOSCardboardPlatform;
    WebGLPlatform m_WebGLPlatform;
    // Points at one of the containers above, or null.
    PlatformContainer* m_AppPlatform = nullptr;
    std::shared_ptr<engine::Prefab> XRPrefab;
    engine::Ref<MultiplatformXRManager> MPXRM;
    engine::Ref<MultiplatformInputObjectManager> m_InputObjectManager;
    std::shared_ptr<engine::Prefab> XRCameraRigPrefab;
    engine::Ref<engine::SceneObject> CameraSpawnTransform;
    std::string platformStringID;
    bool interactivityEnabled = true;
    engine::Ref<ScreenFade> xrFader;
    engine::Ref<ScreenFade> cardboardFader;
    engine::Ref<ScreenFade> webGLFader;
    engine::Ref<ScreenFade> faderInUse;

    void InitApplication();
    void DisableAllOtherPlatforms(PlatformContainer* excludedPlatform);
    bool platformInputCheck();
    bool NewXRInputCheck();
    bool PlatformReleaseCheck();
    void ManagePlatformInput();
    void FadeOutAndLoadScene(std::string sceneName);
    void FadeOutIn();
    void FadeOut();

    static void describe(engine::TypeBuilder<MultiplatformSetup>& t);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

// The XR submit checker: any XR input device with its trigger pressed.
class MultiplatformXRManager : public engine::Component {
public:
    bool IsSubmitButtonPressed();
    static void describe(engine::TypeBuilder<MultiplatformXRManager>& t);
};

// The platform asset's target platform, following the world's platform; false without a set-up or asset.
bool targetPlatformOf(const MultiplatformSetup* setup, engine::World& world, PlatformSettings::Platform& out);
