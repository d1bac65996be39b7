/*
 * Plays a timed trip into the space and back as one routine. Both start methods run visit, which
 * fades out, moves MPControllers, fades in, waits, and then makes the same trip back; gasRelease
 * adds the gas and picks the ending, moveOn or showFailure. visit_ holds the running routine, and
 * busy() reads it to turn away a second start. The waits add up to 9 seconds for the safe visit
 * and 9.5 with gas.
 */
#include "interaction/locomotion/ConfinedSpaceTeleporter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/fades/Fader.h"

namespace {
// Counted from the start of a fade-out, not its end: a fade that takes longer would still be
// running when the rig moves.
constexpr float kFadeOutHold = 1.5f;
constexpr float kSettle = 0.5f;
constexpr float kStayInside = 5.0f;
constexpr int kPhaseAfterSafeVisit = 3;
} // namespace

const char* const ConfinedSpaceTeleporter::kFailureMessage =
    "You did not have clearance to enter the silo you entered to do repairs, and gas was released into "
    "the chamber while you were inside. Please repeat the training.";

void ConfinedSpaceTeleporter::describe(engine::TypeBuilder<ConfinedSpaceTeleporter>& t) {
    t.base<engine::Component>();
    t.field("MPControllers", &ConfinedSpaceTeleporter::MPControllers);
    t.field("teleportLocation", &ConfinedSpaceTeleporter::teleportLocation);
    t.field("GasAndSound", &ConfinedSpaceTeleporter::GasAndSound);
    t.field("fader", &ConfinedSpaceTeleporter::fader);
    t.field("DSB", &ConfinedSpaceTeleporter::DSB);
    t.field("gasSound", &ConfinedSpaceTeleporter::gasSound);
    t.op("StartTeleportSuccess", &ConfinedSpaceTeleporter::StartTeleportSuccess);
    t.op("StartTeleportFailure", &ConfinedSpaceTeleporter::StartTeleportFailure);
}

// The fader, driver and gas objects may be absent: their uses check for null and skip that step.
void ConfinedSpaceTeleporter::validate(engine::Validation& v) {
    if (!MPControllers) v.fail("MPControllers", "is required");
    if (!teleportLocation) v.fail("teleportLocation", "is required");
}

// These lookups overwrite whatever the scene had set in the three fields.
void ConfinedSpaceTeleporter::start() {
    fader = world().findFirst<Fader>();
    DSB = world().findFirst<ScenarioDriverAccess>();
    gasSound = GasAndSound ? GasAndSound->getComponent<engine::AudioSource>() : nullptr;
}

void ConfinedSpaceTeleporter::StartTeleportSuccess() {
    if (!busy()) visit_ = startRoutine(visit(false));
}

void ConfinedSpaceTeleporter::StartTeleportFailure() {
    if (!busy()) visit_ = startRoutine(visit(true));
}

bool ConfinedSpaceTeleporter::busy() const {
    if (!visit_.running()) return false;
    world().log().warning("ConfinedSpaceTeleporter: a visit is already running; this start is ignored");
    return true;
}

// The two visits share their way in and out; the gas release adds its own steps.
engine::Routine ConfinedSpaceTeleporter::visit(bool gasRelease) {
    auto& log = world().log();
    log.info("teleport begin");
    // Read before the first move, as it is the only record of where to return.
    const glm::vec3 home = MPControllers ? MPControllers->transform().position() : glm::vec3(0.0f);
    co_await engine::nextFrame();
    fadeOut();
    co_await engine::wait(kFadeOutHold);
    log.info("teleport move");
    if (teleportLocation) placeRig(teleportLocation->transform().position());
    co_await engine::wait(kSettle);
    fadeIn();
    if (gasRelease) {
        co_await engine::wait(kSettle);
        // The gas stays on for 5 + 1.5 = 6.5 seconds, through the stay and the fade-out.
        setGas(true);
    }
    log.info("teleport 5s");
    co_await engine::wait(kStayInside);
    fadeOut();
    co_await engine::wait(kFadeOutHold);
    if (gasRelease) setGas(false);
    placeRig(home);
    co_await engine::wait(kSettle);
    log.info("teleport change phase");
    fadeIn();
    if (gasRelease)
        showFailure();
    else
        moveOn();
}

void ConfinedSpaceTeleporter::moveOn() {
    if (auto* driver = DSB.get()) {
        driver->JumpToPhase(kPhaseAfterSafeVisit);
        driver->TurnOffClickDrag();
    }
}

void ConfinedSpaceTeleporter::showFailure() {
    ScenarioDriverAccess* driver = DSB.get();
    const int count = driver ? driver->PhaseCount() : 0;
    // Zero stands for a missing driver as well as an empty scenario, so driver is non-null below.
    if (count == 0) {
        world().log().error("ConfinedSpaceTeleporter: the scenario has no phase to show the failure on");
        return;
    }
    const int last = count - 1;
    // The text is in place before the switch to its panel. With 8 phases, last is 7.
    driver->SetPhasePanelText(last, kFailureMessage);
    driver->SetPanelToPhase(last);
    driver->ChangeToPhase(last);
}

void ConfinedSpaceTeleporter::setGas(bool on) {
    if (GasAndSound) GasAndSound->setActive(on);
    engine::AudioSource* sound = gasSound.get();
    if (!sound) return;
    if (on)
        sound->play();
    else
        sound->stop();
}

void ConfinedSpaceTeleporter::fadeOut() {
    // Started without being awaited; visit times the fade with its own waits, which run the same
    // without a fader.
    if (auto* f = fader.get()) startRoutine(f->FadeOut());
}

void ConfinedSpaceTeleporter::fadeIn() {
    if (auto* f = fader.get()) startRoutine(f->FadeIn());
}

void ConfinedSpaceTeleporter::placeRig(const glm::vec3& at) {
    if (MPControllers) MPControllers->transform().setPosition(at);
}
