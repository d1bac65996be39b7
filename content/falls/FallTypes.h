#pragma once
// Registers the fall scenes' components.
void registerFallTypes();
