#include "interaction/cameras/StreetViewCamera.h"

#include "engine/core/TypeBuilder.h"

namespace Veyrig {

void StreetViewCamera::describe(engine::TypeBuilder<StreetViewCamera>& t) {
    t.base<engine::Component>();
    t.op("SetObjectPointerClicked", &StreetViewCamera::SetObjectPointerClicked);
}

} // namespace Veyrig
