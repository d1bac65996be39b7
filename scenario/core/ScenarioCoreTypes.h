#pragma once
// Registers the records every phase stands on, the scenario context and the scenario timer
// (idempotent).
void registerScenarioCoreTypes();
