/*
 * Fills a set of text labels with the kit's live state. start runs once to name the platform,
 * blank the status and subscribe to kit errors; update then rewrites the controller and sensor
 * labels each frame from InputManager. The status label is shared: ErrorHandlder, ButtonTest and
 * PermissionRequest write to it, and the latest message replaces the one before. Both start and
 * update first ask kitReady, because the readouts need the managers of this world.
 */
#include "platform/input_kit/DemoManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "interaction/pointers/InputManager.h"
#include "platform/input_kit/PlatformManager.h"

#include <fmt/format.h>

#include <string>

namespace Veyrig {

namespace {

std::string vectorText(const glm::vec2& v) {
    return fmt::format("({:.1f}, {:.1f})", v.x, v.y);
}
std::string vectorText(const glm::vec3& v) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z);
}
// Printed as x, y, z, w although glm's constructor takes w first: the identity rotation reads
// "(0.0, 0.0, 0.0, 1.0)".
std::string rotationText(const glm::quat& q) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f}, {:.1f})", q.x, q.y, q.z, q.w);
}

// An unassigned label is skipped, so a screen may leave out readouts and callers need no check of
// their own.
void setText(engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->setText(text);
}

} // namespace

// The names are plain strings, so renaming a member does not change the name it is registered
// under.
void DemoManager::describe(engine::TypeBuilder<DemoManager>& t) {
    t.base<engine::Component>();
    t.field("platform", &DemoManager::platform);
    t.field("status", &DemoManager::status);
    t.field("button", &DemoManager::button);
    t.field("controller", &DemoManager::controller);
    t.field("touch", &DemoManager::touch);
    t.field("acc", &DemoManager::acc);
    t.field("rot", &DemoManager::rot);
    t.field("gyro", &DemoManager::gyro);
    t.field("btnPermission", &DemoManager::btnPermission);
    t.field("buttonPressCounter", &DemoManager::buttonPressCounter);
    t.op("ButtonTest", &DemoManager::ButtonTest);
    t.op("PermissionRequest", &DemoManager::PermissionRequest);
}

bool DemoManager::kitReady() const {
    return PlatformManager::Instance(world()) && InputManager::Instance(world());
}

void DemoManager::start() {
    if (!kitReady()) {
        // Without the kit the labels are disabled and start returns before subscribing to errors.
        for (auto* label : {&platform, &status, &button, &controller, &touch, &acc, &rot, &gyro})
            if (*label) (*label)->setEnabled(false);
        if (btnPermission) btnPermission->setActive(false);
        return;
    }
    switch (PlatformManager::CurrentPlatform()) {
    case Platform::Cardboard:
        setText(platform, "Cardboard");
        if (btnPermission) btnPermission->setActive(false);
        break;
    case Platform::Daydream:
        setText(platform, "Daydream");
        if (btnPermission) btnPermission->setActive(true);
        break;
    case Platform::GearVR:
        setText(platform, "Gear VR");
        if (btnPermission) btnPermission->setActive(false);
        break;
    }
    buttonPressCounter = 0;
    setText(status, "");
    // Subscribed after the status is blanked, so a message from the handler is not wiped by start.
    PlatformManager::ErrorOccurred(world()).add(this, &DemoManager::ErrorHandlder);
}

void DemoManager::ErrorHandlder(const void*, const ErrorArgs& args) {
    // Compares with the kit's constants, 2 and 3; any other code leaves the status text as it was.
    if (args.code == kPermissionRequestError)
        setText(status, "Permission request error.");
    else if (args.code == kPermissionDenied)
        setText(status, "Permission denied.");
}

void DemoManager::update() {
    if (!kitReady()) return;
    // Any controller value other than TouchController is shown as disconnected.
    bool connected = InputManager::CurrentController(world()) == Controller::TouchController;
    setText(controller, connected ? "Controller connected" : "Controller disconnected");
    setText(touch, "Touch position: " + vectorText(InputManager::TouchPos(world())));
    setText(rot, "Controller orientation: " + rotationText(InputManager::Orientation(world())));
    setText(gyro, "Gyroscope: " + vectorText(InputManager::Gyro(world())));
    setText(acc, "Accelerometer: " + vectorText(InputManager::Acceleration(world())));
    // The first active method in the order of names() wins. With no input the label is not
    // touched, so it keeps showing the last method seen.
    for (auto& [methodName, method] : engine::EnumTraits<InputMethod>::names())
        if (InputManager::GetInput(world(), method)) {
            setText(button, std::string("Input: ") + methodName);
            break;
        }
}

void DemoManager::ButtonTest() {
    // Counted before the text is built, so the first press after start shows "Button pressed!1".
    ++buttonPressCounter;
    setText(status, "Button pressed!" + std::to_string(buttonPressCounter));
}

void DemoManager::PermissionRequest() {
    // Returns before a requester is looked up unless the platform is Daydream, in step with start,
    // which shows btnPermission for that platform alone.
    if (PlatformManager::CurrentPlatform() != Platform::Daydream) return;
    auto* requester = world().findFirst<PermissionRequester>();
    if (!requester) return;
    if (requester->CheckPermissions())
        setText(status, "All permission granted!");
    else
        requester->RequestPermissions();
}

} // namespace Veyrig
