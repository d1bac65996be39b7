#pragma once
// Registers the shared extension helpers' components and the animator state marker.
void registerUtilTypes();
