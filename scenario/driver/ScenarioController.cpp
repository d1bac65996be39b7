/*
 * Exposes the component's two references and its flag by field name to the engine's type
 * description, with no runtime behaviour of its own.
 */
#include "scenario/driver/ScenarioController.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"

void ScenarioController::describe(engine::TypeBuilder<ScenarioController>& t) {
    t.base<engine::Component>();
    t.field("uIParent", &ScenarioController::uIParent);
    t.field("m_EventCamera", &ScenarioController::m_EventCamera);
    t.field("m_UseTrackToMenu", &ScenarioController::m_UseTrackToMenu);
}
