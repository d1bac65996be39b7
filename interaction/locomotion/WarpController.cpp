#include "interaction/locomotion/WarpController.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

void WarpController::describe(engine::TypeBuilder<WarpController>& t) {
    t.base<engine::Component>();
    t.field("warpPointsParent", &WarpController::warpPointsParent);
    t.field("m_Player", &WarpController::m_Player);
}
