#pragma once
// Shows the hand-controller model when the vendor runtime reports hand controllers.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

namespace Veyrig {

class OVRControllerTypeHandler : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Touch;

    static void describe(engine::TypeBuilder<OVRControllerTypeHandler>& t);

protected:
    void start() override;
};

} // namespace Veyrig
