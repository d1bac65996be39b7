/*
 * Casts a ray along the pointer's forward axis each frame to draw the beam, and casts again while
 * the platform input is held to select what it meets. The held path records the hit object, starts
 * a routine that sends over, out and "Select", and then places the reticle. The last hit object
 * stays recorded after release, and Click sends its message to that object.
 */
#include "interaction/pointers/newLaserPointer.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "interaction/pointers/LaserPointer.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "platform/platform_setup/MultiplatformSetup.h"

namespace Veyrig {

void newLaserPointer::start() {
    lineRenderer = getComponent<engine::LineRenderer>();
    // update passes world positions to the line, so it must not read them as local ones.
    if (auto* line = lineRenderer.get()) line->useWorldSpace = true;
    if (auto* r = reticle.get()) {
        r->setActive(false);
        // The x scale alone is kept as the base size, because update applies one factor to all
        // three axes.
        reticleScale = r->transform().localScale().x;
    }
    m_PointedObject = nullptr;
}

void newLaserPointer::update() {
    const glm::vec3 origin = transform().position();
    const glm::vec3 dir = transform().forward();
    const engine::Ray ray{origin, dir};
    auto& physics = engine::physics(world());
    engine::RaycastHit hit;
    if (displayLineRenderer) {
        if (auto* line = lineRenderer.get()) {
            // The mask is the complement of the ignored bits: 0 ignores nothing, while 4 leaves
            // out only the layer of bit 2.
            bool found =
                physics.raycast(ray, hit, maxDistance, ~ignoredLayers, engine::QueryTriggers::Collide);
            line->setPositions({origin, found ? hit.point : origin + dir * maxDistance});
        }
    }
    MultiplatformSetup* setup = m_MultiplatformSetup.get();
    if (!setup || !setup->platformInputCheck()) return;
    // The beam's cast may have filled this already; clearing it keeps an old distance or normal
    // out of the reticle code when the second cast misses.
    hit = {};
    if (physics.raycast(ray, hit, maxDistance, ~ignoredLayers, engine::QueryTriggers::Collide) &&
        hit.sceneObject) {
        m_PointedObject = hit.sceneObject;
        startRoutine(SendNewSubmitEvent(hit.sceneObject));
    }
    if (auto* r = reticle.get()) {
        if (!r->activeSelf()) r->setActive(true);
        // A miss leaves the hit at distance 0: a reticle of no size at the pointer.
        r->transform().setLocalScale(glm::vec3(reticleScale * hit.distance));
        // The size grows with distance, so the reticle looks equally large near and far. A base
        // scale of 0.02 and a hit at 10 give a size of 0.2 at 9.5 along the ray, just in front of
        // the surface.
        r->transform().setPosition(origin + dir * (0.95f * hit.distance));
        // A zero normal has no direction to look along, so the reticle then faces along the ray.
        const bool noNormal = glm::dot(hit.normal, hit.normal) == 0.0f;
        r->transform().setRotation(engine::lookRotation(noNormal ? dir : -hit.normal));
    }
}

engine::Routine newLaserPointer::SendNewSubmitEvent(engine::Ref<engine::SceneObject> pointed) {
    engine::SceneObject* target = pointed.get();
    if (target) {
        // The ray may strike a child collider, so the marker is looked up through the parents and
        // its object becomes the target. Without a marker the struck object itself gets the
        // message.
        auto* pointable = target->getComponentInParent<LaserPointerInteraction>();
        if (pointable) target = &pointable->sceneObject();
        m_CurrentInteractibleLaser = pointable;
        LaserPointerInteraction* last = m_LastInteractibleLaser.get();
        if (pointable && pointable != last) {
            pointable->Over();
            SetColors(colorOn);
        }
        if (pointable != last) {
            if (last) last->Out();
            m_LastInteractibleLaser = nullptr;
            SetColors(colorOff);
        }
        m_LastInteractibleLaser = pointable;
        // Sent on each held frame, also when the target is unchanged, which keeps the marker's
        // selected flag up.
        target->sendMessage("Select");
    }
    co_await engine::wait(1.0f);
}

void newLaserPointer::SetObjectPointerClicked() {
    world().log().info("Go VRSI");
    // The pointer is a parameter because a coroutine keeps its parameters in its own frame; a
    // capture would live in the temporary lambda and be gone when the routine resumes.
    startRoutine([](newLaserPointer* self) -> engine::Routine {
        self->objectPointerIsClicked = true;
        co_await engine::endOfFrame();
        self->objectPointerIsClicked = false;
    }(this));
}

void newLaserPointer::Click() {
    if (auto* o = m_PointedObject.get()) o->sendMessage("Click");
}

void newLaserPointer::SetColors(const engine::Color& c) {
    if (auto* line = lineRenderer.get()) tintBeam(*line, c);
    if (auto* r = reticle.get())
        if (auto* mesh = r->getComponent<engine::MeshRenderer>(); mesh && mesh->sharedMaterial())
            mesh->material()->setColor("_Color", c);
}

void newLaserPointer::validate(engine::Validation& v) {
    if (!m_MultiplatformSetup.get()) v.fail("m_MultiplatformSetup", "is required");
}

void newLaserPointer::describe(engine::TypeBuilder<newLaserPointer>& t) {
    t.base<engine::Component>();
    t.field("reticle", &newLaserPointer::reticle);
    t.field("reticleScale", &newLaserPointer::reticleScale);
    t.field("maxDistance", &newLaserPointer::maxDistance);
    t.field("ignoredLayers", &newLaserPointer::ignoredLayers);
    t.field("displayLineRenderer", &newLaserPointer::displayLineRenderer);
    t.field("lineRenderer", &newLaserPointer::lineRenderer);
    t.field("m_MultiplatformSetup", &newLaserPointer::m_MultiplatformSetup);
    t.field("objectPointerIsClicked", &newLaserPointer::objectPointerIsClicked);
    t.field("hazardSelection", &newLaserPointer::hazardSelection);
    t.field("colorOff", &newLaserPointer::colorOff);
    t.field("colorOn", &newLaserPointer::colorOn);
    t.op("SetObjectPointerClicked", &newLaserPointer::SetObjectPointerClicked);
    t.op("Click", &newLaserPointer::Click);
    t.op("HazardSelectionToggle", &newLaserPointer::HazardSelectionToggle);
}

} // namespace Veyrig
