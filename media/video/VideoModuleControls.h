#pragma once
// The control bar of a scenario's video phases: play/pause, mute, restart of the phase, 10 s back
// and forward within the phase's bounds, back to the library, restart of the module and captions.
// On headsets and phone viewers the buttons fade in while the trainee looks up; in the browser build
// the whole bar fades in while the mouse is over the window during a video phase.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
class CanvasGroup;
class SceneObject;
class Sprite;
class VideoPlayer;
} // namespace engine

class Fader;
class MultiplatformSetup;
class PlayerRigSource;
class SubtitleDisplayer;
class VideoModuleTimeline;
class VideoPhaseHost;
class WebGLMouseChecker;

class VideoModuleControls : public engine::Component {
public:
    engine::Color normalButtonColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color rolloverButtonColor{0.8f, 0.9f, 1.0f, 1.0f};
    engine::Color brightmoorBlue{0.2f, 0.6f, 0.9f, 1.0f};
    std::shared_ptr<engine::Sprite> playSprite;
    std::shared_ptr<engine::Sprite> pauseSprite;
    std::shared_ptr<engine::Sprite> muteSprite;
    std::shared_ptr<engine::Sprite> notMutedSprite;
    engine::Ref<engine::CanvasGroup> buttonsGroup;
    engine::Ref<engine::SceneObject> captionsTextBox;
    engine::Ref<engine::SceneObject> playButton;
    engine::Ref<engine::SceneObject> muteButton;
    engine::Ref<engine::SceneObject> ccButton;
    // Held for the scene; no operation uses them.
    engine::Ref<engine::SceneObject> restartButton;
    engine::Ref<engine::SceneObject> forwardButton;
    engine::Ref<engine::SceneObject> backwardButton;
    engine::Ref<engine::SceneObject> homeButton;

    engine::Ref<VideoPhaseHost> DSB;
    engine::Ref<MultiplatformSetup> MPS;
    engine::Ref<PlayerRigSource> MPMS;
    engine::Ref<Fader> fader;
    engine::Ref<engine::VideoPlayer> vidPlayer;
    engine::Ref<VideoModuleTimeline> timeline;
    engine::Ref<WebGLMouseChecker> mouseChecker;
    engine::Ref<engine::CanvasGroup> alphaGroup;
    engine::Ref<SubtitleDisplayer> subScript;
    bool currentlyInPlaybackPhase = false;
    bool videoIsPaused = false;
    bool videoMuted = false;
    bool buttonsFadedIn = false;
    bool buttonsCurrentlyFading = false;
    engine::RoutineHandle lastRoutine;
    bool controlsInView = false;

    void PlayPauseSwitch();
    void SetPlaySprite();
    void MuteVideo();
    void RestartVideo();
    void Rewind10();
    void Forward10();
    void ReturnToLibrary();
    void RestartModule();
    void FadeButtons();
    void CheckCameraPitch();
    void ToggleCC();
    void RolloverStateOn(engine::Ref<engine::SceneObject> button);
    void RolloverStateOff(engine::Ref<engine::SceneObject> button);

    // The step sequences the buttons start.
    engine::Routine RestartVideoRoutine();
    engine::Routine Rewind10Routine();
    engine::Routine Forward10Routine();

    // Whether a view pitch (degrees, [0, 360)) shows the buttons: raised by more than 15 degrees.
    static bool PitchShowsButtons(float pitch);

    static void describe(engine::TypeBuilder<VideoModuleControls>& t);

protected:
    void start() override;
    void update() override;

private:
    engine::Routine fadeButtonsIn();
    engine::Routine fadeButtonsOut();
    engine::Routine fadeBarIn();
    engine::Routine fadeBarOut();
    void placeCaptions();
    void play();
    void pause();
    void showPlaying(bool playing);
    void showMuted(bool muted);
    void setLook(engine::SceneObject* button, const std::shared_ptr<engine::Sprite>& icon,
                 const char* caption);
    void fadeOutAndLoad(const std::string& scene);
    std::string platformId() const;

    engine::RoutineHandle barFade_;
    glm::vec3 captionsRest_{0.0f};
};
