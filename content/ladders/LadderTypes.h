#pragma once
// Registers the ladder scenes' components.
void registerLadderTypes();
