/*
 * Describes a component that adds no fields or operations to its base.
 */
#include "scenario/ui/TrackMenuToCamera.h"

#include "engine/core/TypeBuilder.h"

void TrackMenuToCamera::describe(engine::TypeBuilder<TrackMenuToCamera>& t) {
    t.base<engine::Component>();
}
