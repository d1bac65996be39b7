#pragma once
// The trench-collapse simulation; for now only the player transform the rig wiring sets.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
class Transform;
} // namespace engine

class TrenchCollapse : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_Player;

    static void describe(engine::TypeBuilder<TrenchCollapse>& t);
};
