#pragma once
// A scripted jump of the player rig behind the main screen fade: fade out, move (and turn) the rig,
// fade back in; scene events at black and at the end.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class Fader;

class FadeAndTeleport : public engine::Component {
public:
    engine::Ref<Fader> fader;
    engine::Ref<engine::SceneObject> targetPosition;
    bool doLookAtTarget = false;
    engine::Ref<engine::SceneObject> lookAtTarget;
    engine::SceneEvent<> FadeIsAtBlack;
    engine::SceneEvent<> FadeComplete;

    void FadeAndMove();
    void OnFadeOutComplete();

    static void describe(engine::TypeBuilder<FadeAndTeleport>& t);

protected:
    void validate(engine::Validation& v) override;

private:
    void faceTarget();
};
