#pragma once
// Registers the radial layout group (idempotent).
void registerRadialLayoutTypes();
