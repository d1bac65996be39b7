/*
 * Registers the physics components under their scene-data names, after the core types.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/CoreTypes.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

void registerPhysicsTypes() {
    registerCoreTypes();
    // The base Collider is registered ahead of the collider types that build on it.
    registerComponent<Collider>("Collider");
    registerComponent<BoxCollider>("BoxCollider");
    registerComponent<SphereCollider>("SphereCollider");
    registerComponent<CapsuleCollider>("CapsuleCollider");
    registerComponent<MeshCollider>("MeshCollider");
    registerComponent<Rigidbody>("Rigidbody");
    registerComponent<CharacterController>("CharacterController");
    // A plain record, not a component; it precedes WheelCollider, whose suspensionSpring field has
    // this type.
    registerRecord<JointSpring>("JointSpring");
    registerComponent<WheelCollider>("WheelCollider");
}

} // namespace engine
