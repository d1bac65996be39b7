#include "interaction/pointers/FPSRaycaster.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"

void FPSRaycaster::describe(engine::TypeBuilder<FPSRaycaster>& t) {
    t.base<engine::Component>();
    t.field("m_FPCamera", &FPSRaycaster::m_FPCamera);
}
