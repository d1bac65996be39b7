#pragma once
namespace vrs {
// Connects engine modules to the executable's seams (bundles for --scene).
void installEngineSeams();
} // namespace vrs
