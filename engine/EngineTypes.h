#pragma once
namespace engine {
// Registers every type of the engine, each module registering its own classes, lower layers first
// (idempotent). Static initialisers are dropped from static libraries, so programs call this.
void registerEngineTypes();
} // namespace engine
