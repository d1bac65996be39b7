#pragma once
namespace engine {
// Registers the engine core's own types and their scene-data operations (idempotent).
void registerCoreTypes();
} // namespace engine
