#pragma once
// A trigger relay: raises its scene events, with its own collider, when a body that is not on the
// ignored layer enters or leaves its trigger volume.
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace engine {
class Collider;
template <class T> class TypeBuilder;
} // namespace engine

// A scene event whose actions take one collider.
using ColliderEvent = engine::SceneEvent<engine::Collider*>;

class CollidableObject : public engine::Component {
public:
    int ignoreLayer = 0;
    ColliderEvent TriggerEnter;
    ColliderEvent TriggerExit;

    // The layer number of the mask (its highest layer); -1, no layer, for an empty mask.
    int ignoreLayerValue() const;

    static void describe(engine::TypeBuilder<CollidableObject>& t);

protected:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    bool Ignored(const engine::Collider& other) const;
};
