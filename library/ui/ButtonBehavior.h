#pragma once
// Makes a UI button or input field usable without a mouse: gaze dwell on the scene's selection
// radial, laser over/out/click and a trigger press while pointing; hover events and on/off switching
// together with the collider.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"

#include <string>

class SelectionRadial;
class VRInteractiveItem;
namespace Ostrel::VRKeyboard {
class VRKeyboardButton;
}

namespace engine {
class Button;
class InputField;
class World;
template <class T> class TypeBuilder;
} // namespace engine

class ButtonBehavior : public engine::Component {
public:
    engine::Color m_SelectedColor{1, 1, 1, 1};
    engine::Color m_NormalColor{1, 1, 1, 1};
    engine::CallbackList<> OnSelection;
    engine::CallbackList<> OnOver;
    engine::CallbackList<> OnOut;
    engine::SceneEvent<> OnOverEvent;
    engine::SceneEvent<> OnOutEvent;
    bool m_NonSelectable = false;
    engine::Ref<SelectionRadial> sRadial;
    engine::Ref<VRInteractiveItem> interactiveItem;
    engine::Ref<Ostrel::VRKeyboard::VRKeyboardButton> thisKeyButton;
    engine::Ref<engine::Button> thisButton;
    engine::Ref<engine::InputField> inputField;

    void HandleOnOver();
    void HandleOnOut();
    void HandleOnSelected();
    void HandleOnClick();
    void ChangeButtonColor();
    void EnableButtonBehavior(bool value);
    void debugMessage(std::string message);

    static ButtonBehavior* GetButtonBehavior(engine::Button* button);
    static void SetAllButtonsEnabled(engine::World& world, bool value);

    static void describe(engine::TypeBuilder<ButtonBehavior>& t);

protected:
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void UnsubscribeFromRadial();

    // The radial HandleOnSelected is subscribed to: at most one subscription, however many
    // pointers report over, and removable even after sRadial was reassigned.
    engine::Ref<SelectionRadial> m_SubscribedRadial;
};
