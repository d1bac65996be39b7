#pragma once
// Registers the observation components and hazard volumes (idempotent).
void registerObservationTypes();
