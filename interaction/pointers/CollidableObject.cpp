#include "interaction/pointers/CollidableObject.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"

#include <bit>
#include <cstdint>

int CollidableObject::ignoreLayerValue() const {
    // The base-2 logarithm truncated toward zero is the highest set bit; an empty (or sign-bit)
    // mask has no valid layer number, so nothing is ignored.
    if (ignoreLayer <= 0) return -1;
    return std::bit_width(static_cast<std::uint32_t>(ignoreLayer)) - 1;
}

bool CollidableObject::Ignored(const engine::Collider& other) const {
    return other.sceneObject().layer() == ignoreLayerValue();
}

void CollidableObject::onTriggerEnter(engine::Collider& other) {
    if (Ignored(other)) return;
    TriggerEnter.invoke(getComponent<engine::Collider>());
}

void CollidableObject::onTriggerExit(engine::Collider& other) {
    if (Ignored(other)) return;
    TriggerExit.invoke(getComponent<engine::Collider>());
}

void CollidableObject::describe(engine::TypeBuilder<CollidableObject>& t) {
    t.base<engine::Component>();
    t.field("ignoreLayer", &CollidableObject::ignoreLayer);
    t.field("TriggerEnter", &CollidableObject::TriggerEnter);
    t.field("TriggerExit", &CollidableObject::TriggerExit);
}
