#pragma once
// What the scripted teleports, the floor-plan prompt and the camera switcher reach in the layers
// above them: the scenario driver's phases, head and context fader, the floor-plan view's panels and
// the desktop camera. The components up there implement these beside their engine base; scene data
// references them by their own type names.
#include <string>

namespace engine {
class CanvasGroup;
class SceneObject;
} // namespace engine

class Fader;

class ScenarioDriverAccess {
public:
    virtual ~ScenarioDriverAccess() = default;
    virtual int PhaseCount() = 0;
    // The phase record's panel text, and the text on the panel built from it.
    virtual void SetPhasePanelText(int index, std::string text) = 0;
    // The driver's panelTo, ChangePhase, ChangePhaseTo and DisableClickDrag.
    virtual void SetPanelToPhase(int index) = 0;
    virtual void ChangeToPhase(int index) = 0;
    virtual void JumpToPhase(int index) = 0;
    virtual void TurnOffClickDrag() = 0;
    // The trainee's head (the driver's PlayerPosition); null while unset.
    virtual engine::SceneObject* TraineeHead() = 0;
    // The scenario context's fader; null without a context or fader.
    virtual Fader* ContextFader() = 0;
};

class FloorPlanPanels {
public:
    virtual ~FloorPlanPanels() = default;
    // The first-person UI, the location-jump UI and the object labels (null when the view has none).
    virtual engine::CanvasGroup* FirstPersonPanels() = 0;
    virtual engine::CanvasGroup* JumpPanels() = 0;
    virtual engine::CanvasGroup* LabelPanels() = 0;
    virtual void MarkTutorialSeen() = 0;
};

class DesktopLook {
public:
    virtual ~DesktopLook() = default;
    virtual void SetLookEnabled(bool on) = 0;
};
