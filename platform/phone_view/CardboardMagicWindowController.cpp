/*
 * Steers the phone view through two separate transforms: drags add yaw to the rotator, while the
 * gyroscope sets the camera object's local rotation outright. start takes the rotator from the
 * toggle, and cardboardCameraObject has to be assigned before gyro tracking or re-centring has any
 * effect. The toggle uses RecenterView too, after a stereo switch.
 */
#include "platform/phone_view/CardboardMagicWindowController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "platform/phone_view/CardboardMagicWindowToggle.h"
#include "platform/phone_view/PhoneViewCommon.h"
#include "platform/util/ExtensionClass.h"

namespace {
// Seconds. The wait gives update time to write gyro rotations to the camera object before its yaw
// is read.
constexpr float kRecentreDelay = 1.0f;
} // namespace

void CardboardMagicWindowController::describe(engine::TypeBuilder<CardboardMagicWindowController>& t) {
    t.base<engine::Component>();
    t.field("rotator", &CardboardMagicWindowController::rotator);
    t.field("cardboardToggle", &CardboardMagicWindowController::cardboardToggle);
    t.field("cardboardCameraObject", &CardboardMagicWindowController::cardboardCameraObject);
    t.field("cardboardWindowController", &CardboardMagicWindowController::cardboardWindowController);
    t.op("ToggleVROn", &CardboardMagicWindowController::ToggleVROn);
    t.op("ToggleVROff", &CardboardMagicWindowController::ToggleVROff);
}

void CardboardMagicWindowController::start() {
    cardboardToggle = CardboardMagicWindowToggle::Instance(world());
    if (!cardboardToggle) return;
    rotator = cardboardToggle->rotator;
    if (!rotator) return;
    // The rotator's parent is taken as the rig root, and the controller is looked up on that
    // root's child 1.
    engine::Transform* root = rotator->transform().parent();
    if (root)
        cardboardWindowController =
            ExtensionClass::GetComponentInChild<CardboardMagicWindowController>(*root, 1);
    startRoutine(recentreSoon());
}

engine::Routine CardboardMagicWindowController::recentreSoon() {
    co_await engine::wait(kRecentreDelay);
    // Tested after the wait, since either reference may have changed in the meantime.
    if (rotator && cardboardCameraObject)
        RecenterView(rotator->transform(), cardboardCameraObject->transform());
}

void CardboardMagicWindowController::update() {
    if (!cardboardToggle || cardboardToggle->_isVrModeEnabled()) return;
    auto& in = engine::input(world());
    // Exactly one moving finger counts, so a two-finger gesture does not turn the view. A drag of
    // 100 to the right gives 100 * -0.2 = -20 degrees about the y axis.
    if (in.touchCount() == 1 && in.getTouch(0).phase == engine::TouchPhase::Moved && rotator)
        rotator->transform().rotate(glm::vec3(0, 1, 0),
                                    in.getTouch(0).deltaPosition.x * kDragDegreesPerPixel);
    if (!rotator || !cardboardCameraObject) return;
    // The order of the product matters: roll acts first, in the camera's own frame, then the
    // attitude, then toCamera. The result replaces the old rotation, so no error builds up from
    // frame to frame.
    static const glm::quat toCamera = engine::quatFromEuler({90, 180, 0});
    static const glm::quat roll = engine::quatFromEuler({0, 0, 180});
    cardboardCameraObject->transform().setLocalRotation(toCamera * in.gyro().attitude * roll);
}

void CardboardMagicWindowController::ToggleVROn() {
    if (cardboardToggle) cardboardToggle->SwitchStereo(true);
}

void CardboardMagicWindowController::ToggleVROff() {
    if (cardboardToggle) cardboardToggle->SwitchStereo(false);
}

void CardboardMagicWindowController::RecenterView(engine::Transform& rotator,
                                                  const engine::Transform& phoneCamera) {
    // The reset to identity drops earlier drags, so the turn below starts from zero. With a camera
    // yaw of 30 degrees the rotator ends at -30 and the two cancel out.
    rotator.setLocalRotation(glm::quat(1, 0, 0, 0));
    float yaw = phoneCamera.localEulerAngles().y;
    rotator.sceneObject().world().log().info("reseting rotation by " + degreesText(-yaw) + " degrees");
    rotator.rotate(glm::vec3(0, 1, 0), -yaw);
}
