/*
 * Registers the two sign-in components with the engine, each under its class name.
 */
#include "services/accounts/AccountTypes.h"

#include "engine/core/TypeBuilder.h"
#include "services/accounts/LoginHolder.h"
#include "services/accounts/LoginInputHandler.h"

void registerAccountTypes() {
    engine::registerComponent<LoginHolder>("LoginHolder");
    engine::registerComponent<LoginInputHandler>("LoginInputHandler");
}
