#pragma once
// Registers the in-scenario menus' components.
void registerScenarioUiTypes();
