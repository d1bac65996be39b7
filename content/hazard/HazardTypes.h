#pragma once
// Registers the hazard-identification components (idempotent).
void registerHazardTypes();
