#pragma once
// Drives the phone camera in the single view: horizontal finger drags turn the rig's rotator and
// the phone's motion (its gyroscope) turns the phone camera object. Re-centres the view a second
// after it starts. Sits on the phone rig root's child 1.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
class Transform;
template <class T> class TypeBuilder;
} // namespace engine

class CardboardMagicWindowToggle;

class CardboardMagicWindowController : public engine::Component {
public:
    static constexpr float kDragDegreesPerPixel = -0.2f;

    engine::Ref<engine::SceneObject> rotator;
    engine::Ref<CardboardMagicWindowToggle> cardboardToggle;
    engine::Ref<engine::SceneObject> cardboardCameraObject;
    engine::Ref<CardboardMagicWindowController> cardboardWindowController;

    // Switches into stereo; bound to the phone controls' button.
    void ToggleVROn();
    // Switches back to the single view; bound to a button of the scene in stereo.
    void ToggleVROff();

    // Turns the rotator so that the phone camera object's yaw relative to the rig root is 0.
    static void RecenterView(engine::Transform& rotator, const engine::Transform& phoneCamera);

    static void describe(engine::TypeBuilder<CardboardMagicWindowController>& t);

protected:
    void start() override;
    void update() override;

private:
    engine::Routine recentreSoon();
};
