/*
 * Clicks the interactive item straight ahead of the camera when the primary mouse button goes
 * down. A press with no camera, no hit or no item on the hit object does nothing.
 */
#include "interaction/pointers/FPSRaycaster.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "interaction/gaze/VRInteractiveItem.h"

void FPSRaycaster::update() {
    // One click per press, on the frame the button goes down: holding it must not click again.
    if (!engine::input(world()).getMouseButtonDown(0)) return;
    engine::Camera* cam = m_FPCamera.get();
    if (!cam) return;
    engine::RaycastHit hit;
    const engine::Ray ray{cam->transform().position(), cam->transform().forward()};
    // Inverting the mask turns excluded layers into the ones to test: with only bit 2 set, every
    // layer but 2 can be hit. Trigger colliders count as hits too.
    if (!engine::physics(world()).raycast(ray, hit, kRayLength, ~m_ExclusionLayers,
                                          engine::QueryTriggers::Collide))
        return;
    // Prefers the collider's own object and falls back to the hit's object when there is no
    // collider.
    engine::SceneObject* own = hit.collider ? &hit.collider->sceneObject() : hit.sceneObject;
    if (auto* item = own ? own->getComponent<VRInteractiveItem>() : nullptr) item->Click();
}

void FPSRaycaster::validate(engine::Validation& v) {
    if (!m_FPCamera.get()) v.fail("m_FPCamera", "is required");
}

void FPSRaycaster::describe(engine::TypeBuilder<FPSRaycaster>& t) {
    t.base<engine::Component>();
    t.field("m_FPCamera", &FPSRaycaster::m_FPCamera);
    t.field("m_ExclusionLayers", &FPSRaycaster::m_ExclusionLayers);
}
