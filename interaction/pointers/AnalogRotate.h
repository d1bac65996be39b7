#pragma once
// Snap turning for one hand: the rig turns a fixed angle per push of the thumbstick past three
// quarters, or per press of one of two chosen buttons. At start it also shows the controller model
// of the headset generation in use.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/XRDevices.h"

#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class AnalogRotate : public engine::Component {
public:
    enum class ButtonOption { triggerButton = 0, gripButton = 1, secondaryButton = 2, primaryButton = 3 };

    static const std::map<std::string, engine::XRButton>& availableButtons();

    // Set by the laser-hand switch for the hand in use.
    bool allowTurn = true;
    bool usingAnalog = true;
    engine::XRNode xrNode = engine::XRNode::RightHand;
    engine::Ref<engine::SceneObject> movementContainer;
    ButtonOption leftButtonOption = ButtonOption::primaryButton;
    ButtonOption rightButtonOption = ButtonOption::secondaryButton;
    int numDegrees = 45;
    engine::Ref<engine::SceneObject> controllerQuest1;
    engine::Ref<engine::SceneObject> controllerQuest2;
    std::vector<engine::XRNode> inputDevices;
    glm::vec2 inputValueAxis{0.0f};
    bool inputValueBool = false;
    // A turn was made during the current push; cleared when the input returns to rest.
    bool turnedOnce = false;
    engine::XRButton leftFeatureLabel = engine::XRButton::Primary;
    engine::XRButton rightFeatureLabel = engine::XRButton::Secondary;

    static void describe(engine::TypeBuilder<AnalogRotate>& t);

protected:
    void start() override;
    void update() override;
    void validate(engine::Validation& v) override;

private:
    void ListDevices();
    void Turn(int degrees);
};

namespace engine {
template <class E> struct EnumTraits;
template <> struct EnumTraits<AnalogRotate::ButtonOption> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, AnalogRotate::ButtonOption>>& names();
};
} // namespace engine
