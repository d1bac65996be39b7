/*
 * Makes the launch and language selection components known to the engine, each under its class
 * name.
 */
#include "library/launch/LaunchTypes.h"

#include "engine/core/TypeBuilder.h"
#include "library/launch/LanguageSelectionMenu.h"
#include "library/launch/LaunchManager.h"

void registerLaunchTypes() {
    engine::registerComponent<LaunchManager>("LaunchManager");
    engine::registerComponent<LanguageSelectionMenu>("LanguageSelectionMenu");
}
