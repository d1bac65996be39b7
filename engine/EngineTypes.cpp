/*
 * Calls the registration function of each engine module in a fixed order, core first and speech
 * last. The animation module calls registerCoreTypes again itself, so that function has to
 * tolerate being called repeatedly.
 */
#include "engine/EngineTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/CoreTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/speech/TextToSpeechVoice.h"
#include "engine/ui/UiTypes.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void registerEngineTypes() {
    registerCoreTypes();
    registerPhysicsTypes();
    registerInputTypes();
    registerRenderTypes();
    registerUiTypes();
    registerAnimTypes();
    registerAudioTypes();
    registerVideoTypes();
    registerSpeechTypes();
}

} // namespace engine
