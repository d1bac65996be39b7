#pragma once
// Registers the learning-management components (idempotent).
void registerLmsTypes();
