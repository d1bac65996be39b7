#pragma once
// Registers the proximity warning and the gas and propane readers.
void registerProximityTypes();
