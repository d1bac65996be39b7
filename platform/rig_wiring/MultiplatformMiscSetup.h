#pragma once
// The rig wirings: hand the current platform's head and rig root to the scenario context, the
// scenario driver, the warp controller (and in trench scenes the collapse simulation) when the scene
// is created. They sit above everything they hand the rig to.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/PlayerRigSource.h"
#include "platform/platform_setup/PlatformSettings.h"

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
class Transform;
} // namespace engine

class MultiplatformSetup;
class ScenarioController;
class WarpController;
class TrackMenuToCamera;
class DynamicScenarioBuilder;
class TrenchCollapse;

// The per-platform heads and rig roots that both wirings hold, in declaration order.
struct PlayerRigFields {
    engine::Ref<engine::SceneObject> m_RiftPlayer, m_GoPlayer, m_QuestPlayer, m_PicoPlayer, m_CardboardPlayer,
        m_WebGLPlayer;
    engine::Ref<engine::SceneObject> m_RiftContainer, m_GoContainer, m_QuestContainer, m_PicoContainer,
        m_CardboardContainer, m_WebGLContainer;

    enum class Rig { None, Rift, Go, Quest, Cardboard, WebGL };
    // The head and root of a rig; both null for Rig::None.
    void GetRig(Rig rig, engine::Transform*& player, engine::Transform*& container) const;
};

class MultiplatformMiscSetup : public engine::Component, public PlayerRigFields, public PlayerRigSource {
public:
    engine::Ref<MultiplatformSetup> m_MultiplatformSetup;
    engine::Ref<ScenarioController> m_ScenarioController;
    engine::Ref<WarpController> m_WarpController;
    engine::Ref<TrackMenuToCamera> m_TrackMenuToCamera;
    engine::Ref<DynamicScenarioBuilder> m_DynamicScenarioBuilder;

    void SetPlayer();
    void GetPlayer(engine::Transform*& player, engine::Transform*& container);
    void OnStartScenario();
    void OnObservationStarted();
    void OnObservationComplete();
    engine::SceneObject* CurrentPlayerView() override;

    static void describe(engine::TypeBuilder<MultiplatformMiscSetup>& t);

protected:
    void awake() override;
};

class TrenchingMultiplatformSetup : public engine::Component, public PlayerRigFields {
public:
    engine::Ref<MultiplatformSetup> m_MultiplatformSetup;
    engine::Ref<ScenarioController> m_ScenarioController;
    engine::Ref<WarpController> m_WarpController;
    engine::Ref<TrenchCollapse> m_TrenchingCollapse;
    engine::Ref<TrackMenuToCamera> m_TrackMenuToCamera;

    void SetPlayer();
    void GetPlayer(engine::Transform*& player, engine::Transform*& container);
    void OnStartScenario();
    void OnObservationStarted();
    void OnObservationComplete();

    static void describe(engine::TypeBuilder<TrenchingMultiplatformSetup>& t);

protected:
    void awake() override;
};
