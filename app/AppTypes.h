#pragma once
namespace vrs {
// Registers the executable's own component types (idempotent).
void registerAppTypes();
} // namespace vrs
