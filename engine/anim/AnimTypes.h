#pragma once
namespace engine {
// Registers Animator, Animation and Timeline with their scene-data operations, and the loaders of
// clip, controller and timeline assets (idempotent).
void registerAnimTypes();
} // namespace engine
