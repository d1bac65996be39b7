/*
 * Moves one keyboard between the sign-in boxes and marks the box being edited with an outline.
 * DisplayKeyboard() either retargets a canvas that is already active or starts the fade-in
 * inherited from KeyboardScreen, which also does the hiding.
 */
#include "interaction/keyboard/LoginKeyboardControls.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "interaction/keyboard/VRLoginKeyboardDemo.h"

// The outline is looked up on the first child of the box's parent, so sibling order in the scene
// matters. A missing parent or outline component is ignored.
void SetBoxOutline(engine::Text* box, bool on) {
    if (!box) return;
    engine::Transform* parent = box->transform().parent();
    if (!parent || parent->childCount() == 0) return;
    if (auto* outline = parent->child(0)->sceneObject().getComponent<engine::Outline>())
        outline->setEnabled(on);
}

Ostrel::VRLoginKeyboardDemo* LoginKeyboardControls::LoginKeyboard() const {
    auto* c = keyboardCanvas.get();
    return c ? c->getComponent<Ostrel::VRLoginKeyboardDemo>() : nullptr;
}

Ostrel::TextEntryKeyboard* LoginKeyboardControls::Keyboard() const {
    return LoginKeyboard();
}

void LoginKeyboardControls::DisplayKeyboard(engine::Ref<engine::Text> textBox, bool isPassword,
                                            bool hasBeenSelected) {
    Ostrel::VRLoginKeyboardDemo* keyboard = LoginKeyboard();
    engine::SceneObject* canvas = keyboardCanvas.get();
    engine::Text* box = textBox.get();
    if (!keyboard || !canvas || !box) return;
    // Set before the branches, so switching from a plain box to a password box changes the mode
    // even when the keyboard is already up.
    keyboard->isPassword = isPassword;
    if (canvas->activeSelf()) {
        // Shown or still animating: a running hide stops and the canvas stays.
        stopAllRoutines();
        // The old box loses its outline before the label changes, because the label is the only
        // link to it here.
        if (box != keyboard->inputFieldLabel.get()) {
            SetBoxOutline(keyboard->inputFieldLabel.get(), false);
            keyboard->inputFieldLabel = textBox;
            SetBoxOutline(box, true);
        }
        // hasBeenSelected keeps the text of a box that is returned to; without it the box starts
        // empty.
        if (!hasBeenSelected) box->text.clear();
        return;
    }
    SetBoxOutline(box, true);
    world().log().info("Display Called");
    if (keyboardDisplayed) return;
    stopAllRoutines();
    if (box != keyboard->inputFieldLabel.get()) keyboard->inputFieldLabel = textBox;
    if (!hasBeenSelected) box->text.clear();
    canvas->setActive(true);
    StartFadeIn();
}

void LoginKeyboardControls::SubmitCode() {
    // Only logs blanks: no box is read and the keyboard is not hidden.
    world().log().info("     ");
}

void LoginKeyboardControls::describe(engine::TypeBuilder<LoginKeyboardControls>& t) {
    using L = LoginKeyboardControls;
    using S = KeyboardScreen;
    // Members of KeyboardScreen are listed one by one because the base given is engine::Component;
    // a field added there does not appear here until it is listed too.
    t.base<engine::Component>();
    t.field("keyboardCanvas", static_cast<engine::Ref<engine::SceneObject> L::*>(&S::keyboardCanvas));
    t.field("kbAnimator", static_cast<engine::Ref<engine::Animator> L::*>(&S::kbAnimator));
    t.field("fullKeyboardBoxCollider",
            static_cast<engine::Ref<engine::BoxCollider> L::*>(&S::fullKeyboardBoxCollider));
    t.field("defaultBox", static_cast<engine::Ref<engine::Text> L::*>(&S::defaultBox));
    t.field("currentTextBox", static_cast<engine::Ref<engine::Text> L::*>(&S::currentTextBox));
    t.field("keyboardDisplayed", static_cast<bool L::*>(&S::keyboardDisplayed));
    t.op("HideKeyboard", static_cast<void (L::*)()>(&S::HideKeyboard));
    t.op("StartFadeIn", static_cast<void (L::*)()>(&S::StartFadeIn));
    t.op("StartFadeOut", static_cast<void (L::*)()>(&S::StartFadeOut));
    t.op("SubmitCode", &L::SubmitCode);
}
