#pragma once
// The older phone stereo switch, through the device-name XR settings: it loads the phone-viewer
// device (retrying once with a second name), switches stereo and loads the scene "Library". While
// stereo is off with its device loaded, the phone's motion and horizontal drags turn the camera. The
// back key leaves stereo, or sends the application to the background when stereo is off already.
// One per world; it survives scene loads.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class Camera;
class Scene;
class World;
template <class T> class TypeBuilder;
} // namespace engine

class ToggleStereo : public engine::Component {
public:
    static constexpr const char* kObjectName = "_StereoController";

    bool isStereo = false;
    engine::Ref<engine::Camera> cam;
    engine::CallbackList<> StereoSwitchComplete;
    engine::CallbackList<> VRSwitchComplete;
    float dragYawDegrees = 270.0f;
    float dragSensitivity = 0.2f;
    std::string platformName = "daydream";
    int triesToInitiate = 0;
    int maxTries = 2;

    // The recorded one, else the scene's, else a new "_StereoController" that survives scene loads.
    static ToggleStereo& Instance(engine::World& world);

    void SetStereo(bool value);
    void SwitchStereo();
    void LoadNextScene();
    engine::Routine ToggleVR(bool useVR, bool useStereo);

    static void describe(engine::TypeBuilder<ToggleStereo>& t);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    engine::Routine StereoStep(bool value);
    engine::Routine findCameraSoon();
    engine::Routine ensureEventSystem();
    void OnActiveSceneChanged(engine::Scene* previous, engine::Scene* next);
    void applyDrag();
    void applyOrientation();
};
