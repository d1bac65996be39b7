#include "scenario/driver/DriverTypes.h"

#include "engine/core/TypeBuilder.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/driver/ModulePhase.h"

void registerDriverTypes() {
    using engine::registerRecord;
    registerRecord<DynamicButtonContents>("DynamicButtonContents");
    registerRecord<BranchingButtonContents>("BranchingButtonContents");
    registerRecord<EventButtonPair>("EventButtonPair");
    registerRecord<ModulePhase>("ModulePhase");
    engine::registerComponent<DynamicScenarioBuilder>("DynamicScenarioBuilder");
}
