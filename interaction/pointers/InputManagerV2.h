#pragma once
// Polls the trigger, grip, secondary and primary buttons of the XR controllers with the scene's
// characteristics and raises a scene event per press (once SetStart has been called) and on a grip
// release; opens and closes a map panel in front of the trainee.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "engine/input/XRDevices.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class InputManagerV2 : public engine::Component {
public:
    enum class ButtonOption { triggerButton = 0, gripButton = 1, secondaryButton = 2, primaryButton = 3 };

    static const std::map<std::string, engine::XRButton>& availableButtons();

    engine::XRCharacteristics deviceCharacteristic = engine::XRCharacteristics::HeldInHand;
    engine::SceneEvent<> OnPressTrigger;
    engine::SceneEvent<> OnPressGrip;
    engine::SceneEvent<> OnPressPrimaryReceiverPlacement;
    engine::SceneEvent<> OnPressSecondaryReceiverPlacement;
    engine::SceneEvent<> OnReleaseGrip;
    // The last state seen of each button, shared by every polled device.
    bool triggerPressed = false;
    bool gripPressed = false;
    bool primaryPressed = false;
    bool secondaryPressed = false;
    std::vector<engine::XRNode> inputDevices;
    bool inputValue = false;
    engine::XRButton inputFeature = engine::XRButton::Trigger;
    engine::Ref<engine::SceneObject> map;
    engine::Ref<engine::SceneObject> worldCanvas;
    engine::Ref<engine::SceneObject> mainCam;
    engine::Ref<engine::SceneObject> uiScaler;
    bool hasStarted = false;

    void OpenMap();
    void CloseMap();
    void SetStart() { hasStarted = true; }

    static void describe(engine::TypeBuilder<InputManagerV2>& t);

protected:
    void awake() override;
    void update() override;

private:
    void ListDevices();
    void Poll(const engine::XRDeviceState& device, ButtonOption option);
};

namespace engine {
template <class E> struct EnumTraits;
template <> struct EnumTraits<InputManagerV2::ButtonOption> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, InputManagerV2::ButtonOption>>& names();
};
} // namespace engine
