#pragma once
// Registers the hazard records and the hazard-identification game (idempotent).
void registerHazardTypes();
