/*
 * Switches each platform's scene objects on or off and answers its submit check. The base
 * container walks its object list, and the derived ones differ in where a press comes from: Rift
 * and Quest read the trigger at one XR node, Go asks for either of two controller buttons, and the
 * Cardboard family waits for a gaze selection. The device checks reach the world through owner, so
 * they answer false until the set-up component has filled it in. The gaze selection arrives as a
 * callback and is held in a flag until the next check reads it.
 */
#include "platform/platform_setup/PlatformContainer.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/TrackedPoseDriver.h"

using engine::XRButton;

const std::vector<std::pair<const char*, XRButton>>& engine::EnumTraits<XRButton>::names() {
    // Built once on first use and returned by reference, so callers may keep the reference.
    static const std::vector<std::pair<const char*, XRButton>> n = {
        {"Trigger", XRButton::Trigger},
        {"Grip", XRButton::Grip},
        {"Primary", XRButton::Primary},
        {"Secondary", XRButton::Secondary},
        {"Menu", XRButton::Menu},
        {"Primary2DAxisClick", XRButton::Primary2DAxisClick},
        {"Primary2DAxisTouch", XRButton::Primary2DAxisTouch},
        {"PrimaryTouch", XRButton::PrimaryTouch},
        {"SecondaryTouch", XRButton::SecondaryTouch},
    };
    return n;
}

void PlatformContainer::Enable() {
    // Entries whose reference is empty are skipped, so a list with gaps is acceptable here and in
    // Disable().
    for (auto& o : m_PlatformObjects)
        if (o) o->setActive(true);
}

void PlatformContainer::Disable() {
    for (auto& o : m_PlatformObjects)
        if (o) {
            o->setActive(false);
            o->setTag("EditorOnly");
        }
}

engine::SceneObject* PlatformContainer::playerRig() const {
    // Looks at the first slot alone: with an empty reference there and a valid object second, the
    // result is still null.
    return m_PlatformObjects.empty() ? nullptr : m_PlatformObjects.front().get();
}

void PlatformContainer::describe(engine::TypeBuilder<PlatformContainer>& t) {
    t.field("m_PlatformObjects", &PlatformContainer::m_PlatformObjects);
}

namespace {
// The first XR device at node with its trigger feature read; false when there is none.
bool triggerAtNode(engine::Component* owner, engine::XRNode node) {
    if (!owner) return false;
    auto devices = engine::xrDevices(owner->world()).devicesAtNode(node);
    if (devices.empty()) return false;
    // A second device at the same node is not consulted, even if its trigger is pressed.
    return devices.front()->button(XRButton::Trigger);
}
} // namespace

void SteamVRPlatform::describe(engine::TypeBuilder<SteamVRPlatform>& t) {
    t.base<PlatformContainer>();
}

bool OculusRiftPlatform::IsSubmitButtonPressed() {
    if (!triggerAtNode(owner, xRNode)) return false;
    // Logged on each call that finds the trigger pressed, so polling during one long press can
    // write several lines.
    owner->world().log().info("Pressed!");
    return true;
}

void OculusRiftPlatform::describe(engine::TypeBuilder<OculusRiftPlatform>& t) {
    t.base<PlatformContainer>();
    t.field("xRNode", &OculusRiftPlatform::xRNode);
}

bool OculusGoPlatform::IsSubmitButtonPressed() {
    if (!owner) return false;
    auto& xr = engine::xrDevices(owner->world());
    // Either button is enough; the alternate is queried when the first one gives false.
    return xr.anyControllerButtonDown(m_SubmitButton) || xr.anyControllerButtonDown(m_AlternateSubmitButton);
}

void OculusGoPlatform::describe(engine::TypeBuilder<OculusGoPlatform>& t) {
    t.base<PlatformContainer>();
    t.field("m_SubmitButton", &OculusGoPlatform::m_SubmitButton);
    t.field("m_AlternateSubmitButton", &OculusGoPlatform::m_AlternateSubmitButton);
}

bool OculusQuestPlatform::IsSubmitButtonPressed() {
    return triggerAtNode(owner, xRNode);
}

void OculusQuestPlatform::describe(engine::TypeBuilder<OculusQuestPlatform>& t) {
    t.base<PlatformContainer>();
    t.field("xRNode", &OculusQuestPlatform::xRNode);
}

void GoogleCardboardPlatform::Enable() {
    // The override replaces the base method, so without this call the platform's own objects would
    // stay inactive.
    PlatformContainer::Enable();
    // Bound to the set-up component, so the entry drops out with the scene's set-up.
    if (m_SelectionRadial && owner)
        m_SelectionRadial->SelectionComplete().add(*owner, [this] { RadialOnSelection(); });
    if (m_MagicWindowController) m_MagicWindowController->setActive(true);
}

bool GoogleCardboardPlatform::IsSubmitButtonPressed() {
    // Reading consumes the selection: after one completed dwell the first call gives true and the
    // next gives false. Two dwells completed between calls count as one press, and a second caller
    // polling after the first sees nothing.
    bool pressed = m_IsRadialSelectionPressed;
    m_IsRadialSelectionPressed = false;
    return pressed;
}

void GoogleCardboardPlatform::describe(engine::TypeBuilder<GoogleCardboardPlatform>& t) {
    t.base<PlatformContainer>();
    t.field("m_SelectionRadial", &GoogleCardboardPlatform::m_SelectionRadial);
    t.field("m_MagicWindowController", &GoogleCardboardPlatform::m_MagicWindowController);
    t.field("m_IsRadialSelectionPressed", &GoogleCardboardPlatform::m_IsRadialSelectionPressed);
}

void iOSCardboardPlatform::describe(engine::TypeBuilder<iOSCardboardPlatform>& t) {
    // Naming the Cardboard type as base brings in its radial, window controller and flag fields,
    // and through it the object list.
    t.base<GoogleCardboardPlatform>();
}

void WebGLPlatform::describe(engine::TypeBuilder<WebGLPlatform>& t) {
    t.base<PlatformContainer>();
}
