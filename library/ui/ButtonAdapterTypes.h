#pragma once
// Registers the button adapter (idempotent); after the gaze types, which it uses.
void registerButtonAdapterTypes();
