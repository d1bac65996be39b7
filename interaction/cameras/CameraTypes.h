#pragma once
// Registers the desktop and browser camera components (idempotent).
void registerCameraTypes();
