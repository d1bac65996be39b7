/*
 * Makes ButtonBehavior known to the engine under its class name.
 */
#include "library/ui/ButtonAdapterTypes.h"

#include "engine/core/TypeBuilder.h"
#include "library/ui/ButtonBehavior.h"

void registerButtonAdapterTypes() {
    engine::registerComponent<ButtonBehavior>("ButtonBehavior");
}
