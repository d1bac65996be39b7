/*
 * Runs the keyboard's fades as coroutines and checks the scene set-up. HideKeyboard(),
 * StartFadeIn() and StartFadeOut() stop running routines before starting one, so a fade-in and a
 * fade-out do not work against each other.
 */
#include "interaction/keyboard/KeyboardScreen.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "interaction/keyboard/TextEntryKeyboard.h"

// A pure virtual destructor still needs a body, because derived destructors call it.
KeyboardScreen::~KeyboardScreen() = default;

void KeyboardScreen::awake() {
    currentTextBox = defaultBox;
}

void KeyboardScreen::validate(engine::Validation& v) {
    if (!keyboardCanvas)
        v.fail("keyboardCanvas", "is required");
    else if (!Keyboard())
        v.fail("keyboardCanvas", std::string("must carry the keyboard (") + KeyboardTypeName() + ")");
    if (!kbAnimator) v.fail("kbAnimator", "is required");
    if (!defaultBox) v.fail("defaultBox", "is required");
}

engine::Routine KeyboardScreen::KeyboardFadeIn() {
    world().log().info("In Called");
    if (auto* a = kbAnimator.get()) a->setTrigger("KBFadeIn");
    // The flag changes only after the wait, so a fade-in stopped early leaves it as it was.
    co_await engine::wait(1.0f);
    keyboardDisplayed = true;
}

engine::Routine KeyboardScreen::KeyboardFadeOut() {
    world().log().info("Out Called");
    if (auto* a = kbAnimator.get()) a->setTrigger("KBFadeOut");
    co_await engine::wait(2.0f);
    // The canvas stays active through the wait so that the animation can be seen.
    if (auto* c = keyboardCanvas.get()) c->setActive(false);
    keyboardDisplayed = false;
}

void KeyboardScreen::StartFadeIn() {
    stopAllRoutines();
    if (auto* c = keyboardCanvas.get()) c->setActive(true);
    startRoutine(KeyboardFadeIn());
}

void KeyboardScreen::StartFadeOut() {
    stopAllRoutines();
    world().log().info("Start Fade In");
    startRoutine(KeyboardFadeOut());
}

void KeyboardScreen::HideKeyboard() {
    stopAllRoutines();
    // The keyboard is pointed back at defaultBox, and only that box is emptied, so text typed into
    // another box survives.
    if (auto* k = Keyboard()) k->inputFieldLabel = defaultBox;
    if (auto* box = defaultBox.get()) box->text.clear();
    startRoutine(KeyboardFadeOut());
}
