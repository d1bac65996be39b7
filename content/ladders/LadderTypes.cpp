/*
 * Registers the ladder components with the engine, each under a string equal to its class name, so
 * that they can be known by name as well as type.
 */
#include "content/ladders/LadderTypes.h"

#include "content/ladders/Ladder3WebGL.h"
#include "content/ladders/LadderCheckScript.h"
#include "content/ladders/LadderInspectScript.h"
#include "content/ladders/LadderRotation.h"
#include "engine/core/TypeBuilder.h"

void registerLadderTypes() {
    engine::registerComponent<LadderRotation>("LadderRotation");
    engine::registerComponent<LadderCheckScript>("LadderCheckScript");
    engine::registerComponent<LadderInspectScript>("LadderInspectScript");
    engine::registerComponent<Ladder3WebGL>("Ladder3WebGL");
}
