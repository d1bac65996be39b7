#include "media/localisation/DSBLocalizer.h"

#include "engine/core/TypeBuilder.h"

void DSBLocalizer::describe(engine::TypeBuilder<DSBLocalizer>& t) {
    t.base<engine::Component>();
}
