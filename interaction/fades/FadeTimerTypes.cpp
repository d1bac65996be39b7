/*
 * Registers the five fade components, each under a string equal to its class name; their headers
 * are included because the registration templates need the complete classes.
 */
#include "interaction/fades/FadeTimerTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/fades/FadeAndTeleport.h"
#include "interaction/fades/Fader.h"
#include "interaction/fades/ImageFader.h"
#include "interaction/fades/SphereFader.h"
#include "interaction/fades/VignetteFader.h"

void registerFadeTimerTypes() {
    engine::registerComponent<Fader>("Fader");
    engine::registerComponent<SphereFader>("SphereFader");
    engine::registerComponent<VignetteFader>("VignetteFader");
    engine::registerComponent<ImageFader>("ImageFader");
    engine::registerComponent<FadeAndTeleport>("FadeAndTeleport");
}
