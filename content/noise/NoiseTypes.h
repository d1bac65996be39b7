#pragma once
// Registers the noise scenes' components.
void registerNoiseTypes();
