#pragma once
// Registers the launch scene's and the language selection's components (idempotent).
void registerLaunchTypes();
