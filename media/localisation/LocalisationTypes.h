#pragma once
// Registers the localisation components (idempotent).
void registerLocalisationTypes();
