#pragma once
// Registers the scenario driver, its records and the scenario context (idempotent).
void registerDriverTypes();
