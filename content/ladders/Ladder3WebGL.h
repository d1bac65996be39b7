#pragma once
// Picks the world-space or the screen-space ladder buttons and inspection panel by platform.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
} // namespace engine

class MultiplatformSetup;

class Ladder3WebGL : public engine::Component {
public:
    engine::Ref<engine::SceneObject> WSButtons;
    engine::Ref<engine::SceneObject> SSButtons;
    engine::Ref<engine::SceneObject> WSChecklist;
    engine::Ref<engine::SceneObject> SSChecklist;
    engine::Ref<MultiplatformSetup> MPS;

    void LadderButtonSwitch();
    void InspectionSetupSwitch();

    static void describe(engine::TypeBuilder<Ladder3WebGL>& t);

protected:
    void start() override;

private:
    bool isBrowser() const;
};
