#pragma once
// The scenario context of a module scene; for now only what the rig wiring hands it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
class Transform;
class Camera;
} // namespace engine

class ScenarioController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> uIParent;
    engine::Ref<engine::Camera> m_EventCamera;
    bool m_UseTrackToMenu = true;

    static void describe(engine::TypeBuilder<ScenarioController>& t);
};
