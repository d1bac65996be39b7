#pragma once
// Registers the scenario context and the free-move phase (idempotent).
void registerContextTypes();
