#pragma once
// What the phase runners use of the scenario driver above them: the phase records and the one in
// progress, where panels go, and the hand-back when a phase is over. The driver implements it beside
// its engine base; scene data references it by the driver's own type name as before.
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class Canvas;
class SceneObject;
} // namespace engine

class ScenarioController;
struct ModulePhase;

class PhaseHost {
public:
    virtual ~PhaseHost() = default;

    virtual std::vector<ModulePhase>& GetPhaseList() = 0;
    // The index stands one before a phase that a runner plays until the runner hands back.
    virtual int GetCurrentPhaseIndex() const = 0;
    // The record at the current index; null when the index lies outside the list.
    virtual ModulePhase* GetCurrentPhase() = 0;
    // The trainee's head; null while unset.
    virtual engine::SceneObject* GetPlayerPosition() = 0;
    virtual engine::Canvas* GetWorldCanvas() = 0;
    virtual bool IsWebGL() const = 0;
    virtual engine::SceneObject* GetWarpPointsParent() = 0;
    // Where hidden panels wait on phone viewers (child 3 of the scenario UI's child 0); null without.
    virtual engine::SceneObject* GetPanelHolder() = 0;
    virtual ScenarioController* GetScenarioContext() = 0;

    // The runner is done with its phase: the index goes past it, or stays to play it again when
    // repeat is set, and the next phase starts.
    virtual void PhaseDone(bool repeat) = 0;
    // Hides the current phase's panel and makes phase index current again, as the one whose panel
    // events run next.
    virtual void ReturnToPhase(int index) = 0;
    virtual void StartNextPhase() = 0;
    // Plays the clip on the trainee's rig.
    virtual void PlaySound(std::shared_ptr<engine::AudioClip> soundToPlay) = 0;
    virtual void DisableClickDrag() = 0;
};
