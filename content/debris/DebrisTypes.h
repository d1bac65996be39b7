#pragma once
// Registers the debris zones and their controller.
void registerDebrisTypes();
