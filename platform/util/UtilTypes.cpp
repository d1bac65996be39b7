/*
 * Registers the projection blender as a component and the animator marker through the separate
 * call for state behaviours.
 */
#include "platform/util/UtilTypes.h"

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/TypeBuilder.h"
#include "platform/util/ExtensionClass.h"
#include "platform/util/MyMachineBehavior.h"

void registerUtilTypes() {
    engine::registerComponent<MatrixBlender>("MatrixBlender");
    engine::registerStateBehaviour<MyMachineBehavior>("MyMachineBehavior");
}
