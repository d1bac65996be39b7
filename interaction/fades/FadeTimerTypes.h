#pragma once
// Registers the screen fader and the scenario timer with the type registry.

void registerFadeTimerTypes();
