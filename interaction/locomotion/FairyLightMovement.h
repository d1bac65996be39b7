#pragma once
// A small glowing guide light on a physics body: it jitters in place and, once told, drifts toward
// its target; reaching a goal puts it back at its return point.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class FairyLightMovement : public engine::Component {
public:
    engine::Ref<engine::SceneObject> fairyLight;
    engine::Ref<engine::SceneObject> targetLocation;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float speed = 0.0f;
    float maxSpeed = 0.0f;
    bool targeting = false;
    engine::Ref<engine::SceneObject> ReturnTo;

    static void describe(engine::TypeBuilder<FairyLightMovement>& t);

protected:
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void validate(engine::Validation& v) override;
};
