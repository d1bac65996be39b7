#pragma once
// Shows how close the trainee is to a point: the view's screen overlay strengthens and a proximity
// canvas appears within range; refreshed on every glide frame of the warp controller.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class SceneObject;
class ScreenOverlay;
template <class T> class TypeBuilder;
} // namespace engine

class VignetteOverlay : public engine::Component {
public:
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> fadeStart;
    engine::Ref<engine::Canvas> proximityCanvas;
    engine::Ref<engine::ScreenOverlay> viewVignette;
    float strenghtMultiplier = 2.2f;
    float strength = 0.0f;
    float range = 0.0f;
    float distance = 1.0f;

    void SetVignetteOverlay();
    void StopVignetteOverlay();

    static void describe(engine::TypeBuilder<VignetteOverlay>& t);

protected:
    void start() override;

private:
    void showCanvas(bool on);
};
