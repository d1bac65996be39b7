#pragma once
// The hazard-spotting runner: sets up the items under a phase's item parent in a random order,
// counts the observation time down, judges and shows every find (a found icon or an info panel),
// keeps the step label, and walks the trainee through the items missed when the time is up.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "scenario/observation/ObservationHooks.h"
#include "scenario/observation/ObservationItem.h"

#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Button;
class Canvas;
class Image;
class SceneObject;
class Text;
class TextMesh;
} // namespace engine

class MultiplatformSetup;
class PhaseHost;
class ScenarioController;
class ScenarioMenuController;
class ScenarioTimer;
class WarpController;

class ObservationPhase : public engine::Component {
public:
    engine::Ref<WarpController> warpController;
    engine::Ref<PhaseHost> DynamicScript;
    engine::Ref<ScenarioLocalizer> dsbLocalizer;
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    engine::Ref<ScenarioController> scenarioController;
    engine::Ref<engine::Image> OVRObsIcon;
    engine::Ref<engine::Image> CardboardObsIcon;
    engine::Ref<engine::Image> WebGLObsIcon;
    engine::Ref<engine::Image> observationIcon;
    engine::Ref<engine::TextMesh> observationText;
    engine::Ref<engine::Text> webGLObservationText;
    engine::Ref<engine::Canvas> worldCanvas;
    engine::Ref<engine::SceneObject> ScrollingPanel;
    engine::Ref<engine::SceneObject> SS_ScrollingPanel;
    int numberOfItems = 0;
    engine::Ref<engine::SceneObject> missedObservationsCanvas;
    engine::Ref<engine::SceneObject> SS_missedObservationsCanvas;
    engine::Ref<engine::SceneObject> observationItemParent;
    int observationTime = 60;
    bool allowObservationMovement = false;
    bool fixObservationItems = false;
    std::string obsStageLocalizationString;
    bool doHoverAction = false;
    engine::Ref<engine::Image> guiReticle;
    engine::Color onOverColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color onOutColor{1.0f, 1.0f, 1.0f, 1.0f};
    ObsItemEvent OnOverAction;
    ObsItemEvent OnOutAction;
    // The records of the phase in shuffled order; they live in their item components.
    std::vector<ObservationItem*> observationItems;
    engine::Ref<engine::TextMesh> missedText;
    engine::Ref<engine::Text> SS_missedText;
    engine::Ref<engine::Button> yButton;
    engine::Ref<engine::Button> nButton;
    bool promptedMissed = false;
    engine::SceneEvent<> OnObservationStarted;
    engine::SceneEvent<> ObservationTimerComplete;
    engine::SceneEvent<> ShowSoilCollider;
    engine::SceneEvent<> OnObservationComplete;
    engine::SceneEvent<> OnObservationFailed;

    std::string SetObservationText() const;
    void SetNumberOfItems(int numberForPhase);
    void StartObservationPhase();
    void ObservationSelected(ObservationItem& item);
    void ShowScrollingPanelWithSDS(ObservationItem& item);
    static bool SawAll(const std::vector<ObservationItem*>& items);
    void SetReticleColor(bool isOver);
    void ReparentScrollingPanelToWorldCanvas();
    void ReparentScrollingPanelToScenarioUI();
    void EnableMovement();
    void OnObservationTimeEnding();
    void SetAllObservationColliders(bool value);
    void PromptMissedObservations();
    void UpdateObservation(ObservationItem& observation, bool sawObservation);
    void PauseObservationPhase(engine::Ref<ScenarioMenuController> menuController);
    void ReturnToObservation(int phaseIndex);

    // An item component going away takes its record out of observationItems.
    void forgetItem(const ObservationItem& item);

    static void describe(engine::TypeBuilder<ObservationPhase>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine ActivateSoilCollider();
    engine::Routine showFoundIcon(ObservationItem* item);
    engine::Routine releaseMovement();
    engine::Routine promptMissed();
    void subscribeItem(ObservationItemBehavior& item);
    void writeStepText();
    void setWarpPointsActive(bool active);
    void lockMovement(bool locked);
    void playSound(bool tick);
    std::string platformId() const;
    ScenarioTimer* timer() const;
    ObservationItemBehavior* behaviourOf(const ObservationItem& item) const;
    void raiseOverAction(ObservationItem& item);
    void raiseOutAction(ObservationItem& item);

    // The actions this runner put on each info panel's exit button, taken off before the next item.
    std::vector<std::pair<engine::Ref<engine::Button>, engine::CallbackToken>> exitActions_;
};
