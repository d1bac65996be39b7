#pragma once

namespace vrs {
// Registers the platform foundation's components and records.
void registerPlatformTypes();
} // namespace vrs
