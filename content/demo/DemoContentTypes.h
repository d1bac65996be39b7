#pragma once
// Registers the demo modules' own small content components (idempotent).
void registerDemoContentTypes();
