/*
 * Casts a ray along the object's forward axis each frame and drives the beam, the reticle, hover
 * calls and clicks from what it hits. RaycastAndCheckInput first settles the pointed object and
 * the hover change, then lets CheckSubmit read the platform's input. CheckSubmit does not click
 * the object itself: it hands the press to the platform relay, while SetObjectPointerClicked and
 * Click are the way a click reaches the object. The pointed object and the last hovered target are
 * remembered between these calls.
 */
#include "interaction/pointers/LaserPointer.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "interaction/gaze/VREyeRaycaster.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/keyboard/VRKeyboardButton.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "interaction/pointers/PointerRelay.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <memory>

namespace Veyrig {

void tintBeam(engine::LineRenderer& line, const engine::Color& c) {
    // The tint is written to a material, so a line without one gets it first.
    if (!line.sharedMaterial()) line.setMaterial(std::make_shared<engine::Material>("Particles/Additive"));
    line.material()->setColor("_TintColor", c);
    line.startColor = c;
    line.endColor = c;
}

void LaserPointer::start() {
    if (!m_MultiplatformSetup.get()) m_MultiplatformSetup = world().findFirst<MultiplatformSetup>();
    lineRenderer = getComponent<engine::LineRenderer>();
    // SetBeam passes world positions; in local space the line would be moved and turned by this
    // object a second time.
    if (auto* line = lineRenderer.get()) line->useWorldSpace = true;
    if (auto* r = reticle.get()) {
        r->setActive(false);
        // The scale at start is the size for a distance of one unit. Only x is read, so the
        // reticle is taken to be scaled evenly.
        reticleScale = r->transform().localScale().x;
        reticleCanvas = r->getComponent<engine::Canvas>();
    }
    m_PointedObject = nullptr;
}

void LaserPointer::update() {
    if (inputAllowed) RaycastAndCheckInput();
    // Tested again, not with else, because calls made during the raycast may withdraw the
    // permission. The latch is then cleared in the same frame.
    if (!inputAllowed) triggerPressed = false;
}

void LaserPointer::RaycastAndCheckInput() {
    const glm::vec3 origin = transform().position();
    const glm::vec3 dir = transform().forward();
    engine::RaycastHit hit;
    // The mask is inverted, as ignoredLayers lists the layers to skip. Trigger colliders are hit
    // as well as solid ones.
    const bool found = engine::physics(world()).raycast({origin, dir}, hit, maxDistance, ~ignoredLayers,
                                                        engine::QueryTriggers::Collide);
    if (!found || !hit.sceneObject) {
        LeaveLast();
        m_CurrentInteractibleLaser = nullptr;
        if (displayLineRenderer) SetBeam(origin, origin + dir * maxDistance);
        ColorsOff();
        m_PointedObject = nullptr;
        if (auto* r = reticle.get(); r && r->activeSelf()) r->setActive(false);
        // No target: the submit input is not read, so a held press counts on the first hit.
        return;
    }
    engine::SceneObject* hitObject = hit.collider ? &hit.collider->sceneObject() : hit.sceneObject;
    if (auto* c = reticleCanvas.get()) c->sortingOrder = hitObject->compareTag("Panel") ? 5 : 0;
    // Only the first third of the way is drawn: a hit 9 units away gives a beam of 3 units.
    if (displayLineRenderer) SetBeam(origin, origin + (hit.point - origin) / 3.0f);

    engine::SceneObject* target = hit.sceneObject;
    auto* pointable = target->getComponentInParent<LaserPointerInteraction>();
    keyButton = target->getComponentInParent<Ostrel::VRKeyboard::VRKeyboardButton>();
    // When a child of an interactive object is hit, messages and clicks go to the object that
    // carries the interaction.
    if (pointable) target = &pointable->sceneObject();
    m_PointedObject = target;
    m_CurrentInteractibleLaser = pointable;

    LaserPointerInteraction* last = m_LastInteractibleLaser.get();
    // Over is called only on arrival; while the ray stays on the same target, the next branch just
    // keeps the colours on.
    if (pointable && pointable != last) {
        pointable->Over();
        ColorsOn();
    } else if (target->getComponent<VRInteractiveItem>() ||
               target->getComponentInParent<LaserPointerInteraction>()) {
        ColorsOn();
    } else {
        ColorsOff();
    }
    // B over before A out: the colours go off for this frame and on again with the next.
    if (pointable != last) LeaveLast();
    // Must follow LeaveLast, which clears this field and would otherwise wipe out the new target.
    m_LastInteractibleLaser = pointable;

    // Sent every frame the ray rests on a target, not only on arrival. Keyboard keys are left out.
    if (!keyButton.get()) target->sendMessage("Select");
    // Comes after the pointed object is stored, so a click relayed from here finds this frame's
    // target.
    CheckSubmit();

    if (auto* r = reticle.get()) {
        if (!r->activeSelf()) r->setActive(true);
        // Growing with distance keeps the apparent size constant. With a base scale of 0.1, a hit
        // at 10 units gives a scale of 1, placed at 9.5 units so that it stays in front of the
        // surface.
        r->transform().setLocalScale(glm::vec3(reticleScale * hit.distance));
        r->transform().setPosition(origin + dir * (0.95f * hit.distance));
        r->transform().setRotation(engine::lookRotation(dir));
    }
}

void LaserPointer::CheckSubmit() {
    MultiplatformSetup* setup = m_MultiplatformSetup.get();
    // The phone viewer's submit is the dwell itself, which the gaze already clicked; reading its
    // latch here would click whatever the laser points at a second time.
    if (!setup || submitIsDwell(*setup)) return;
    // While the latch is set, this only waits for the input to end, so one held press relays one
    // click.
    if (triggerPressed) {
        triggerPressed = setup->platformInputCheck();
        return;
    }
    if (!setup->platformInputCheck() || !inputAllowed) return;
    // Set before the relay runs, so that a call back into this method during the click does not
    // relay it again.
    triggerPressed = true;
    if (!simpleTestMessage.empty()) world().log().info(simpleTestMessage);
    relayPlatformClickOnce(*setup);
    // Read afresh because the input may have ended while the click was handled.
    triggerPressed = setup->platformInputCheck();
}

void LaserPointer::SetObjectPointerClicked() {
    // The pointer is passed as a parameter, not captured: a coroutine copies its parameters into
    // its frame, while captures live in the temporary lambda, which is gone by the time the
    // routine resumes.
    startRoutine([](LaserPointer* self) -> engine::Routine {
        self->Click();
        co_await engine::endOfFrame();
    }(this));
}

void LaserPointer::Click() {
    world().log().info("Click!");
    engine::SceneObject* o = m_PointedObject.get();
    if (!o) return;
    // Where the submit is the dwell, the relayed click belongs to the item the gaze dwelt on; a
    // laser resting elsewhere must not turn that dwell into a second click.
    MultiplatformSetup* setup = m_MultiplatformSetup.get();
    if (setup && submitIsDwell(*setup))
        if (auto* caster = world().findFirst<VREyeRaycaster>()) {
            // With a caster in the scene, the click goes on only if the gazed item lies under the
            // pointed object; no gazed item stops it too. Without a caster this test is skipped.
            VRInteractiveItem* gazed = caster->CurrentInteractible();
            if (!gazed || !gazed->sceneObject().isDescendantOf(*o)) return;
        }
    o->sendMessage("Click");
}

void LaserPointer::LeaveLast() {
    LaserPointerInteraction* last = m_LastInteractibleLaser.get();
    if (!last) return;
    // Cleared before Out is called, so that Out cannot be raised twice for one departure if it
    // leads back here.
    m_LastInteractibleLaser = nullptr;
    last->Out();
    ColorsOff();
}

void LaserPointer::ColorsOn() {
    if (auto* line = lineRenderer.get()) tintBeam(*line, colorOn);
    if (auto* r = reticle.get())
        if (auto* img = r->getComponentInChildren<engine::Image>(true)) img->color = colorOn;
}

void LaserPointer::ColorsOff() {
    if (auto* line = lineRenderer.get()) tintBeam(*line, colorOff);
    if (auto* r = reticle.get()) {
        if (auto* img = r->getComponentInChildren<engine::Image>(true)) img->color = colorOff;
        // The same order that a hit on a Panel gets.
        if (auto* c = reticleCanvas.get()) c->sortingOrder = 5;
    }
}

void LaserPointer::SetBeam(const glm::vec3& from, const glm::vec3& to) {
    auto* line = lineRenderer.get();
    if (!line) return;
    // Always two points, replacing the previous beam.
    line->setPositions({from, to});
}

void LaserPointer::describe(engine::TypeBuilder<LaserPointer>& t) {
    t.base<engine::Component>();
    t.field("simpleTestMessage", &LaserPointer::simpleTestMessage);
    t.field("reticle", &LaserPointer::reticle);
    t.field("reticleScale", &LaserPointer::reticleScale);
    t.field("reticleCanvas", &LaserPointer::reticleCanvas);
    t.field("maxDistance", &LaserPointer::maxDistance);
    t.field("ignoredLayers", &LaserPointer::ignoredLayers);
    t.field("displayLineRenderer", &LaserPointer::displayLineRenderer);
    t.field("lineRenderer", &LaserPointer::lineRenderer);
    t.field("m_MultiplatformSetup", &LaserPointer::m_MultiplatformSetup);
    t.field("colorOff", &LaserPointer::colorOff);
    t.field("colorOn", &LaserPointer::colorOn);
    t.field("triggerPressed", &LaserPointer::triggerPressed);
    t.field("hazardSelection", &LaserPointer::hazardSelection);
    t.field("inputAllowed", &LaserPointer::inputAllowed);
    // Can be called outside update, where inputAllowed has not been tested; CheckSubmit tests it
    // again for that reason. The pointed and hovered objects are not registered as fields, since
    // each raycast works them out anew.
    t.op("RaycastAndCheckInput", &LaserPointer::RaycastAndCheckInput);
    t.op("SetObjectPointerClicked", &LaserPointer::SetObjectPointerClicked);
    t.op("Click", &LaserPointer::Click);
    t.op("HazardSelectionToggle", &LaserPointer::HazardSelectionToggle);
}

} // namespace Veyrig
