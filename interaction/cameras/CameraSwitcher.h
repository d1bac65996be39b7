#pragma once
// What a module scene's timeline signals and scene events call to cut to another camera or move the
// trainee's rig to another standing place, each behind a fade to black, and to freeze, resume or swap
// the timeline they act on.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "interaction/locomotion/ScriptHooks.h"

#include <vector>

namespace engine {
class SceneObject;
class Timeline;
template <class T> class TypeBuilder;
} // namespace engine

class Fader;
class MultiplatformSetup;

class CameraSwitcher : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> cameras;
    std::vector<engine::Ref<engine::SceneObject>> locations;
    engine::Ref<engine::Timeline> timeline;
    engine::Ref<engine::SceneObject> baseCamera;
    engine::Ref<Fader> baseFader;
    engine::Ref<ScenarioDriverAccess> DSB;
    engine::Ref<MultiplatformSetup> MPS;

    void TeleportPlayerFromList(int locationIndex);
    void TeleportPlayerCustom(engine::Ref<engine::SceneObject> teleportLocation);
    void ChangeCameraFromList(int cameraIndex);
    void ChangeCameraCustom(engine::Ref<engine::SceneObject> cameraToChangeTo);
    void ChangeTimeline(engine::Ref<engine::Timeline> timelineToSwitchTo);
    void FreezeTimeline();
    void BeginTimeline();

    static void describe(engine::TypeBuilder<CameraSwitcher>& t);

protected:
    void start() override;

private:
    engine::Routine rereadBaseFader();
    engine::Routine movePlayer(engine::Ref<engine::SceneObject> target, bool fromList);
    engine::Routine cutByIndex(engine::Ref<engine::SceneObject> camera, int index);
    engine::Routine cutByReference(engine::Ref<engine::SceneObject> camera, engine::Ref<Fader> fader);
    void moveRig(engine::SceneObject& target, bool fromList);
    void fadeOut();
    void fadeIn(Fader* fader);
    void startFade(Fader* fader, bool out);
    void takeCamera(engine::SceneObject& camera, Fader* fader);
    Fader* contextFader();
};
