#pragma once
// The stereo-choice scene "ToggleStereo": before a module plays on a phone the trainee chooses the
// headset viewer (stereo, then the scene "CardboardAcceptScreen") or the bare phone (the single
// view, then the module at once). With nothing to play (no module selected, no launch-code content)
// the choices are hidden and the start-up panel shows instead.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class CardboardMagicWindowToggle;
class DataManager;
class Fader;

class ToggleStereoSceneScript : public engine::Component {
public:
    engine::Ref<CardboardMagicWindowToggle> ToggleScript;
    bool startingVR = false;
    engine::Ref<Fader> fader;
    engine::Ref<DataManager> dataManager;
    engine::Ref<engine::SceneObject> loadingElements;
    // The two choices, shown while something waits to be played, and the panel shown otherwise.
    engine::Ref<engine::SceneObject> stereoChoices;
    engine::Ref<engine::SceneObject> startUpPanel;

    void ButtonYes();
    void ButtonNo();
    engine::Routine LaunchCodeModuleCoroutine();

    static void describe(engine::TypeBuilder<ToggleStereoSceneScript>& t);

protected:
    void awake() override;
    void start() override;

private:
    // False (logged) when a choice was made already or nothing waits to be played.
    bool mayChoose();
    engine::Routine HeadsetSequence();
    engine::Routine LibrarySequence();

    bool chosen_ = false;
};
