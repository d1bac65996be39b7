/*
 * Registers two component types with the engine, each under its own class name.
 */
#include "content/trench/TrenchTypes.h"

#include "content/trench/TrenchCollapse.h"
#include "engine/core/TypeBuilder.h"

void registerTrenchTypes() {
    engine::registerComponent<TrenchCollapse>("TrenchCollapse");
    engine::registerComponent<NewTrenchCollapse>("NewTrenchCollapse");
}
