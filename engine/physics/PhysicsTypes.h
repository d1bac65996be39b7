#pragma once
namespace engine {
// Registers the physics components and their scene-data fields (idempotent).
void registerPhysicsTypes();
} // namespace engine
