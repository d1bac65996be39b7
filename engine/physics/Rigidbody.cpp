/*
 * Ties a body component to the physics service of its world and describes its data to the type
 * system. Enabling registers the body and disabling removes it, while the destructor covers a body
 * that is still registered.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace engine {

const std::vector<std::pair<const char*, RigidbodyConstraints>>& EnumTraits<RigidbodyConstraints>::names() {
    using C = RigidbodyConstraints;
    // Built once, on the first call. The last three entries are unions of the single flags, such
    // as FreezePosition, 14 = 2 + 4 + 8.
    static const std::vector<std::pair<const char*, C>> n{
        {"None", C::None},
        {"FreezePositionX", C::FreezePositionX},
        {"FreezePositionY", C::FreezePositionY},
        {"FreezePositionZ", C::FreezePositionZ},
        {"FreezeRotationX", C::FreezeRotationX},
        {"FreezeRotationY", C::FreezeRotationY},
        {"FreezeRotationZ", C::FreezeRotationZ},
        {"FreezePosition", C::FreezePosition},
        {"FreezeRotation", C::FreezeRotation},
        {"FreezeAll", C::FreezeAll},
    };
    return n;
}

Rigidbody::~Rigidbody() {
    // A null state_ means the service no longer holds the body, so the world is not touched.
    if (state_) physics(world()).removeRigidbody(*this);
}

void Rigidbody::onEnable() {
    physics(world()).addRigidbody(*this);
}
void Rigidbody::onDisable() {
    physics(world()).removeRigidbody(*this);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.base<Component>();
    t.field("mass", &Rigidbody::mass).check([](const Rigidbody& r, std::string& why) {
        // Written as a positive test so that NaN is refused along with zero and negative masses.
        if (r.mass > 0) return true;
        why = "must be greater than 0";
        return false;
    });
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("constraints", &Rigidbody::constraints);
    t.field("inertiaTensorRotation", &Rigidbody::inertiaTensorRotation);
    // Both velocities go through their accessors, not straight to a member as the fields above do.
    t.property<glm::vec3>("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity);
    t.property<glm::vec3>("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity);
    t.op("WakeUp", &Rigidbody::wakeUp);
}

} // namespace engine
