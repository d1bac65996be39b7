/*
 * Builds the zone under a load as a child object, reports tracked bodies entering or leaving it,
 * and counts entries as violations. An entry runs from the child's ColliderDetection to
 * TriggerEnter, which tells the controller through ZoneEnter before it raises DebrisZoneEnter and
 * changes the material. Exits run the same way through TriggerExit and ZoneExit. The controller
 * hooks itself to the zones in awake.
 */
#include "content/debris/DebrisZone.h"

#include "content/debris/MeshBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "interaction/pointers/ColliderDetection.h"

#include <glm/gtc/quaternion.hpp>

namespace {
// A body counts only when the collider's own object carries a CollidableObject; a null collider
// and everything else are ignored, on entry and on exit alike.
bool tracked(const engine::Collider* c) {
    return c && c->sceneObject().getComponent<CollidableObject>() != nullptr;
}
} // namespace

int DebrisZone::DebrisZoneLayer() const {
    return engine::layers(world()).nameToLayer("DebrisZone");
}

void DebrisZone::validate(engine::Validation& v) {
    if (!getComponent<engine::BoxCollider>())
        v.fail("zone", "is built under a BoxCollider on the zone's object, and there is none");
    // The layer is asked for only with detection on, since GenerateDebrisZone puts the zone on it
    // only then.
    if (doColliderDetection && DebrisZoneLayer() < 0)
        v.fail("doColliderDetection",
               "needs a physics layer named \"DebrisZone\", and the scene defines none");
}

void DebrisZone::start() {
    // Set before building, because GenerateDebrisZone paints the new zone with zoneMaterialActive.
    zoneMaterialActive = zoneMaterialDefault;
    if (showZoneOnStart) GenerateDebrisZone();
}

// Replaces the current zone, if there is one. Without a BoxCollider it logs an error and leaves
// the old zone standing, since that check comes before the removal.
void DebrisZone::GenerateDebrisZone() {
    auto* box = getComponent<engine::BoxCollider>();
    if (!box) {
        world().log().error("DebrisZone '" + sceneObject().path() + "': no BoxCollider to build under");
        return;
    }
    removeZone();
    engine::Transform& t = transform();
    const glm::quat saved = t.rotation();
    // The object stands unturned while the mesh is built and parented, so the vertices carry no
    // yaw and the zone turns with the load once the saved rotation is back. Both ways out from
    // here have to restore it.
    t.setRotation(glm::quat(1, 0, 0, 0));
    engine::SceneObject* built = MeshBuilder::CreateNewMesh(*box);
    if (!built) {
        t.setRotation(saved);
        return;
    }
    zone = built;
    if (auto* r = built->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(zoneMaterialActive);
    built->setParent(&sceneObject(), true);
    t.setRotation(saved);
    if (!doColliderDetection) return;
    const int layer = DebrisZoneLayer();
    if (layer >= 0) built->setLayer(layer);
    built->addComponent<engine::BoxCollider>();
    auto& detection = built->addComponent<ColliderDetection>();
    detection.TriggerEnter.add(*this, [this](engine::Collider* c) { TriggerEnter(c); });
    detection.TriggerExit.add(*this, [this](engine::Collider* c) { TriggerExit(c); });
}

void DebrisZone::TriggerEnter(engine::Collider* collider) {
    if (!tracked(collider)) return;
    // ZoneEnter goes first because EnteredDebrisZone may rewrite continueToNextTrigger during the
    // call. On a counted entry past the limit with doFinalDebrisZoneTrigger false, the flag is
    // already false when it is read below, so DebrisZoneEnter stays silent for this very entry.
    ZoneEnter.invoke(this);
    if (continueToNextTrigger) DebrisZoneEnter.invoke(collider);
    SetDebrisZoneMaterial(false);
}

void DebrisZone::TriggerExit(engine::Collider* collider) {
    if (!tracked(collider)) return;
    ZoneExit.invoke(this);
    DebrisZoneExit.invoke(collider);
    SetDebrisZoneMaterial(true);
}

// The choice is kept in zoneMaterialActive even when no zone stands, so a zone rebuilt during a
// violation comes back in the violation material.
void DebrisZone::SetDebrisZoneMaterial(bool isClear) {
    zoneMaterialActive = isClear ? zoneMaterialDefault : zoneMaterialViolation;
    if (engine::SceneObject* z = zone.get())
        if (auto* r = z->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(zoneMaterialActive);
}

void DebrisZone::PlayZoneViolationAudio() {
    if (engine::AudioSource* audio = zoneViolationAudioSource.get())
        if (!audio->isPlaying()) audio->play();
}

void DebrisZone::SetContinueToNextTrigger(bool value) {
    continueToNextTrigger = value;
}

void DebrisZone::removeZone() {
    if (engine::SceneObject* z = zone.get()) {
        z->setActive(false);
        world().destroy(*z);
    }
    // Cleared at once, so fixedUpdate and SetDebrisZoneMaterial do not reach the object waiting to
    // be destroyed.
    zone.reset();
}

void DebrisZone::TurnOffDebrisZone() {
    setEnabled(false);
    removeZone();
}

// Rebuilds the zone after a move because its spread depends on height: with the box's top at
// height 4 each base corner lies 4 outward of its top corner, at height 6 it lies 6 outward. A
// lastZonePosition of zero stands for none recorded, so the first step only records.
void DebrisZone::fixedUpdate() {
    if (!doUpdateDebrisZone || !zone) return;
    const glm::vec3 now = zone->transform().position();
    if (!engine::approximatelyEqual(lastZonePosition, glm::vec3(0.0f)) &&
        !engine::approximatelyEqual(lastZonePosition, now)) {
        removeZone();
        GenerateDebrisZone();
    }
    // Checked again because the rebuild can fail and leave no zone.
    if (zone) lastZonePosition = zone->transform().position();
}

void DebrisZone::describe(engine::TypeBuilder<DebrisZone>& t) {
    using D = DebrisZone;
    t.base<engine::Component>();
    t.field("showZoneOnStart", &D::showZoneOnStart);
    t.field("doUpdateDebrisZone", &D::doUpdateDebrisZone);
    t.field("doColliderDetection", &D::doColliderDetection);
    t.field("zoneMaterialDefault", &D::zoneMaterialDefault);
    t.field("zoneMaterialViolation", &D::zoneMaterialViolation);
    t.field("zoneViolationAudioSource", &D::zoneViolationAudioSource);
    t.field("DebrisZoneEnter", &D::DebrisZoneEnter);
    t.field("DebrisZoneExit", &D::DebrisZoneExit);
    t.field("continueToNextTrigger", &D::continueToNextTrigger);
    t.op("GenerateDebrisZone", &D::GenerateDebrisZone);
    t.op("SetDebrisZoneMaterial", &D::SetDebrisZoneMaterial);
    t.op("PlayZoneViolationAudio", &D::PlayZoneViolationAudio);
    t.op("SetContinueToNextTrigger", &D::SetContinueToNextTrigger);
    t.op("TurnOffDebrisZone", &D::TurnOffDebrisZone);
}

void DebrisZoneController::awake() {
    debrisZones.clear();
    for (DebrisZone* z : world().findAll<DebrisZone>(true)) {
        debrisZones.emplace_back(z);
        z->ZoneEnter.add(*this, [this](DebrisZone* entered) { EnteredDebrisZone(entered); });
        z->ZoneExit.add(*this, [this](DebrisZone* left) { ExitedDebrisZone(left); });
    }
}

// Counts an entry only for a live zone other than the last one entered, outside the grace period.
// With violationsAllowed at 1, the first counted entry gives 1 and raises OnViolation alone; the
// second gives 2, and 2 > 1 raises OnTooManyViolations as well.
void DebrisZoneController::EnteredDebrisZone(engine::Ref<DebrisZone> zone) {
    DebrisZone* z = zone.get();
    if (z && z != zoneFromLastFrame.get() && !isBetweenViolations) {
        violationsOccurred += 1;
        OnViolation.invoke();
        if (violationsOccurred > violationsAllowed) {
            OnTooManyViolations.invoke();
            z->continueToNextTrigger = doFinalDebrisZoneTrigger;
        }
        isBetweenViolations = true;
        invoke([this] { ResetElapsedTime(); }, timeAllowedBetweenViolations, "ResetElapsedTime");
    }
    // Kept even for an entry that was not counted, so entering the same zone again is no new
    // violation until ExitedDebrisZone or RemoveLastDebrisZone clears it.
    zoneFromLastFrame = zone;
}

void DebrisZoneController::ExitedDebrisZone(engine::Ref<DebrisZone> zone) {
    world().log().info("Exiting zone: " + (zone ? zone->sceneObject().name() : std::string()));
    zoneFromLastFrame.reset();
}

void DebrisZoneController::ResetElapsedTime() {
    isBetweenViolations = false;
}

void DebrisZoneController::RemoveLastDebrisZone() {
    zoneFromLastFrame.reset();
}

// Searches the world and stops the source of each zone found playing, not just the last zone's.
void DebrisZoneController::StopLastZoneAudio() {
    for (DebrisZone* z : world().findAll<DebrisZone>(true))
        if (engine::AudioSource* audio = z->zoneViolationAudioSource.get())
            if (audio->isPlaying()) audio->stop();
}

// Leaves the grace period alone and raises nothing; the count meets the limit again only at the
// next counted entry.
void DebrisZoneController::ResetViolationCount(int value) {
    violationsOccurred = value;
}

void DebrisZoneController::SetViolationsAllowed(int value) {
    violationsAllowed = value;
}

// Enabling builds a zone even where showZoneOnStart is false. Refs whose zone is gone are skipped.
void DebrisZoneController::SetAllDebrisZonesEnabled(bool value) {
    for (auto& ref : debrisZones) {
        DebrisZone* z = ref.get();
        if (!z) continue;
        if (value) {
            z->setEnabled(true);
            z->GenerateDebrisZone();
        } else {
            z->TurnOffDebrisZone();
        }
    }
}

void DebrisZoneController::describe(engine::TypeBuilder<DebrisZoneController>& t) {
    using C = DebrisZoneController;
    t.base<engine::Component>();
    t.field("doFinalDebrisZoneTrigger", &C::doFinalDebrisZoneTrigger);
    t.field("violationsAllowed", &C::violationsAllowed);
    t.field("violationsOccurred", &C::violationsOccurred);
    t.field("timeAllowedBetweenViolations", &C::timeAllowedBetweenViolations);
    t.field("OnViolation", &C::OnViolation);
    t.field("OnTooManyViolations", &C::OnTooManyViolations);
    t.field("isBetweenViolations", &C::isBetweenViolations);
    t.op("EnteredDebrisZone", &C::EnteredDebrisZone);
    t.op("ExitedDebrisZone", &C::ExitedDebrisZone);
    t.op("ResetElapsedTime", &C::ResetElapsedTime);
    t.op("RemoveLastDebrisZone", &C::RemoveLastDebrisZone);
    t.op("StopLastZoneAudio", &C::StopLastZoneAudio);
    t.op("ResetViolationCount", &C::ResetViolationCount);
    t.op("SetViolationsAllowed", &C::SetViolationsAllowed);
    t.op("SetAllDebrisZonesEnabled", &C::SetAllDebrisZonesEnabled);
}
