#pragma once
// Registers the per-scene rig wirings.
void registerRigWiringTypes();
