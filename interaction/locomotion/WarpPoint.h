#pragma once
// One standing place of the warp graph: a marker that faces the trainee, tints while gazed or
// pointed at, and reports its selection by gaze dwell, laser click or mouse.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class SelectionRadial;
class VRInteractiveItem;

class WarpPoint : public engine::Component {
public:
    engine::CallbackList<WarpPoint*> OnSelection;
    engine::CallbackList<> OnOver;
    engine::CallbackList<> OnOut;
    // The head the marker turns to.
    engine::Ref<engine::SceneObject> playerPosition;
    engine::Ref<SelectionRadial> sRadial;
    engine::Ref<VRInteractiveItem> interactiveItem;
    bool SetCustomVisibility = false;

    void HandleOnOver();
    void HandleOnOut();
    void HandleOnSelected();
    // The "_Color" of the first sprite renderer's material, on this object or below.
    void SetWarpPointColor(engine::Color color);

    static void describe(engine::TypeBuilder<WarpPoint>& t);

protected:
    void awake() override;
    void onEnable() override;

private:
    void faceHead();
};
