#pragma once
// Registers the laser pointers and the UI input helpers (idempotent).
void registerPointerTypes();
