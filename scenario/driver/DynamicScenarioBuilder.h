#pragma once
// The scenario driver; for now only what the rig wiring hands it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
class Transform;
} // namespace engine

class DynamicScenarioBuilder : public engine::Component {
public:
    // The trainee's head; set by the rig wiring when the scene is created.
    engine::Ref<engine::SceneObject> PlayerPosition;

    static void describe(engine::TypeBuilder<DynamicScenarioBuilder>& t);
};
