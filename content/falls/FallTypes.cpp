/*
 * Gives each of the three component types its engine name, a string equal to the class name.
 */
#include "content/falls/FallTypes.h"

#include "content/falls/FallingScript.h"
#include "content/falls/HarnessScript.h"
#include "content/falls/LinearRope.h"
#include "engine/core/TypeBuilder.h"

void registerFallTypes() {
    engine::registerComponent<FallingScript>("FallingScript");
    engine::registerComponent<HarnessScript>("HarnessScript");
    engine::registerComponent<LinearRope>("LinearRope");
}
