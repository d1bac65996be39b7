/*
 * Picks the head and rig root for the running platform and writes them into the objects that
 * follow the player. A wiring asks its MultiplatformSetup for the platform, turns the answer into
 * a Rig through one of two tables, and lets GetRig read the matching pair of fields; SetPlayer,
 * run from awake, hands that pair on. The misc and trench wirings share these helpers but differ
 * in table, in receivers and in what they do around an observation. WebGL gets extra handling in
 * both, starting with menu tracking being switched off.
 */
#include "platform/rig_wiring/MultiplatformMiscSetup.h"

#include "content/trench/TrenchCollapse.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "interaction/cameras/FirstPersonController.h"
#include "interaction/locomotion/WarpController.h"
#include "interaction/pointers/FPSRaycaster.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/ui/TrackMenuToCamera.h"

#include <iterator>

using Platform = PlatformSettings::Platform;

namespace {
// A template because each wiring declares its own m_MultiplatformSetup. The lookup's result is
// tested before p is compared, so a platform that can't be determined counts as not WebGL.
template <class T> bool isWebGL(const T& self, engine::World& world) {
    Platform p{};
    return targetPlatformOf(self.m_MultiplatformSetup.get(), world, p) && p == Platform::WebGL;
}

// Stops the menu from following the camera on WebGL by disabling the tracking component; on other
// platforms the component is left as it is.
template <class T> void startScenario(T& self, engine::World& world) {
    if (isWebGL(self, world) && self.m_TrackMenuToCamera) self.m_TrackMenuToCamera->setEnabled(false);
}

// An unset reference becomes a null transform here, so a rig left empty in the scene isn't
// dereferenced.
engine::Transform* tf(const engine::Ref<engine::SceneObject>& o) {
    return o ? &o->transform() : nullptr;
}
// The way back from transform to object, passing null through so that callers can hand on a
// missing rig without testing for it.
engine::SceneObject* objectOf(engine::Transform* t) {
    return t ? &t->sceneObject() : nullptr;
}

// A null head still overwrites both fields, so the context doesn't keep the view or camera of a
// rig set earlier.
void handToContext(ScenarioController* context, engine::Transform* head) {
    if (!context) return;
    context->uIParent = objectOf(head);
    context->m_EventCamera = head ? head->sceneObject().getComponent<engine::Camera>() : nullptr;
}

using Rig = PlayerRigFields::Rig;
// Which rig each platform uses, by the enumeration's order (SteamVR, Rift, Go, Quest, Cardboard,
// WebGL, iOS).
constexpr Rig kMiscRigs[] = {Rig::Rift,      Rig::Rift,  Rig::Go,       Rig::Quest,
                             Rig::Cardboard, Rig::WebGL, Rig::Cardboard};
// The trench scenes have no rig for SteamVR and iOS.
constexpr Rig kTrenchRigs[] = {Rig::None,      Rig::Rift,  Rig::Go,  Rig::Quest,
                               Rig::Cardboard, Rig::WebGL, Rig::None};
// Both tables are indexed by the platform's numeric value, so each needs all seven entries. The
// check covers length only: a change in the enumeration's order means reordering the tables by
// hand.
static_assert(std::size(kMiscRigs) == 7 && std::size(kTrenchRigs) == 7);

// Turns the platform into a table index. Quest has value 3 and gives Rig::Quest in both tables;
// iOS has value 6 and gives Rig::Cardboard in the misc table but Rig::None in the trench one. A
// platform value beyond the table also gives Rig::None.
template <std::size_t N>
Rig rigOf(const Rig (&table)[N], const MultiplatformSetup* setup, engine::World& world) {
    Platform p{};
    // Without this return, a p still at its initial 0 would select entry 0, which is the Rift rig
    // in kMiscRigs.
    if (!targetPlatformOf(setup, world, p)) return Rig::None;
    const auto i = static_cast<std::size_t>(p);
    return i < N ? table[i] : Rig::None;
}
} // namespace

void PlayerRigFields::GetRig(Rig rig, engine::Transform*& player, engine::Transform*& container) const {
    // Both outputs are cleared first, so Rig::None can't leave the caller with old pointers. Head
    // and root come from separate fields, so one may be null while the other is set.
    player = nullptr;
    container = nullptr;
    switch (rig) {
    case Rig::None:
        break;
    case Rig::Rift:
        player = tf(m_RiftPlayer), container = tf(m_RiftContainer);
        break;
    case Rig::Go:
        player = tf(m_GoPlayer), container = tf(m_GoContainer);
        break;
    case Rig::Quest:
        player = tf(m_QuestPlayer), container = tf(m_QuestContainer);
        break;
    case Rig::Cardboard:
        player = tf(m_CardboardPlayer), container = tf(m_CardboardContainer);
        break;
    case Rig::WebGL:
        player = tf(m_WebGLPlayer), container = tf(m_WebGLContainer);
        break;
    }
}

// Wires the rig as the component wakes; SetPlayer is also a described operation and can be run
// again later.
void MultiplatformMiscSetup::awake() {
    SetPlayer();
}

// Works the platform out afresh on each call and stores nothing, so the result follows the current
// setup and fields.
void MultiplatformMiscSetup::GetPlayer(engine::Transform*& player, engine::Transform*& container) {
    GetRig(rigOf(kMiscRigs, m_MultiplatformSetup.get(), world()), player, container);
}

// Gives the head's object, or null when the platform has no rig or its head is unset; the root is
// fetched only because GetPlayer returns both.
engine::SceneObject* MultiplatformMiscSetup::CurrentPlayerView() {
    engine::Transform *head = nullptr, *root = nullptr;
    GetPlayer(head, root);
    return objectOf(head);
}

// The head goes to the scenario context and the scenario builder, the root to the warp controller.
// Each receiver is optional, but one that is present gets null when there is no rig.
void MultiplatformMiscSetup::SetPlayer() {
    engine::Transform *head = nullptr, *root = nullptr;
    GetPlayer(head, root);
    // The flag is only ever cleared here; on other platforms the controller keeps the value it
    // had.
    if (isWebGL(*this, world()) && m_ScenarioController) m_ScenarioController->m_UseTrackToMenu = false;
    handToContext(m_ScenarioController.get(), head);
    if (m_DynamicScenarioBuilder) m_DynamicScenarioBuilder->PlayerPosition = objectOf(head);
    if (m_WarpController) m_WarpController->m_Player = objectOf(root);
    // In this class the call just writes a log line, so the completion message also appears
    // whenever the rig is wired.
    OnObservationComplete();
}

void MultiplatformMiscSetup::OnStartScenario() {
    startScenario(*this, world());
}

void MultiplatformMiscSetup::OnObservationStarted() {
    world().log().info("Starting Scenario");
}

void MultiplatformMiscSetup::OnObservationComplete() {
    world().log().info("On OBservation Complete");
}

namespace {
// Shared by both describe methods. The rig fields belong to PlayerRigFields, so F converts each
// pointer to a member of that base into a pointer to a member of T, which holds because T derives
// from it.
template <class T> void describeRig(engine::TypeBuilder<T>& t) {
    using F = engine::Ref<engine::SceneObject> T::*;
    t.field("m_RiftPlayer", F(&PlayerRigFields::m_RiftPlayer));
    t.field("m_GoPlayer", F(&PlayerRigFields::m_GoPlayer));
    t.field("m_QuestPlayer", F(&PlayerRigFields::m_QuestPlayer));
    t.field("m_PicoPlayer", F(&PlayerRigFields::m_PicoPlayer));
    t.field("m_CardboardPlayer", F(&PlayerRigFields::m_CardboardPlayer));
    t.field("m_WebGLPlayer", F(&PlayerRigFields::m_WebGLPlayer));
    t.field("m_RiftContainer", F(&PlayerRigFields::m_RiftContainer));
    t.field("m_GoContainer", F(&PlayerRigFields::m_GoContainer));
    t.field("m_QuestContainer", F(&PlayerRigFields::m_QuestContainer));
    t.field("m_PicoContainer", F(&PlayerRigFields::m_PicoContainer));
    t.field("m_CardboardContainer", F(&PlayerRigFields::m_CardboardContainer));
    t.field("m_WebGLContainer", F(&PlayerRigFields::m_WebGLContainer));
}
} // namespace

void MultiplatformMiscSetup::describe(engine::TypeBuilder<MultiplatformMiscSetup>& t) {
    t.base<engine::Component>();
    t.field("m_MultiplatformSetup", &MultiplatformMiscSetup::m_MultiplatformSetup);
    t.field("m_ScenarioController", &MultiplatformMiscSetup::m_ScenarioController);
    t.field("m_WarpController", &MultiplatformMiscSetup::m_WarpController);
    t.field("m_TrackMenuToCamera", &MultiplatformMiscSetup::m_TrackMenuToCamera);
    t.field("m_DynamicScenarioBuilder", &MultiplatformMiscSetup::m_DynamicScenarioBuilder);
    describeRig(t);
    t.op("SetPlayer", &MultiplatformMiscSetup::SetPlayer);
    t.op("OnStartScenario", &MultiplatformMiscSetup::OnStartScenario);
    t.op("OnObservationStarted", &MultiplatformMiscSetup::OnObservationStarted);
    t.op("OnObservationComplete", &MultiplatformMiscSetup::OnObservationComplete);
}

void TrenchingMultiplatformSetup::awake() {
    SetPlayer();
}

// Same path as the misc wiring but through kTrenchRigs, so SteamVR and iOS come out with both
// pointers null.
void TrenchingMultiplatformSetup::GetPlayer(engine::Transform*& player, engine::Transform*& container) {
    GetRig(rigOf(kTrenchRigs, m_MultiplatformSetup.get(), world()), player, container);
}

// The collapse simulation receives the rig root, like the warp controller, not the head. Unlike
// the misc wiring this doesn't end with OnObservationComplete, which in this class would switch
// the WebGL controls off.
void TrenchingMultiplatformSetup::SetPlayer() {
    engine::Transform *head = nullptr, *root = nullptr;
    GetPlayer(head, root);
    if (isWebGL(*this, world()) && m_ScenarioController) m_ScenarioController->m_UseTrackToMenu = false;
    handToContext(m_ScenarioController.get(), head);
    if (m_WarpController) m_WarpController->m_Player = objectOf(root);
    if (m_TrenchingCollapse) m_TrenchingCollapse->m_Player = objectOf(root);
}

void TrenchingMultiplatformSetup::OnStartScenario() {
    startScenario(*this, world());
}

// On WebGL the player walks during the observation: the first-person controller on the rig root is
// enabled and the warp points are hidden. Other platforms return at once and keep their warp
// points.
void TrenchingMultiplatformSetup::OnObservationStarted() {
    if (!isWebGL(*this, world())) return;
    if (m_WebGLContainer)
        if (auto* walker = m_WebGLContainer->getComponent<FirstPersonController>()) walker->setEnabled(true);
    if (m_WarpController && m_WarpController->warpPointsParent)
        m_WarpController->warpPointsParent->setActive(false);
}

// Takes WebGL movement away again. It isn't a plain mirror of OnObservationStarted: it also
// disables the character controller and the raycaster, and leaves the warp points as they are.
void TrenchingMultiplatformSetup::OnObservationComplete() {
    if (!isWebGL(*this, world())) return;
    if (m_WebGLContainer)
        if (auto* walker = m_WebGLContainer->getComponent<FirstPersonController>()) {
            walker->setEnabled(false);
            walker->SetCursorLockState(false);
            if (auto* cc = walker->getComponent<engine::CharacterController>()) cc->setEnabled(false);
        }
    // The wiring holds no reference to the raycaster, so the world is searched and the first one
    // found is disabled.
    if (auto* caster = world().findFirst<FPSRaycaster>()) caster->setEnabled(false);
}

void TrenchingMultiplatformSetup::describe(engine::TypeBuilder<TrenchingMultiplatformSetup>& t) {
    t.base<engine::Component>();
    t.field("m_MultiplatformSetup", &TrenchingMultiplatformSetup::m_MultiplatformSetup);
    t.field("m_ScenarioController", &TrenchingMultiplatformSetup::m_ScenarioController);
    t.field("m_WarpController", &TrenchingMultiplatformSetup::m_WarpController);
    t.field("m_TrenchingCollapse", &TrenchingMultiplatformSetup::m_TrenchingCollapse);
    t.field("m_TrackMenuToCamera", &TrenchingMultiplatformSetup::m_TrackMenuToCamera);
    describeRig(t);
    t.op("SetPlayer", &TrenchingMultiplatformSetup::SetPlayer);
    t.op("OnStartScenario", &TrenchingMultiplatformSetup::OnStartScenario);
    t.op("OnObservationStarted", &TrenchingMultiplatformSetup::OnObservationStarted);
    t.op("OnObservationComplete", &TrenchingMultiplatformSetup::OnObservationComplete);
}
