/*
 * Registers the eight phone-view component types with the engine, each under a string equal to its
 * class name.
 */
#include "platform/phone_view/PhoneViewTypes.h"

#include "engine/core/TypeBuilder.h"
#include "platform/phone_view/CardboardMagicWindowController.h"
#include "platform/phone_view/CardboardMagicWindowToggle.h"
#include "platform/phone_view/CardboardVRLaunch.h"
#include "platform/phone_view/CardboardVRStateController.h"
#include "platform/phone_view/ReturnScript.h"
#include "platform/phone_view/ToggleStereo.h"
#include "platform/phone_view/ToggleStereoSceneScript.h"

// A further phone-view component needs its header above and a line here. Eight registrations need
// only seven component headers, because CardboardInitializer is declared together with
// CardboardVRStateController. Keep each string in step with its template argument, since the
// compiler does not compare them.
void registerPhoneViewTypes() {
    engine::registerComponent<CardboardMagicWindowToggle>("CardboardMagicWindowToggle");
    engine::registerComponent<CardboardMagicWindowController>("CardboardMagicWindowController");
    engine::registerComponent<CardboardVRLaunch>("CardboardVRLaunch");
    engine::registerComponent<CardboardVRStateController>("CardboardVRStateController");
    engine::registerComponent<CardboardInitializer>("CardboardInitializer");
    engine::registerComponent<ToggleStereoSceneScript>("ToggleStereoSceneScript");
    engine::registerComponent<ToggleStereo>("ToggleStereo");
    engine::registerComponent<ReturnScript>("ReturnScript");
}
