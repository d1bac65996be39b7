/*
 * Registers DemoGreeter with the engine under the name "DemoGreeter".
 */
#include "app/AppTypes.h"

#include "app/DemoGreeter.h"

namespace vrs {

void registerAppTypes() {
    engine::registerComponent<DemoGreeter>("DemoGreeter");
}

} // namespace vrs
