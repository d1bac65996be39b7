#pragma once
// The phone's switch between stereo (the XR loader runs, one image per eye) and the single view (a
// full-screen window into the scene turned by the phone's motion and by drags). It switches behind a
// fade, starts or stops the XR loader, swaps the phone's on-screen controls and re-centres the view,
// and it configures the phone rig of every scene that loads. One per world; it survives scene loads.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class Scene;
class SceneObject;
class World;
template <class T> class TypeBuilder;
enum class LoadSceneMode;
} // namespace engine

class CardboardMagicWindowController;
class Fader;

class CardboardMagicWindowToggle : public engine::Component {
public:
    engine::Ref<engine::SceneObject> rotator;
    engine::Ref<engine::Camera> cam;
    engine::Ref<Fader> fader;
    engine::Ref<CardboardMagicWindowController> cardboardWindowController;
    engine::Ref<engine::SceneObject> VRCamUI;
    engine::Ref<engine::SceneObject> PhoneUI;

    // The world's toggle, or null.
    static CardboardMagicWindowToggle* Instance(engine::World& world);

    // True in stereo: the XR loader's initialisation is complete.
    bool _isVrModeEnabled() const;
    // Starts the switch as the toggle's own sequence and returns at once; a switch asked while one
    // runs is ignored.
    void SwitchStereo(bool isVR);
    bool switching() const { return switching_.running(); }

    static void describe(engine::TypeBuilder<CardboardMagicWindowToggle>& t);

protected:
    void awake() override;

private:
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void configureRig(engine::Scene& scene);
    engine::Routine SwitchFade(bool isVR);
    engine::Routine EnterVR();
    engine::Routine StartXR();
    engine::Routine ExitVR();
    void StopXR();
    void recentre();

    engine::RoutineHandle switching_;
};
