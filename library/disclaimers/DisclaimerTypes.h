#pragma once
// Registers the disclaimer scene's and the library panel's components (idempotent).
void registerDisclaimerTypes();
