#pragma once
// The hazards of the video hazard identification: a record per hazard, and the selectable region
// (collider and UI button) that reports it to its owner when chosen by gaze dwell, laser or click.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
class Button;
class SceneObject;
class Texture2D;
} // namespace engine

class HazardIdentification;
class HazardVolume;
class SelectionRadial;
class VRInteractiveItem;

struct Hazard {
    std::string m_Name;
    std::shared_ptr<engine::Texture2D> m_Image;
    engine::Ref<HazardVolume> m_TriggerVolume;
    bool m_IsIdentified = false;
    engine::Ref<HazardIdentification> m_ParentIdentification;

    // The record must stay where it is while its owner lives: the volume calls back into it.
    void SetParentIdentification(HazardIdentification* hazardIdentification);
    void OnInteracted();

    static void describe(engine::TypeBuilder<Hazard>& t);
};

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
