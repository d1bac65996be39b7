#include "app/RegisterTypes.h"

#include "engine/core/CoreTypes.h"
#include "engine/ui/UiTypes.h"

namespace vrs {

void registerAllTypes() {
    engine::registerCoreTypes();
    engine::registerUiTypes(); // and the rendering types it uses
}

} // namespace vrs
