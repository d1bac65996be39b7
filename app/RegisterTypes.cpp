#include "app/RegisterTypes.h"

#include "app/AppTypes.h"
#include "app/EngineSeams.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/MediaTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"
#include "interaction/fades/FadeTimerTypes.h"
#include "interaction/gaze/GazeTypes.h"
#include "library/ui/ButtonAdapterTypes.h"
#include "platform/PlatformTypes.h"

namespace vrs {

void registerAllTypes() {
    engine::registerCoreTypes();
    engine::registerMediaTypes();
    engine::registerAnimTypes();
    engine::registerPhysicsTypes();
    engine::registerInputTypes();
    engine::registerUiTypes(); // and the rendering types it uses
    registerPlatformTypes();
    registerFadeTimerTypes();
    registerGazeTypes();
    registerButtonAdapterTypes();
    registerAppTypes();
    installEngineSeams();
}

} // namespace vrs
