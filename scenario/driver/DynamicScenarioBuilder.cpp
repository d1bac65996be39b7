#include "scenario/driver/DynamicScenarioBuilder.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

void DynamicScenarioBuilder::describe(engine::TypeBuilder<DynamicScenarioBuilder>& t) {
    t.base<engine::Component>();
    t.field("PlayerPosition", &DynamicScenarioBuilder::PlayerPosition);
}
