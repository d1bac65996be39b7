/*
 * Turns the controller state into two shader vectors and a battery colour each time the input
 * manager reports a finished update. The values collect in one property block, and Apply() hands
 * that block to the renderer. The subscription lasts from onEnable() to onDisable(), while awake()
 * sends the starting colours before any input arrives. The ramps and the touch fade carry over
 * between updates, so each update moves them on from their last value.
 */
#include "interaction/pointers/DaydreamControllerVisual.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"
#include "interaction/pointers/ArmModel.h"
#include "interaction/pointers/InputManager.h"

#include <algorithm>

namespace Veyrig {

namespace {
// Rises by dt over the press ramp while down, falls by dt over the release ramp while up.
float ramp(float value, bool down, float dt, float pressSeconds, float releaseSeconds) {
    // The ramp is linear and stays within 0..1. With a press time of 0.111 s, a frame of 0.0222 s
    // adds 0.2, so a full press takes about five such frames.
    return down ? std::min(1.0f, value + dt / pressSeconds) : std::max(0.0f, value - dt / releaseSeconds);
}
} // namespace

void DaydreamControllerVisual::awake() {
    // A renderer assigned in the scene wins; otherwise the one on this object is used.
    if (!controllerRenderer) controllerRenderer = getComponent<engine::Renderer>();
    materialPropertyBlock.setColor(appButtonId, appButtonColor);
    materialPropertyBlock.setColor(systemButtonId, systemButtonColor);
    materialPropertyBlock.setColor(touchPadId, touchPadColor);
    Apply();
}

void DaydreamControllerVisual::validate(engine::Validation& v) {
    if (!controllerRenderer)
        v.fail("controllerRenderer", "is required (the renderer of the controller model)");
}

void DaydreamControllerVisual::onEnable() {
    // The token is kept because onDisable() needs it to remove exactly this callback.
    subscription_ =
        InputManager::OnPostControllerInputUpdated(world()).add(*this, [this] { OnVisualUpdate(false); });
}

void DaydreamControllerVisual::onDisable() {
    InputManager::OnPostControllerInputUpdated(world()).remove(subscription_);
}

// The arm model scales the maximum: 0.8 with a preferred alpha of 0.5 gives 0.4. Without an arm
// model the maximum applies unchanged.
float DaydreamControllerVisual::PreferredAlpha() const {
    const ArmModel* arm = armModel.get();
    return arm ? maximumAlpha * arm->preferredAlpha() : maximumAlpha;
}

// Writes the member and the block together but does not push the block, so the new colour reaches
// the renderer with the next Apply(). The other two setters work alike.
void DaydreamControllerVisual::SetTouchPadColor(const engine::Color& c) {
    touchPadColor = c;
    materialPropertyBlock.setColor(touchPadId, c);
}

void DaydreamControllerVisual::SetAppButtonColor(const engine::Color& c) {
    appButtonColor = c;
    materialPropertyBlock.setColor(appButtonId, c);
}

void DaydreamControllerVisual::SetSystemButtonColor(const engine::Color& c) {
    systemButtonColor = c;
    materialPropertyBlock.setColor(systemButtonId, c);
}

void DaydreamControllerVisual::OnVisualUpdate(bool updateImmediately) {
    DaydreamControllerVisualData data = InputManager::GetDaydreamControllerVisualData(world());
    const float dt = updateImmediately ? IMMEDIATE_UPDATE_SECONDS : world().time().deltaTime();

    glm::vec4& d2 = controllerShaderData2;
    d2.y =
        ramp(d2.y, data.clickButton, dt, TOUCHPAD_CLICK_DURATION_SECONDS, TOUCHPAD_RELEASE_DURATION_SECONDS);
    d2.z = ramp(d2.z, data.appButton, dt, APP_BUTTON_ACTIVE_DURATION_SECONDS,
                APP_BUTTON_RELEASE_DURATION_SECONDS);
    d2.w = ramp(d2.w, data.homeButton, dt, SYSTEM_BUTTON_ACTIVE_DURATION_SECONDS,
                SYSTEM_BUTTON_RELEASE_DURATION_SECONDS);
    d2.x = PreferredAlpha();
    materialPropertyBlock.setVector(alphaId, d2);

    glm::vec4& d = controllerShaderData;
    d.x = data.touchPos.x;
    d.y = data.touchPos.y;
    // A click counts as a touch even when no touch is reported. touchTime is a fraction, not
    // seconds: a frame of 0.03 s moves it by 0.03 / 0.15 = 0.2, up or down.
    if (data.touching || data.clickButton) {
        wasTouching = true;
        if (touchTime < 1.0f)
            touchTime = std::min(1.0f, touchTime + dt / TOUCHPAD_POINT_SCALE_DURATION_SECONDS);
    } else {
        wasTouching = false;
        if (touchTime > 0.0f)
            touchTime = std::max(0.0f, touchTime - dt / TOUCHPAD_POINT_SCALE_DURATION_SECONDS);
    }
    d.z = touchTime;

    data = InputManager::GetDaydreamControllerVisualData(world());
    switch (data.batteryLevel) {
    case ControllerBatteryLevel::CriticalLow:
        d.w = BATTERY_CRITICAL, currentBatteryColor = GVR_BATTERY_CRITICAL_COLOR;
        break;
    case ControllerBatteryLevel::Low:
        d.w = BATTERY_LOW, currentBatteryColor = GVR_BATTERY_LOW_COLOR;
        break;
    case ControllerBatteryLevel::Medium:
        d.w = BATTERY_MEDIUM, currentBatteryColor = GVR_BATTERY_MED_COLOR;
        break;
    case ControllerBatteryLevel::AlmostFull:
        d.w = BATTERY_ALMOST_FULL, currentBatteryColor = GVR_BATTERY_FULL_COLOR;
        break;
    case ControllerBatteryLevel::Full:
        d.w = BATTERY_FULL, currentBatteryColor = GVR_BATTERY_FULL_COLOR;
        break;
    case ControllerBatteryLevel::Unknown:
    case ControllerBatteryLevel::Error:
        // Only the colour's alpha is cleared; its red, green and blue stay from the last known
        // level.
        d.w = BATTERY_HIDDEN, currentBatteryColor.w = 0.0f;
        break;
    }
    // Has to follow the switch, because it overrides the level's colour and flips the sign of the
    // position just chosen: Medium becomes -0.225.
    if (data.batteryCharging) {
        currentBatteryColor = GVR_BATTERY_FULL_COLOR;
        d.w = -d.w;
    }
    materialPropertyBlock.setVector(touchId, d);
    materialPropertyBlock.setColor(batteryColorId, currentBatteryColor);
    // Both vectors and the colour reach the renderer together here; until then they are only in
    // the block.
    Apply();
}

void DaydreamControllerVisual::Apply() {
    // Without a renderer nothing is pushed, but the block keeps its values.
    if (auto* r = controllerRenderer.get()) r->setPropertyBlock(materialPropertyBlock);
}

void DaydreamControllerVisual::describe(engine::TypeBuilder<DaydreamControllerVisual>& t) {
    using V = DaydreamControllerVisual;
    t.base<engine::Component>();
    // The colours are registered as properties so that a write runs the setter and updates the
    // block; a plain field write would change only the member.
    t.property<engine::Color>("touchPadColor", &V::TouchPadColor, &V::SetTouchPadColor);
    t.property<engine::Color>("appButtonColor", &V::AppButtonColor, &V::SetAppButtonColor);
    t.property<engine::Color>("systemButtonColor", &V::SystemButtonColor, &V::SetSystemButtonColor);
    t.field("maximumAlpha", &V::maximumAlpha);
    t.field("armModel", &V::armModel);
    t.field("controllerRenderer", &V::controllerRenderer);
    t.op("OnVisualUpdate", &V::OnVisualUpdate);
}

} // namespace Veyrig
