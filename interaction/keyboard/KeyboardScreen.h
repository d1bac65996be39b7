#pragma once
// What the sign-in and launch-code screens share: the keyboard canvas animated in ("KBFadeIn", shown
// after 1 s) and out ("KBFadeOut", put away after 2 s), the flag that tells whether it is fully shown,
// and the box the keyboard types into when no box is being edited.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class BoxCollider;
class SceneObject;
class Text;
} // namespace engine

namespace Ostrel {
class TextEntryKeyboard;
}

class KeyboardScreen : public engine::Component {
public:
    engine::Ref<engine::SceneObject> keyboardCanvas;
    engine::Ref<engine::Animator> kbAnimator;
    engine::Ref<engine::BoxCollider> fullKeyboardBoxCollider; // scene data only
    engine::Ref<engine::Text> defaultBox;
    engine::Ref<engine::Text> currentTextBox; // defaultBox from creation on; not read otherwise
    bool keyboardDisplayed = false;

    void HideKeyboard();
    void StartFadeIn();
    void StartFadeOut();

    ~KeyboardScreen() override = 0;

protected:
    void awake() override;
    void validate(engine::Validation& v) override;
    // The keyboard on the canvas (the sign-in or the launch-code one).
    virtual Ostrel::TextEntryKeyboard* Keyboard() const = 0;
    virtual const char* KeyboardTypeName() const = 0;
    engine::Routine KeyboardFadeIn();
    engine::Routine KeyboardFadeOut();
};
