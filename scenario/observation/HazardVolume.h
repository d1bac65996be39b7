#pragma once
// A selectable region (collider and UI button) of the video hazard identification: raises
// m_OnInteracted when chosen by gaze dwell, laser or click; the hazard game listens to it.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class Button;
class SceneObject;
} // namespace engine

class SelectionRadial;
class VRInteractiveItem;

class HazardVolume : public engine::Component {
public:
    engine::CallbackList<> m_OnInteracted;
    engine::Ref<SelectionRadial> sRadial;
    engine::Ref<VRInteractiveItem> interactiveItem;
    engine::Ref<engine::SceneObject> infoText;
    engine::Ref<engine::Button> thisButton;

    void HandleOnOver();
    void HandleOnOut();
    void HandleOnSelected();

    static void describe(engine::TypeBuilder<HazardVolume>& t);

protected:
    void awake() override;
    void start() override;
    void validate(engine::Validation& v) override;

private:
    void dwellCompleted();
};
