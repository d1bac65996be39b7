/*
 * Declares two parallel wiring components, one with a scenario builder and one with a trench
 * collapse, that offer the same methods. Each carries a head and a container reference per
 * platform, and GetPlayer hands out one such pair as transforms. The scenario and observation
 * methods are public, so other code can call them as a session moves on.
 */
#pragma once
// The rig wiring: hands the current platform's head and rig root to the scenario context, the
// scenario driver, the warp controller (and in trench scenes the collapse simulation).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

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

// The head and root fields shared by both wirings, in declaration order.
#define VRS_RIG_FIELDS                                                                                       \
    engine::Ref<engine::SceneObject> m_RiftPlayer, m_GoPlayer, m_QuestPlayer, m_PicoPlayer,                  \
        m_CardboardPlayer, m_WebGLPlayer;                                                                    \
    engine::Ref<engine::SceneObject> m_RiftContainer, m_GoContainer, m_QuestContainer, m_PicoContainer,      \
        m_CardboardContainer, m_WebGLContainer;

class MultiplatformMiscSetup : public engine::Component {
public:
    engine::Ref<MultiplatformSetup> m_MultiplatformSetup;
    engine::Ref<ScenarioController> m_ScenarioController;
    engine::Ref<WarpController> m_WarpController;
    engine::Ref<TrackMenuToCamera> m_TrackMenuToCamera;
    engine::Ref<DynamicScenarioBuilder> m_DynamicScenarioBuilder;
    // Adds twelve public references, six heads and six containers. The macro ends with its own
    // semicolon, so none follows here. A platform added to the macro appears in both classes, but
    // each describe and GetPlayer must still be looked at separately.
    VRS_RIG_FIELDS

    void SetPlayer();
    // Both results come back through references to pointers, so the caller passes two Transform*
    // variables of its own. The method returns void: there is no separate success flag, only the
    // pointers.
    void GetPlayer(engine::Transform*& player, engine::Transform*& container);
    void OnStartScenario();
    void OnObservationStarted();
    void OnObservationComplete();

    static void describe(engine::TypeBuilder<MultiplatformMiscSetup>& t);

protected:
    void awake() override;
};

// Shares only the Component base with MultiplatformMiscSetup, not a common wiring class. A change
// to one class's methods therefore does not reach the other, and code holding a reference to one
// type cannot take the other in its place.
class TrenchingMultiplatformSetup : public engine::Component {
public:
    engine::Ref<MultiplatformSetup> m_MultiplatformSetup;
    engine::Ref<ScenarioController> m_ScenarioController;
    engine::Ref<WarpController> m_WarpController;
    engine::Ref<TrenchCollapse> m_TrenchingCollapse;
    engine::Ref<TrackMenuToCamera> m_TrackMenuToCamera;
    VRS_RIG_FIELDS

    void SetPlayer();
    void GetPlayer(engine::Transform*& player, engine::Transform*& container);
    void OnStartScenario();
    void OnObservationStarted();
    void OnObservationComplete();

    static void describe(engine::TypeBuilder<TrenchingMultiplatformSetup>& t);

protected:
    void awake() override;
};

#undef VRS_RIG_FIELDS
