#pragma once
// Registers the in-scene keyboards' components.
void registerKeyboardTypes();
