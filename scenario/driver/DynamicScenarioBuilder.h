/*
 * Puts the driver's settings, its running state and the interfaces it answers into one component.
 * The short overrides forward to public fields or phase operations, so runners, teleports and
 * video controls all work on the same phaseList, currentPhaseIndex and panelTo. Public fields
 * other than the routine handle are listed in describe, and the helper references among them are
 * looked up again at start. Private members with a trailing underscore track the video phase under
 * way and are not described.
 */
#pragma once
// The scenario driver of a module scene: builds one panel per phase record at start, carries the
// trainee from phase to phase (panels, runners, fade-and-moves) and offers small operations that
// scene events bind to.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "interaction/locomotion/LocomotionHooks.h"
#include "interaction/locomotion/ScriptHooks.h"
#include "media/video/VideoPhaseHost.h"
#include "scenario/core/ModulePhase.h"
#include "scenario/core/PhaseHost.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
// Forward declarations are enough here, because the header uses these types only through
// references, pointers and handles. Code that looks inside one has to include its header.
template <class T> class TypeBuilder;
class AudioClip;
class AudioSource;
class Canvas;
class SceneObject;
class Texture2D;
class Timeline;
class Transform;
class VideoPlayer;
struct Prefab;
} // namespace engine

class ChecklistPhase;
class Fader;
class FreeMovePhase;
class InspectionPhase;
class InteractiveMenu;
class MultiplatformSetup;
class ObservationPhase;
class Quiz;
class ScenarioController;
class SettingsManager;
class SubtitleDisplayer;
class VideoModuleControls;
struct VideoClip;

// Has to sit on the same scene object as its runners, since start looks them up there and not in
// the whole scene.
class DynamicScenarioBuilder : public engine::Component,
                               public PlayerPositionSource,
                               public PhaseHost,
                               public ScenarioDriverAccess,
                               public VideoPhaseHost {
public:
    std::shared_ptr<engine::Texture2D> image;
    float windowHeight = 0.0f;
    engine::Ref<engine::SceneObject> environment;
    // On phone viewers the holder of hidden panels is found by position below this object: child 3
    // of child 0.
    engine::Ref<engine::SceneObject> scenarioUI;
    // May be unset. When set, it is switched off at each panel change and stays off until
    // something such as Enablewaypoints switches it on.
    engine::Ref<engine::SceneObject> warpPointsParent;
    std::shared_ptr<engine::Prefab> buttonPrefab;
    std::shared_ptr<engine::Prefab> titleTextPrefab;
    std::shared_ptr<engine::Prefab> worldSpaceBranchingPanelPrefab;
    std::shared_ptr<engine::Prefab> worldSpaceBranchingPanelButton;
    std::shared_ptr<engine::Prefab> branchingPanelPrefab;
    std::shared_ptr<engine::Prefab> branchingButtonPrefab;
    std::shared_ptr<engine::Prefab> qualitySelectionPrefab;
    // In the browser this one template serves ordinary buttons and branching choices alike;
    // elsewhere the two kinds can come from different prefabs.
    std::shared_ptr<engine::Prefab> ssButton;
    std::shared_ptr<engine::Prefab> ssPanel;
    engine::Ref<engine::SceneObject> screenSpaceCanvas;
    // Serves as the scenario context as well as the way to the fader, so leaving it unset takes
    // both away.
    engine::Ref<ScenarioController> faderLocation;
    engine::Ref<engine::Canvas> worldCanvas;
    // Order is the order of play, and a phase is known by its position here. Inserting a record
    // shifts the numbers that scene events pass to the operations below.
    std::vector<ModulePhase> phaseList;
    // The trainee's head; set by the rig wiring when the scene is created.
    engine::Ref<engine::SceneObject> PlayerPosition;
    // start sets it to true in the browser and never back to false. Some methods ask platformId()
    // instead, so the two should agree.
    bool isWebGL = false;
    bool showSettings = false;
    engine::Ref<MultiplatformSetup> MPS;
    // A value set here in the scene does not last: start replaces it with the runner on the
    // driver's own object, or null.
    engine::Ref<ObservationPhase> observationScript;
    engine::Ref<InteractiveMenu> intMenu;
    engine::Ref<InspectionPhase> inspectionScript;
    engine::Ref<ChecklistPhase> checklistScript;
    engine::Ref<Quiz> quizScript;
    engine::Ref<FreeMovePhase> freeMoveScript;
    bool restartingScenario = false;
    engine::Ref<engine::SceneObject> screen;
    // Found in the whole scene at start, unlike the runners; audioSource is then taken from the
    // same object.
    engine::Ref<engine::VideoPlayer> vidPlayer;
    bool videoStarted = false;
    bool endingPlaybackPhase = false;
    engine::Ref<engine::AudioSource> audioSource;
    float clipEndTime = -1.0f;
    engine::Ref<VideoModuleControls> playbackControls;
    engine::Ref<VideoModuleControls> SSPlaybackControls;
    engine::Ref<VideoModuleControls> controlsToUse;
    engine::Ref<SettingsManager> settingsManager;
    engine::Ref<SubtitleDisplayer> subPlayer;
    engine::RoutineHandle subPlayerCoroutine;
    bool isMoving = false;
    // Names the phase whose event RunPanelEvent fires. It can differ from currentPhaseIndex and
    // may hold a value outside the list until it is read.
    int panelTo = 0;
    // Not always an index into phaseList: it is -1 on the way to phase 0 and can pass the end
    // after the last phase. Read records through GetCurrentPhase or after inList.
    int currentPhaseIndex = 0;
    engine::Ref<engine::SceneObject> branchingPanel;
    std::vector<engine::Ref<engine::SceneObject>> buttonsBackToBranch;
    std::vector<engine::Ref<engine::SceneObject>> continueButtons;
    std::shared_ptr<engine::Prefab> SS_TitleWithImage;
    std::shared_ptr<engine::Prefab> UI_TitleWithImage;

    // What the runners read and call (PhaseHost); the trainee also for the warp points.
    engine::SceneObject* GetPlayerPosition() override { return PlayerPosition.get(); }
    // Hands out the list itself, so a caller's changes reach the driver at once. Changing its size
    // would invalidate pointers from GetCurrentPhase.
    std::vector<ModulePhase>& GetPhaseList() override { return phaseList; }
    int GetCurrentPhaseIndex() const override { return currentPhaseIndex; }
    ModulePhase* GetCurrentPhase() override;
    engine::Canvas* GetWorldCanvas() override { return worldCanvas.get(); }
    bool IsWebGL() const override { return isWebGL; }
    engine::SceneObject* GetWarpPointsParent() override { return warpPointsParent.get(); }
    // Null when scenarioUI is unset or its children are not laid out as expected.
    engine::SceneObject* GetPanelHolder() override { return panelHolder(); }
    ScenarioController* GetScenarioContext() override { return faderLocation.get(); }
    void PhaseDone(bool repeat) override;
    void ReturnToPhase(int index) override;

    // For the scripted teleports and the camera switcher below the driver.
    int PhaseCount() override { return static_cast<int>(phaseList.size()); }
    void SetPhasePanelText(int index, std::string text) override;
    void SetPanelToPhase(int index) override { panelTo = index; }
    // Swaps the panel only, with no regard to the phase type; JumpToPhase below starts a runner or
    // video where the type has one.
    void ChangeToPhase(int index) override { ChangePhase(index); }
    void JumpToPhase(int index) override { ChangePhaseTo(index); }
    void TurnOffClickDrag() override { DisableClickDrag(); }
    engine::SceneObject* TraineeHead() override { return PlayerPosition.get(); }
    Fader* ContextFader() override;

    // Phase switching.
    void StartNextPhase() override;
    // For the phase given: checks the index, hides the current panel, then shows the new one or
    // starts the move to its place.
    void ChangePhase(int PhaseIndex);
    void ChangePhaseTo(int PhaseIndex);
    void FadeOutAndChangePhase(int PhaseIndex);
    void HideCurrentPannel();
    void RunPanelEvent();
    void SetPanelTo(int TargetPanel);
    // This method and the next two expect the phase after the current one as index, because they
    // advance the current index by one themselves.
    void SetUpObservationPhase(int index);
    void SetUpQuizOtherPanel(int index);
    void SetupIntMenuPhase(int index);
    // This method and the next work on the current phase and leave the index where it is.
    void SetUpQuizPhase();
    void SetUpInspectionPhase();
    void SetUpFreeMovePhase();
    void StartReport(int Index);
    void DisableWaypoints();
    void Enablewaypoints();

    // Video phases: playback, freeze frames and the clip they play.
    engine::Routine SetupPlaybackPhase(int phaseIndex);
    engine::Routine SetUpFreezeFrame(int phaseIndex);
    engine::Routine EndPlaybackPhase();
    void PlayClip();
    engine::Routine PlayClipAt(float timeStamp) override;
    engine::Routine CheckVideoPlay() override;
    // Differs from CheckVideoPlay above only in its first letter; this one can be bound to a scene
    // event, as it returns nothing.
    void checkVideoPlay();
    void SelectClipByLocation(std::string clipLocation);
    void SelectClipByFile(std::shared_ptr<VideoClip> clip);
    void CloseVideo();

    // What the video control bar reads and writes.
    bool GetVideoStarted() const override { return videoStarted; }
    void SetVideoStarted(bool started) override { videoStarted = started; }
    PhaseBounds PlayingPhaseBounds() const override;

    // Operations for scene events.
    void SetActiveAfterDelay(engine::Ref<engine::SceneObject> objectToActivate);
    void SetInactiveAfterDelay(engine::Ref<engine::SceneObject> objectToHide);
    void PlaySound(std::shared_ptr<engine::AudioClip> soundToPlay) override;
    void PlaySpatialAudio(engine::Ref<engine::AudioSource> source);
    void PlayTimelineAfterDelay(engine::Ref<engine::Timeline> timelineToPlay);
    void ToggleFog();
    void CameraRotate(float rotationAmount);
    void EnableClickDrag();
    void DisableClickDrag() override;
    void RestartScenario();
    void QuitApp();
    void DebugFunction(std::string WhichDebug);
    void RemoveBranchingButton(engine::Ref<engine::SceneObject> buttonHolder);
    void SmoothScreenOffWrapper();
    engine::Routine RestartDelay();
    engine::Routine SmoothScreenOff();

    // Panel placement and moves to a phase's place.
    engine::Routine MoveAtPhaseStart(int PhaseIndex, bool RunEvent);
    void UnParentUI(engine::Ref<engine::SceneObject> PopUI);
    void ParentUI(engine::Ref<engine::SceneObject> PopUI);
    void ResetUILocation(engine::Ref<engine::SceneObject> ResetUI);

    // Which template a phase's panel is copied from on a platform, and under what.
    enum class PanelParent { PanelHolder, ScreenSpaceCanvas, ScenarioUI };
    // A null prefab means that no template was found; validate then uses field to say which
    // setting to fill.
    struct PanelTemplate {
        std::shared_ptr<engine::Prefab> prefab;
        PanelParent parent = PanelParent::ScenarioUI;
        const char* field = ""; // the driver field the template comes from, for messages
    };
    PanelTemplate panelTemplateFor(const std::string& platform, const ModulePhase& phase) const;

    static void describe(engine::TypeBuilder<DynamicScenarioBuilder>& t);

protected:
    void start() override;
    void update() override;
    void validate(engine::Validation& v) override;

private:
    // The wait of the delayed scene-event operations and of the fade before a move.
    static constexpr float kSceneEventDelay = 1.5f;

    // The caller must have checked k; both callers do, one through checkIndex and one through its
    // bounds tests.
    void dispatchPhase(int k);
    void buildPanels();
    // Used in place of a direct buildPanels call when the localizer is still at work at start.
    engine::Routine buildPanelsAfterLocalizer();
    void buildPanel(int index);
    void addPanelButtons(int index, engine::SceneObject& panel);
    void addBranchingChoices(int index, engine::SceneObject& panel);
    void onChoiceUsed(engine::SceneObject& choice, int phaseIndex);
    engine::SceneObject* addButton(const std::shared_ptr<engine::Prefab>& prefab, engine::SceneObject& parent,
                                   const std::string& caption, std::size_t position, bool screenSpace);
    void showFirstPanel();

    engine::Routine setActiveAfterDelay(engine::Ref<engine::SceneObject> target, bool active);
    engine::Routine playTimelineAfterDelay(engine::Ref<engine::Timeline> timeline);
    engine::Routine cameraRotate(float rotationAmount);

    void placeBeforeTrainee(engine::SceneObject& panel, bool atEyeHeight);
    void pushIfNear(engine::SceneObject& panel);
    void logDistance(std::optional<float> distance);
    void returnToHolder(engine::SceneObject& panel);
    void moveRig(const ModulePhase& phase);
    void handToChecklist(const ModulePhase& phase);

    // The video phase under way: which, what it plays, and whether its clip failed.
    enum class VideoPhase { None, Playback, FreezeFrame };
    void watchPlayer();
    void selectPhaseClip(int phaseIndex);
    void clipFailed(const std::string& why);
    void handleClipFailure();
    bool clipReady() const;
    engine::Routine prepareHeld();
    void clearSubtitles(VideoModuleControls* controls);

    std::string platformId() const;
    engine::SceneObject* panelHolder() const;
    // Quiet lookup that gives null, whereas checkIndex below logs an error; use the latter for an
    // index that comes from a caller.
    engine::SceneObject* panelOf(int index) const;
    bool inList(int index) const;
    bool checkIndex(int index, const char* operation) const;
    Fader* fader() const;

    VideoPhase videoPhase_ = VideoPhase::None;
    // Starts at -1, which is no valid phase index, to go with VideoPhase::None.
    int videoPhaseIndex_ = -1;
    std::string videoLocation_;
    bool clipFailed_ = false;
    std::string clipFailure_;
    // The clip reached its last picture or its end since the end check last looked.
    bool endSeen_ = false;
    // Run-time handles like subPlayerCoroutine, and like it kept out of describe.
    engine::RoutineHandle setupRoutine_;
    engine::RoutineHandle playAtRoutine_;
    engine::RoutineHandle checkRoutine_;
};
