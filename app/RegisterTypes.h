#pragma once
namespace vrs {
// Registers every component, record and asset type of the engine and the system (idempotent).
// Static initialisers are dropped from static libraries, so the executable and the tests call this.
void registerAllTypes();
} // namespace vrs
