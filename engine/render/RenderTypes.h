#pragma once
namespace engine {
// Registers the rendering data types, their assets and scene-data operations (idempotent).
void registerRenderTypes();
} // namespace engine
