/*
 * Casts a ray from the panel along its own downward axis on every physics step and lifts the panel
 * when the ground is too near; it never lowers it.
 */
#include "interaction/pointers/CanvasCollider.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

void CanvasCollider::fixedUpdate() {
    engine::Transform& t = transform();
    const glm::vec3 position = t.position();
    engine::RaycastHit hit;
    if (!engine::physics(world()).raycast({position, -t.up()}, hit, engine::kInfinity, kGroundLayerMask,
                                          engine::QueryTriggers::Collide)) {
        // A miss is recorded as the zero point and leaves the panel where it is.
        m_HitPosition = glm::vec3(0.0f);
        return;
    }
    m_HitPosition = hit.point;
    // With a padding of 5 and ground at height 2, a panel at 6 is raised to 7 and one at 8 stays.
    if (position.y - hit.point.y < m_CanvasVerticalPadding)
        t.setPosition({position.x, hit.point.y + m_CanvasVerticalPadding, position.z});
}

void CanvasCollider::describe(engine::TypeBuilder<CanvasCollider>& t) {
    t.base<engine::Component>();
    t.field("m_CanvasVerticalPadding", &CanvasCollider::m_CanvasVerticalPadding);
    t.field("m_HitPosition", &CanvasCollider::m_HitPosition);
}
