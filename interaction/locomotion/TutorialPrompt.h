#pragma once
// The floor-plan view's first-visit tutorial panel: fades in with a smooth curve when the view asks,
// and fading it out brings the view's own panels in and hands control back to the desktop camera.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "interaction/locomotion/ScriptHooks.h"

namespace engine {
class CanvasGroup;
template <class T> class TypeBuilder;
} // namespace engine

class TutorialPrompt : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float speed = 0.5f; // progress per second: each fade lasts 2 s
    float fraction = 0.0f;
    engine::Ref<DesktopLook> streetViewCamera;
    engine::Ref<FloorPlanPanels> cameraPointClick;
    bool tutorialStarted = false;
    bool tutorialFinished = false;

    void startTutorial();
    void finishTutorial();

    static void describe(engine::TypeBuilder<TutorialPrompt>& t);

protected:
    void start() override;
    void update() override;

private:
    void fadeInStep();
    void fadeOutStep();
    void setReachable(bool on);
};
