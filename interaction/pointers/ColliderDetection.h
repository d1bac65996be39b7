#pragma once
// A kinematic trigger zone that raises its scene events, with the entering body's collider, for
// bodies that carry a CollidableObject.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "interaction/pointers/CollidableObject.h"

namespace engine {
template <class T> class TypeBuilder;
}

class ColliderDetection : public engine::Component {
public:
    ColliderEvent TriggerEnter;
    ColliderEvent TriggerExit;
    engine::CallbackList<> AtDestroy;

    static void describe(engine::TypeBuilder<ColliderDetection>& t);

protected:
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onDestroy() override;
};
