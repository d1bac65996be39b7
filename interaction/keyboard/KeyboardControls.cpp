/*
 * Connects the code box, the on-screen keyboard and the output text. DisplayKeyboard() points the
 * keyboard at a box and fades it in; SubmitCode() joins urlText and the encoded code into
 * codeOutput, then hides the keyboard. The fades and the keyboardDisplayed flag they set come from
 * KeyboardScreen.
 */
#include "interaction/keyboard/KeyboardControls.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/net/Http.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "interaction/keyboard/VRKeyboardDemo.h"

std::string KeyboardControls::DefaultUrlText(engine::World& world) {
    std::string base = engine::Settings::of(world).getString("mediaServiceUrl");
    // A setting of "media//" becomes "media", so the join has a single slash:
    // "media/getmedia?code=".
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return "Last URL sent: " + base + "/getmedia?code=";
}

void KeyboardControls::awake() {
    // The base sets currentTextBox, so this override must still call it.
    KeyboardScreen::awake();
    if (urlText.empty()) urlText = DefaultUrlText(world());
}

void KeyboardControls::validate(engine::Validation& v) {
    KeyboardScreen::validate(v);
    if (!codeInput) v.fail("codeInput", "is required");
    if (!codeOutput) v.fail("codeOutput", "is required");
}

// Null when the canvas is unset or carries no such keyboard; DisplayKeyboard() then does not show
// anything.
Ostrel::VRKeyboardDemo* KeyboardControls::CodeKeyboard() const {
    auto* c = keyboardCanvas.get();
    return c ? c->getComponent<Ostrel::VRKeyboardDemo>() : nullptr;
}

Ostrel::TextEntryKeyboard* KeyboardControls::Keyboard() const {
    return CodeKeyboard();
}

void KeyboardControls::DisplayKeyboard(engine::Ref<engine::Text> textBox) {
    world().log().info("Display Called");
    // The flag turns true only when the fade-in has ended, so a call during the fade restarts it,
    // and a call after it leaves the box untouched.
    if (keyboardDisplayed) return;
    stopAllRoutines();
    Ostrel::VRKeyboardDemo* keyboard = CodeKeyboard();
    engine::Text* box = textBox.get();
    if (!keyboard || !box) return;
    if (box != keyboard->inputFieldLabel.get()) {
        world().log().info("If");
        keyboard->inputFieldLabel = textBox;
    }
    // Cleared even when the box is unchanged, which removes the "Click Here" prompt left by
    // SubmitCode().
    box->text.clear();
    if (auto* c = keyboardCanvas.get()) c->setActive(true);
    StartFadeIn();
}

void KeyboardControls::SubmitCode() {
    world().log().info("Submit");
    engine::Text* code = codeInput.get();
    // The code goes into an address: encoded, so what is shown is what a request would carry.
    if (auto* out = codeOutput.get()) out->text = urlText + engine::percentEncode(code ? code->text : "");
    // Reset only after the code has been read above; the other order would put the prompt into the
    // output.
    if (code) code->text = "Click Here";
    HideKeyboard();
}

void KeyboardControls::describe(engine::TypeBuilder<KeyboardControls>& t) {
    using K = KeyboardControls;
    using S = KeyboardScreen;
    // The base named here is engine::Component, not KeyboardScreen, so the inherited members are
    // listed by hand. The casts turn pointers to KeyboardScreen members into pointers to
    // KeyboardControls members, to match this builder.
    t.base<engine::Component>();
    t.field("keyboardCanvas", static_cast<engine::Ref<engine::SceneObject> K::*>(&S::keyboardCanvas));
    t.field("kbAnimator", static_cast<engine::Ref<engine::Animator> K::*>(&S::kbAnimator));
    t.field("fullKeyboardBoxCollider",
            static_cast<engine::Ref<engine::BoxCollider> K::*>(&S::fullKeyboardBoxCollider));
    t.field("defaultBox", static_cast<engine::Ref<engine::Text> K::*>(&S::defaultBox));
    t.field("codeInput", &K::codeInput);
    t.field("codeOutput", &K::codeOutput);
    t.field("urlText", &K::urlText);
    t.field("currentTextBox", static_cast<engine::Ref<engine::Text> K::*>(&S::currentTextBox));
    t.field("keyboardDisplayed", static_cast<bool K::*>(&S::keyboardDisplayed));
    t.op("DisplayKeyboard", &K::DisplayKeyboard);
    t.op("HideKeyboard", static_cast<void (K::*)()>(&S::HideKeyboard));
    t.op("SubmitCode", &K::SubmitCode);
    t.op("ResetKeyboard", &K::ResetKeyboard);
    t.op("StartFadeIn", static_cast<void (K::*)()>(&S::StartFadeIn));
    t.op("StartFadeOut", static_cast<void (K::*)()>(&S::StartFadeOut));
}
