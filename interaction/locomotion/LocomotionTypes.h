#pragma once
// Registers the warp-point locomotion components (idempotent).
void registerLocomotionTypes();
