#pragma once
// Registers the accessibility settings holder and its record (idempotent).
void registerSettingsTypes();
