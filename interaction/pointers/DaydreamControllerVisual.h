#pragma once
// Shades the model of a hand-held touchpad controller after every frame: its opacity (faded near the
// face by the arm model), press and release ramps of the click, app and home buttons, the touch point
// with a fade, and a battery indicator coloured per charge level. The values go to the renderer as a
// property block that the controller shader reads.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Renderer;
template <class T> class TypeBuilder;
} // namespace engine

namespace Veyrig {

class ArmModel;

class DaydreamControllerVisual : public engine::Component {
public:
    static constexpr float APP_BUTTON_ACTIVE_DURATION_SECONDS = 0.111f;
    static constexpr float APP_BUTTON_RELEASE_DURATION_SECONDS = 0.0909f;
    static constexpr float SYSTEM_BUTTON_ACTIVE_DURATION_SECONDS = 0.111f;
    static constexpr float SYSTEM_BUTTON_RELEASE_DURATION_SECONDS = 0.0909f;
    static constexpr float TOUCHPAD_CLICK_DURATION_SECONDS = 0.111f;
    static constexpr float TOUCHPAD_RELEASE_DURATION_SECONDS = 0.0909f;
    static constexpr float TOUCHPAD_POINT_SCALE_DURATION_SECONDS = 0.15f;
    static constexpr float BATTERY_FULL = 0.0f;
    static constexpr float BATTERY_ALMOST_FULL = 0.125f;
    static constexpr float BATTERY_MEDIUM = 0.225f;
    static constexpr float BATTERY_LOW = 0.325f;
    static constexpr float BATTERY_CRITICAL = 0.425f;
    static constexpr float BATTERY_HIDDEN = 0.525f;
    // The frame time an immediate update uses: long enough to finish every ramp.
    static constexpr float IMMEDIATE_UPDATE_SECONDS = 10.0f;
    static constexpr engine::Color GVR_BATTERY_CRITICAL_COLOR{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color GVR_BATTERY_LOW_COLOR{1.0f, 0.6823f, 0.0f, 1.0f};
    static constexpr engine::Color GVR_BATTERY_MED_COLOR{0.0f, 1.0f, 0.588f, 1.0f};
    static constexpr engine::Color GVR_BATTERY_FULL_COLOR{0.0f, 1.0f, 0.588f, 1.0f};

    engine::Color touchPadColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    engine::Color appButtonColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    engine::Color systemButtonColor{20.0f / 255.0f, 20.0f / 255.0f, 20.0f / 255.0f, 1.0f};
    float maximumAlpha = 1.0f;
    engine::Ref<ArmModel> armModel;
    engine::Ref<engine::Renderer> controllerRenderer;
    engine::MaterialPropertyBlock materialPropertyBlock;
    int alphaId = engine::MaterialPropertyBlock::propertyToId("_GvrControllerAlpha");
    int touchId = engine::MaterialPropertyBlock::propertyToId("_GvrTouchInfo");
    int touchPadId = engine::MaterialPropertyBlock::propertyToId("_GvrTouchPadColor");
    int appButtonId = engine::MaterialPropertyBlock::propertyToId("_GvrAppButtonColor");
    int systemButtonId = engine::MaterialPropertyBlock::propertyToId("_GvrSystemButtonColor");
    int batteryColorId = engine::MaterialPropertyBlock::propertyToId("_GvrBatteryColor");
    bool wasTouching = false;
    float touchTime = 0.0f;
    glm::vec4 controllerShaderData{0.0f};  // touch x, touch y, touch visibility, battery position
    glm::vec4 controllerShaderData2{0.0f}; // opacity, click, app and home ramps
    engine::Color currentBatteryColor{0.0f};

    float PreferredAlpha() const;
    const engine::Color& TouchPadColor() const { return touchPadColor; }
    void SetTouchPadColor(const engine::Color& c);
    const engine::Color& AppButtonColor() const { return appButtonColor; }
    void SetAppButtonColor(const engine::Color& c);
    const engine::Color& SystemButtonColor() const { return systemButtonColor; }
    void SetSystemButtonColor(const engine::Color& c);

    void OnVisualUpdate(bool updateImmediately);

    static void describe(engine::TypeBuilder<DaydreamControllerVisual>& t);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void validate(engine::Validation& v) override;

private:
    void Apply();
    engine::CallbackToken subscription_ = 0;
};

} // namespace Veyrig
