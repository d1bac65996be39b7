#pragma once
// The first-person mouse ray caster; for now a component the rig wiring can switch off.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class Camera;
} // namespace engine

class FPSRaycaster : public engine::Component {
public:
    engine::Ref<engine::Camera> m_FPCamera;

    static void describe(engine::TypeBuilder<FPSRaycaster>& t);
};
