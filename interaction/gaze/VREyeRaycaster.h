#pragma once
// The head gaze: casts a ray straight ahead from the head camera every frame, tells items when the
// gaze enters and leaves them, starts the dwell fill on "Panel" items, places the reticle and passes
// the input source's presses and clicks to the item looked at.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

class MultiplatformSetup;
class Reticle;
class SelectionRadial;
class VRInput;
class VRInteractiveItem;

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class VREyeRaycaster : public engine::Component {
public:
    engine::CallbackList<const engine::RaycastHit&> OnRaycasthit;
    engine::Ref<SelectionRadial> sRadial;
    engine::Ref<engine::SceneObject> m_Camera;
    int m_ExclusionLayers = 0;
    engine::Ref<Reticle> m_Reticle;
    engine::Ref<VRInput> m_VrInput;
    bool m_ShowDebugRay = false;
    float m_DebugRayLength = 5.0f;
    float m_DebugRayDuration = 1.0f;
    float m_RayLength = 500.0f;
    engine::Ref<MultiplatformSetup> m_MultiplatformSetup;

    VRInteractiveItem* CurrentInteractible() const { return m_CurrentInteractible.get(); }

    static void describe(engine::TypeBuilder<VREyeRaycaster>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void validate(engine::Validation& v) override;

private:
    void EyeRaycast();
    void DeactiveLastInteractible();
    void HandleUp();
    void HandleDown();
    void HandleClick();
    void HandleDoubleClick();
    void HandleSelectionComplete();

    engine::Ref<VRInteractiveItem> m_CurrentInteractible;
    engine::Ref<VRInteractiveItem> m_LastInteractible;
    // The radial HandleSelectionComplete is subscribed to, and whether a fill completed since the
    // last relay: the platform click is relayed once per completed fill, never per frame.
    engine::Ref<SelectionRadial> m_SubscribedRadial;
    bool m_DwellCompleted = false;
};
