/*
 * Describes stateName to the engine; the StateExit callbacks are left out.
 */
#include "platform/util/MyMachineBehavior.h"

#include "engine/core/TypeBuilder.h"

void MyMachineBehavior::describe(engine::TypeBuilder<MyMachineBehavior>& t) {
    t.field("stateName", &MyMachineBehavior::stateName);
}
