#pragma once
namespace engine {
// Registers the UI types, their records and scene-data operations (idempotent).
void registerUiTypes();
} // namespace engine
