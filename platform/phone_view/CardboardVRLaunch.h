#pragma once
// The launch button of the scene "CardboardAcceptScreen": once the phone is in the viewer, it shows
// the loading icon and plays the launch code's content or the module selected in the library.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class DataManager;

class CardboardVRLaunch : public engine::Component {
public:
    engine::Ref<engine::SceneObject> loadingIcon;
    engine::Ref<engine::SceneObject> launchButton;
    engine::Ref<DataManager> dataManager;

    // Starts the launch; a press while one runs, or with nothing to play, does nothing.
    void LaunchWrapper();
    engine::Routine LaunchCodeModuleCoroutine();

    static void describe(engine::TypeBuilder<CardboardVRLaunch>& t);

protected:
    void start() override;

private:
    engine::Routine Launch();
    bool launched_ = false;
};
