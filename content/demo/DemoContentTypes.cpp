#include "content/demo/DemoContentTypes.h"

#include "content/demo/ClickColorToggle.h"
#include "engine/core/TypeBuilder.h"

void registerDemoContentTypes() {
    engine::registerComponent<ClickColorToggle>("ClickColorToggle");
}
