#pragma once
// Registers the world-space and screen-space library controllers (idempotent).
void registerLibraryControllerTypes();
