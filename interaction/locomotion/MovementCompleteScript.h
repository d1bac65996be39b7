#pragma once
// A trigger volume that, the first time any body enters it, runs its scene event and then sends
// three guide lights toward their targets one after another, 5 s apart.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

namespace engine {
template <class T> class TypeBuilder;
} // namespace engine

class FairyLightMovement;

class MovementCompleteScript : public engine::Component {
public:
    bool moveOn = false;
    engine::SceneEvent<> runAfterCollision;
    engine::Ref<FairyLightMovement> fairyLight1;
    engine::Ref<FairyLightMovement> fairyLight2;
    engine::Ref<FairyLightMovement> fairyLight3;

    static void describe(engine::TypeBuilder<MovementCompleteScript>& t);

protected:
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine sendLights();
};
