#include "interaction/pointers/AnalogRotate.h"

#include "engine/core/TypeBuilder.h"

void AnalogRotate::describe(engine::TypeBuilder<AnalogRotate>& t) {
    t.base<engine::Component>();
    t.field("allowTurn", &AnalogRotate::allowTurn);
}
