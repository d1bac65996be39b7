#pragma once
// Registers the trench scenes' components.
void registerTrenchTypes();
