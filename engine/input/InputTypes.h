#pragma once
namespace engine {
// Registers the input components and their scene-data fields (idempotent).
void registerInputTypes();
} // namespace engine
