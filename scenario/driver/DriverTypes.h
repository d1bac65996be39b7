#pragma once
// Registers the scenario driver and the free-move phase (idempotent).
void registerDriverTypes();
