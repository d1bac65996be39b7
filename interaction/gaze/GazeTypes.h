#pragma once
// Registers the gaze interaction components (idempotent).
void registerGazeTypes();
