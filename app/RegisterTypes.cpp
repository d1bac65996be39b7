#include "app/RegisterTypes.h"

#include "app/AppTypes.h"
#include "app/EngineSeams.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/MediaTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"

namespace vrs {

void registerAllTypes() {
    engine::registerCoreTypes();
    engine::registerMediaTypes();
    engine::registerAnimTypes();
    engine::registerPhysicsTypes();
    engine::registerInputTypes();
    engine::registerUiTypes(); // and the rendering types it uses
    registerAppTypes();
    installEngineSeams();
}

} // namespace vrs
