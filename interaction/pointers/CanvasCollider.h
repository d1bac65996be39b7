#pragma once
// Keeps a world-space panel at least a set height above the ground beneath it (layer 8).
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {
template <class T> class TypeBuilder;
}

class CanvasCollider : public engine::Component {
public:
    float m_CanvasVerticalPadding = 5.0f;
    glm::vec3 m_HitPosition{0.0f};

    static constexpr int kGroundLayerMask = 1 << 8;

    static void describe(engine::TypeBuilder<CanvasCollider>& t);

protected:
    void fixedUpdate() override;
};
