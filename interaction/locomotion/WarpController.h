#pragma once
// The owner of a scene's warp points; for now only what the rig wiring touches.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
class Transform;
} // namespace engine

class WarpController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> warpPointsParent;
    // The rig root to move; written by the rig wiring before start.
    engine::Ref<engine::SceneObject> m_Player;

    static void describe(engine::TypeBuilder<WarpController>& t);
};
