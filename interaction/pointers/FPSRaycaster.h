#pragma once
// The first-person desktop click: a press of the left mouse button clicks the gaze item under the
// centre of the first-person camera.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class Camera;
} // namespace engine

class FPSRaycaster : public engine::Component {
public:
    engine::Ref<engine::Camera> m_FPCamera;
    int m_ExclusionLayers = 0;

    static constexpr float kRayLength = 50.0f;

    static void describe(engine::TypeBuilder<FPSRaycaster>& t);

protected:
    void update() override;
    void validate(engine::Validation& v) override;
};
