/*
 * Plays two trench cave-ins as timed routines. In the longer one, SetTrenchCollapsible fades out
 * and starts a countdown, and the end of the fade places the trainee and fades back in. The
 * countdown or a walk into the trigger, whichever comes first, then starts CollapseSequence, which
 * ends by raising an event for the scene. The short one runs straight through from StartCollapse
 * to a phase change on the DynamicScenarioBuilder.
 */
#include "content/trench/TrenchCollapse.h"

#include "content/helpers/ObjectSwitch.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "interaction/fades/Fader.h"
#include "platform/PlatformId.h"
#include "scenario/core/ScenarioTimer.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/core/ScenarioController.h"

#include <utility>

namespace {
constexpr float kFadeOutWait = 1.0f;
constexpr float kCompleteWait = 3.0f;
constexpr float kShortFadeWait = 1.5f;
constexpr float kDropHeight = 1.5f;
constexpr float kShortLandWait = 3.0f;
constexpr float kShortSmokeWait = 3.0f;
constexpr float kShortFallWait = 6.0f;
constexpr int kShortNextPhase = 6;
// Sound 0 plays with the smoke, sounds 1 and 2 with the falling rocks.
constexpr std::size_t kShortSounds = 3;

// Teleports move the head's parent, so the head keeps its own offset within the rig. The result is
// null for an unset head, and callers must check it.
engine::SceneObject* rigOf(const engine::Ref<engine::SceneObject>& head) {
    return head ? head->parent() : nullptr;
}

// The fader field the scenario context takes for the published platform, and whether it is set.
std::pair<const char*, bool> contextFader(const std::string& id, const ScenarioController& c) {
    if (isHeadset(id)) return {"OVRFader", static_cast<bool>(c.OVRFader)};
    if (isPhoneViewer(id)) return {"cardboardFader", static_cast<bool>(c.cardboardFader)};
    // Any platform that is neither a headset nor a phone viewer is treated as the web one.
    return {"webGLFader", static_cast<bool>(c.webGLFader)};
}
} // namespace

void TrenchCollapse::awake() {
    // validate reads this reference, so the lookup cannot wait for start.
    scenarioController = world().findFirst<ScenarioController>();
}

void TrenchCollapse::validate(engine::Validation& v) {
    if (!Player_m) v.fail("Player_m", "is required");
    if (!collapsePosition) v.fail("collapsePosition", "is required");
    ScenarioController* context = scenarioController.get();
    if (!context) {
        v.fail("scenarioController",
               "the collapse fades through the scene's ScenarioController, and there is none");
        // Without a context there are no fader fields to check.
        return;
    }
    auto [field, present] = contextFader(platformId(world()), *context);
    if (!present)
        v.fail("scenarioController",
               std::string("the collapse fades through the scenario's fader, and its ") + field +
                   " is not set");
}

void TrenchCollapse::start() {
    // Replaces an m_Player set in the scene; that value survives only when Player_m is unset.
    if (Player_m) m_Player = Player_m->PlayerPosition;
    scenarioController = world().findFirst<ScenarioController>();
    // Sets the state before the collapse: effects hidden, rocks frozen and their colliders off
    // until CollapseSequence releases them.
    showEffects(false);
    setActiveIfSet(cameraSmokeScreen, false);
    EnableCollapseDynamics(false);
}

void TrenchCollapse::showEffects(bool on) {
    setActiveIfSet(dustParticlesParent, on);
    setActiveIfSet(collapseAudiosParent, on);
}

void TrenchCollapse::SetTrenchCollapsible() {
    Fader* fader = scenarioController ? scenarioController->fader.get() : nullptr;
    if (!fader) {
        world().log().error("TrenchCollapse: the scenario has no fader");
        return;
    }
    // The listeners capture a Ref and test it when called, so a fade that ends after this
    // component is gone does nothing. Both are added before StartFadeOut so that the end of the
    // fade cannot be missed.
    engine::Ref<TrenchCollapse> self = this;
    fader->fadeComplete.add(*this, [self] {
        if (TrenchCollapse* t = self.get()) t->StartCollapse.invoke();
    });
    fader->fadeComplete.add(*this, [self] {
        if (TrenchCollapse* t = self.get()) t->SetPlayerPosition();
    });
    fader->StartFadeOut();
    // A repeated call restarts the countdown instead of leaving two running. It counts from the
    // start of the fade-out, so the fade uses up part of timeUntilTrenchCollapse.
    delayed_.stop();
    delayed_ = startRoutine(DelayedCollapse());
}

void TrenchCollapse::SetPlayerPosition() {
    engine::SceneObject* rig = rigOf(m_Player);
    if (rig && collapsePosition) {
        const engine::Transform& at = collapsePosition->transform();
        rig->transform().setPositionAndRotation(at.position(), at.rotation());
    } else {
        world().log().error("TrenchCollapse: no rig or collapse position to place the trainee");
    }
    // Fades in even when the placement failed, so the trainee is not left with a dark screen.
    if (Fader* fader = scenarioController ? scenarioController->fader.get() : nullptr) fader->StartFadeIn();
}

// CollapseSequence leaves the screen faded out and only raises CollapseComplete, so the view
// returns once this op is called. It finds the rig through the controller's uIParent rather than
// m_Player, and changes its position but not its rotation.
void TrenchCollapse::OnCollapseComplete() {
    engine::SceneObject* head = scenarioController ? scenarioController->uIParent.get() : nullptr;
    engine::SceneObject* uiRig = head ? head->parent() : nullptr;
    if (uiRig && postCollapsePosition)
        uiRig->transform().setPosition(postCollapsePosition->transform().position());
    if (Fader* fader = scenarioController ? scenarioController->fader.get() : nullptr) fader->StartFadeIn();
}

// True frees the rocks and turns their colliders on; false freezes them where they are and turns
// the colliders off. Empty entries in either list are skipped.
void TrenchCollapse::EnableCollapseDynamics(bool value) {
    for (auto& rock : rocks)
        if (engine::Rigidbody* body = rock.get())
            body->constraints =
                value ? engine::RigidbodyConstraints::None : engine::RigidbodyConstraints::FreezeAll;
    for (auto& c : rockColliders)
        if (engine::Collider* collider = c.get()) collider->setEnabled(value);
}

void TrenchCollapse::onTriggerEnter(engine::Collider& other) {
    // Only a character controller counts, so a loose rock entering the trigger cannot start the
    // collapse.
    if (!dynamic_cast<engine::CharacterController*>(&other)) return;
    // The walk into the trigger takes the place of the pending delayed start.
    delayed_.stop();
    startCollapse();
}

void TrenchCollapse::startCollapse() {
    // The countdown and the trigger can both arrive here; the second is ignored while a collapse
    // runs. After it has finished, a new one can start.
    if (collapse_.running()) return;
    collapse_ = startRoutine(CollapseSequence());
}

engine::Routine TrenchCollapse::DelayedCollapse() {
    co_await engine::wait(static_cast<float>(timeUntilTrenchCollapse));
    startCollapse();
}

// With the default times, counted from the start, the effects and rocks begin at 3 s, the smoke
// screen at 4 s, the fade-out at 7 s, the clean-up at 8 s and the closing event comes at 11 s.
engine::Routine TrenchCollapse::CollapseSequence() {
    // Stopped before the first wait, so the collapse itself does not count towards the scenario's
    // time.
    if (ScenarioTimer* timer = scenarioController ? scenarioController->scenarioTimer.get() : nullptr)
        timer->StopTimer();
    co_await engine::wait(collapseTriggerTime);

    showEffects(true);
    EnableCollapseDynamics(true);
    co_await engine::wait(cameraSmokeScreenTime);

    setActiveIfSet(cameraSmokeScreen, true);
    co_await engine::wait(cameraShakeDuration);

    if (Fader* fader = scenarioController ? scenarioController->fader.get() : nullptr) fader->StartFadeOut();
    // Gives the fade time to cover the view; a fade longer than this would let the trainee see the
    // effects vanish and the rocks freeze.
    co_await engine::wait(kFadeOutWait);

    setActiveIfSet(collapseAudiosParent, false);
    setActiveIfSet(cameraSmokeScreen, false);
    setActiveIfSet(dustParticlesParent, false);
    EnableCollapseDynamics(false);
    co_await engine::wait(kCompleteWait);

    CollapseComplete.invoke();
}

void TrenchCollapse::describe(engine::TypeBuilder<TrenchCollapse>& t) {
    using T = TrenchCollapse;
    t.base<engine::Component>();
    // scenarioController is not described as a field because awake and start look it up in the
    // scene.
    t.field("m_Player", &T::m_Player);
    t.field("collapsePosition", &T::collapsePosition);
    t.field("postCollapsePosition", &T::postCollapsePosition);
    t.field("collapseAudiosParent", &T::collapseAudiosParent);
    t.field("dustParticlesParent", &T::dustParticlesParent);
    t.field("cameraSmokeScreen", &T::cameraSmokeScreen);
    t.field("Player_m", &T::Player_m);
    t.field("rocks", &T::rocks);
    t.field("rockColliders", &T::rockColliders);
    t.field("collapseTriggerTime", &T::collapseTriggerTime);
    t.field("cameraSmokeScreenTime", &T::cameraSmokeScreenTime);
    t.field("cameraShakeDuration", &T::cameraShakeDuration);
    t.field("timeUntilTrenchCollapse", &T::timeUntilTrenchCollapse);
    t.field("StartCollapse", &T::StartCollapse);
    t.field("CollapseComplete", &T::CollapseComplete);
    t.op("SetTrenchCollapsible", &T::SetTrenchCollapsible);
    t.op("SetPlayerPosition", &T::SetPlayerPosition);
    t.op("OnCollapseComplete", &T::OnCollapseComplete);
    t.op("EnableCollapseDynamics", &T::EnableCollapseDynamics);
}

void NewTrenchCollapse::awake() {
    DSB = world().findFirst<DynamicScenarioBuilder>();
    // Cleared first so that the list holds just this object's sources. Their order matters, since
    // ShortCollapse picks them by index.
    trenchSounds.clear();
    for (engine::AudioSource* s : sceneObject().getComponents<engine::AudioSource>())
        trenchSounds.emplace_back(s);
}

void NewTrenchCollapse::validate(engine::Validation& v) {
    if (!DSB) v.fail("DSB", "the short collapse needs the scene's DynamicScenarioBuilder");
    if (trenchSounds.size() < kShortSounds)
        v.fail("trenchSounds", "needs at least three AudioSources on the collapse's own object, found " +
                                   std::to_string(trenchSounds.size()));
    if (!trenchTeleport) v.fail("trenchTeleport", "is required");
}

void NewTrenchCollapse::StartCollapse() {
    startRoutine(ShortCollapse());
}

engine::Routine NewTrenchCollapse::ShortCollapse() {
    if (!DSB) co_return;
    DSB->HideCurrentPannel();
    // Kept as a Ref because it is used again after a wait, by which time the fader may be gone;
    // DSB is tested again for the same reason.
    engine::Ref<Fader> fader = DSB->faderLocation ? DSB->faderLocation->fader.get() : nullptr;
    if (fader) fader->StartFadeOut();
    co_await engine::wait(kShortFadeWait);

    engine::SceneObject* rig = DSB ? rigOf(DSB->PlayerPosition) : nullptr;
    // Places the rig 1.5 m above the target, so a target at y = -2 puts it at -0.5, and keeps its
    // rotation. The wait after the fade-in leaves time to land before the first sound.
    if (rig && trenchTeleport)
        rig->transform().setPosition(trenchTeleport->transform().position() +
                                     glm::vec3(0.0f, kDropHeight, 0.0f));
    if (fader) fader->StartFadeIn();
    co_await engine::wait(kShortLandWait);

    if (!trenchSounds.empty() && trenchSounds[0]) trenchSounds[0]->play();
    setActiveIfSet(smokeParent, true);
    co_await engine::wait(kShortSmokeWait);

    for (std::size_t i = 1; i < kShortSounds && i < trenchSounds.size(); ++i)
        if (trenchSounds[i]) trenchSounds[i]->play();
    // Nothing in this class freezes the rocks, so they must already be constrained in the scene
    // for this step to be what releases them.
    for (auto& rock : rocks)
        if (engine::Rigidbody* body = rock.get()) body->constraints = engine::RigidbodyConstraints::None;
    co_await engine::wait(kShortFallWait);

    if (DSB) DSB->ChangePhaseTo(kShortNextPhase);
    co_await engine::nextFrame();
}

void NewTrenchCollapse::describe(engine::TypeBuilder<NewTrenchCollapse>& t) {
    t.base<engine::Component>();
    // trenchSounds and DSB are left out because awake fills them in.
    t.field("rocks", &NewTrenchCollapse::rocks);
    t.field("trenchTeleport", &NewTrenchCollapse::trenchTeleport);
    t.field("smokeParent", &NewTrenchCollapse::smokeParent);
    t.op("StartCollapse", &NewTrenchCollapse::StartCollapse);
}
