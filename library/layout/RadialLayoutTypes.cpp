/*
 * Registers the UI types first, because RadialLayoutGroup describes itself on top of
 * engine::LayoutGroup.
 */
#include "library/layout/RadialLayoutTypes.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiTypes.h"
#include "library/layout/RadialLayoutGroup.h"

void registerRadialLayoutTypes() {
    engine::registerUiTypes();
    engine::registerComponent<RadialLayoutGroup>("RadialLayoutGroup");
}
