/*
 * Makes both disclaimer components known to the engine, each under a string equal to its class
 * name.
 */
#include "library/disclaimers/DisclaimerTypes.h"

#include "engine/core/TypeBuilder.h"
#include "library/disclaimers/DisclaimerManager.h"
#include "library/disclaimers/DisclaimerToggleScript.h"

void registerDisclaimerTypes() {
    engine::registerComponent<DisclaimerManager>("DisclaimerManager");
    engine::registerComponent<DisclaimerToggleScript>("DisclaimerToggleScript");
}
