#include "app/RegisterTypes.h"

#include "engine/core/CoreTypes.h"

namespace vrs {

void registerAllTypes() {
    engine::registerCoreTypes();
}

} // namespace vrs
