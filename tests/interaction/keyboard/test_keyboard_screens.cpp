/*
 * Runs the sign-in and code-entry keyboard screens without a display. SignIn and Code each build a
 * scene with a hidden canvas, its animator and keyboard, text boxes and a controller, and finish
 * the load in their constructors. A test then asks the controller to display or hide the keyboard,
 * steps the world through the fades and checks the canvas, the log and the label that typing goes
 * to. A show takes about 1 s to set keyboardDisplayed and a hide about 2 s to put the canvas away,
 * so the step lengths fall just before or after those moments.
 */
#include "ScreenFixture.h"

#include "engine/data/Settings.h"
#include "engine/io/Log.h"
#include "interaction/keyboard/KeyboardControls.h"
#include "interaction/keyboard/LoginKeyboardControls.h"
#include "interaction/keyboard/VRKeyboardDemo.h"
#include "interaction/keyboard/VRLoginKeyboardDemo.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::FramedBox;
using vrs::test::KeyboardScene;

namespace {

// Compares whole messages, so a short one such as "If" is not counted inside a longer one.
int count(const LogCapture& log, const std::string& message) {
    int n = 0;
    for (auto& e : log.entries())
        n += e.message == message;
    return n;
}

struct SignIn {
    KeyboardScene s;
    SceneObject* canvas = nullptr;
    Animator* animator = nullptr;
    Ostrel::VRLoginKeyboardDemo* keyboard = nullptr;
    LoginKeyboardControls* controls = nullptr;
    FramedBox user, password, fallback;
    // KeyboardScene has already begun the load, so the references set here are in place before
    // finish() ends it and validates them. The canvas is switched off before that too, so each
    // test starts with the keyboard hidden.
    SignIn() {
        canvas = &s.object("KeyboardCanvas");
        animator = &vrs::test::keyboardAnimator(*canvas);
        keyboard = &canvas->addComponent<Ostrel::VRLoginKeyboardDemo>();
        canvas->setActive(false);
        user = vrs::test::framedBox(s, "User", "User name");
        password = vrs::test::framedBox(s, "Password", "Password");
        fallback = vrs::test::framedBox(s, "Default", "");
        keyboard->inputFieldLabel = fallback.text;
        controls = &s.object("Controls").addComponent<LoginKeyboardControls>();
        controls->keyboardCanvas = canvas;
        controls->kbAnimator = animator;
        controls->defaultBox = fallback.text;
        s.finish();
    }
    // Only the text is handed over, so the controller has to reach the outline through the layout
    // of the box. Passing true for hasBeenSelected keeps what was typed there earlier.
    void click(FramedBox& box, bool isPassword, bool hasBeenSelected) {
        controls->DisplayKeyboard(box.text, isPassword, hasBeenSelected);
    }
};

TEST(LoginKeyboardControlsTest, ClickingTheOtherBoxWhileShownMovesTheOutlineAndTheTarget) {
    SignIn t;
    LogCapture log(t.s.world.log());
    t.click(t.user, false, false);
    EXPECT_TRUE(t.canvas->activeSelf());
    EXPECT_TRUE(log.contains("Display Called"));
    EXPECT_TRUE(log.contains("In Called"));
    EXPECT_EQ(t.keyboard->inputFieldLabel.get(), t.user.text);
    EXPECT_TRUE(t.user.outline->enabled());
    EXPECT_EQ(t.user.text->text, "");
    EXPECT_TRUE(t.animator->getBool("KBFadeIn"));
    t.s.world.stepSeconds(0.5);
    EXPECT_FALSE(t.controls->keyboardDisplayed);
    // Together with the first 0.5 s this makes 1.02 s, just past the end of the show.
    t.s.world.stepSeconds(0.52);
    EXPECT_TRUE(t.controls->keyboardDisplayed);

    t.keyboard->TypeKey(std::string("ann"));
    t.click(t.password, true, false);
    EXPECT_TRUE(t.keyboard->isPassword);
    EXPECT_EQ(t.keyboard->inputFieldLabel.get(), t.password.text);
    EXPECT_FALSE(t.user.outline->enabled());
    EXPECT_TRUE(t.password.outline->enabled());
    EXPECT_EQ(t.password.text->text, "");
    EXPECT_EQ(t.user.text->text, "ann");
    // Back to the name box, selected before: its text stays.
    t.click(t.user, false, true);
    EXPECT_FALSE(t.keyboard->isPassword);
    EXPECT_EQ(t.user.text->text, "ann");
    EXPECT_TRUE(t.user.outline->enabled());
    EXPECT_FALSE(t.password.outline->enabled());
    // Moving between boxes while the keyboard is up only changes the target; the fade in ran once,
    // for the first click.
    EXPECT_EQ(count(log, "In Called"), 1);
}

TEST(LoginKeyboardControlsTest, AClickWhileHidingStopsTheHideAndTheCanvasStays) {
    SignIn t;
    t.click(t.user, false, false);
    t.s.world.stepSeconds(1.1);
    // Capturing starts after the first show, so its "In Called" cannot upset the last check.
    LogCapture log(t.s.world.log());
    t.controls->HideKeyboard();
    EXPECT_TRUE(log.contains("Out Called"));
    EXPECT_TRUE(t.animator->getBool("KBFadeOut"));
    EXPECT_EQ(t.keyboard->inputFieldLabel.get(), t.fallback.text);
    t.s.world.stepSeconds(1.0);
    t.click(t.password, true, false);
    // The click came 1 s into the hide. Another 3 s go well past the point where the hide would
    // have switched the canvas off, so an active canvas means the hide was stopped.
    t.s.world.stepSeconds(3.0);
    EXPECT_TRUE(t.canvas->activeSelf());
    EXPECT_TRUE(t.controls->keyboardDisplayed); // as it was: nothing shows or hides it again
    EXPECT_EQ(t.keyboard->inputFieldLabel.get(), t.password.text);
    EXPECT_FALSE(log.contains("In Called"));
}

TEST(LoginKeyboardControlsTest, AHiddenKeyboardShowsAgainForTheBoxAndHidingPutsTheCanvasAway) {
    SignIn t;
    t.controls->StartFadeOut();
    t.s.world.stepSeconds(2.1);
    EXPECT_FALSE(t.canvas->activeSelf());
    EXPECT_FALSE(t.controls->keyboardDisplayed);
    t.click(t.password, true, false);
    EXPECT_TRUE(t.canvas->activeSelf());
    EXPECT_EQ(t.keyboard->inputFieldLabel.get(), t.password.text);
    t.s.world.stepSeconds(1.1);
    t.controls->HideKeyboard();
    t.s.world.stepSeconds(2.1);
    EXPECT_FALSE(t.canvas->activeSelf());
    EXPECT_FALSE(t.controls->keyboardDisplayed);
    // A display request while shown and settled is ignored once the flag is set.
    t.controls->keyboardDisplayed = true;
    LogCapture log(t.s.world.log());
    t.click(t.user, false, false);
    // The flag was set by hand while the canvas was off, so a set flag is enough to keep a show
    // from starting. The outline still moves to the box, but its placeholder is not emptied.
    EXPECT_FALSE(t.canvas->activeSelf());
    EXPECT_TRUE(log.contains("Display Called"));
    EXPECT_TRUE(t.user.outline->enabled());
    EXPECT_EQ(t.user.text->text, "User name");
}

struct Code {
    KeyboardScene s;
    SceneObject* canvas = nullptr;
    Ostrel::VRKeyboardDemo* keyboard = nullptr;
    KeyboardControls* controls = nullptr;
    Text *code = nullptr, *output = nullptr, *fallback = nullptr;
    explicit Code(const std::string& urlText = {}) {
        // The endpoint must be stored before finish(), because that is when controls without a
        // urlText of their own get the default text built from it.
        Settings::of(s.world).set("mediaServiceUrl", "https://media.example.com/");
        canvas = &s.object("KeyboardCanvas");
        auto& animator = vrs::test::keyboardAnimator(*canvas);
        keyboard = &canvas->addComponent<Ostrel::VRKeyboardDemo>();
        canvas->setActive(false);
        code = &s.label("Code", "Click Here");
        output = &s.label("Output", "");
        fallback = &s.label("Default", "");
        controls = &s.object("Controls").addComponent<KeyboardControls>();
        controls->keyboardCanvas = canvas;
        controls->kbAnimator = &animator;
        controls->defaultBox = fallback;
        controls->codeInput = code;
        controls->codeOutput = output;
        controls->urlText = urlText;
        s.finish();
    }
};

TEST(KeyboardControlsTest, ASecondRequestHalfASecondLaterRestartsTheShowAndOneAfterItIsIgnored) {
    Code t;
    LogCapture log(t.s.world.log());
    t.controls->DisplayKeyboard(t.code);
    EXPECT_TRUE(log.contains("If"));
    EXPECT_EQ(t.code->text, "");
    t.s.world.stepSeconds(0.5);
    t.keyboard->TypeKey(std::string("7"));
    t.controls->DisplayKeyboard(t.code);
    EXPECT_EQ(count(log, "In Called"), 2);
    EXPECT_EQ(count(log, "If"), 1);
    EXPECT_EQ(t.code->text, "");
    // This is 1.4 s after the first request but only 0.9 s after the second. The flag would
    // already be set if the first timer were still running; the next 0.12 s bring the second to
    // 1.02 s.
    t.s.world.stepSeconds(0.9);
    EXPECT_FALSE(t.controls->keyboardDisplayed) << "the first show's second would have ended here";
    t.s.world.stepSeconds(0.12);
    EXPECT_TRUE(t.controls->keyboardDisplayed);
    t.keyboard->TypeKey(std::string("42"));
    t.controls->DisplayKeyboard(t.code);
    EXPECT_EQ(count(log, "In Called"), 2);
    EXPECT_EQ(count(log, "Display Called"), 3);
    EXPECT_EQ(t.code->text, "42");
    t.controls->ResetKeyboard();
    // After a reset the next request shows the keyboard again at once, where the one before it was
    // ignored.
    t.controls->DisplayKeyboard(t.code);
    EXPECT_EQ(count(log, "In Called"), 3);
}

TEST(KeyboardControlsTest, SubmitEchoesTheEncodedCodeBehindTheEndpointAndHidesTheKeyboard) {
    Code t;
    t.controls->DisplayKeyboard(t.code);
    t.s.world.stepSeconds(1.1);
    t.keyboard->TypeKey(std::string("A7 B&C"));
    LogCapture log(t.s.world.log());
    t.controls->SubmitCode();
    EXPECT_TRUE(log.contains("Submit"));
    // The space becomes %20 and the ampersand %26; left as it is, the ampersand would end the code
    // parameter and cut the value to "A7 B".
    EXPECT_EQ(t.output->text, "Last URL sent: https://media.example.com/getmedia?code=A7%20B%26C");
    EXPECT_EQ(t.code->text, "Click Here");
    EXPECT_EQ(t.keyboard->inputFieldLabel.get(), t.fallback);
    EXPECT_TRUE(t.canvas->activeSelf());
    t.s.world.stepSeconds(2.1);
    EXPECT_FALSE(t.canvas->activeSelf());
    EXPECT_FALSE(t.controls->keyboardDisplayed);
    // Typing now goes to the emptied default box.
    t.fallback->text = "left over";
    t.controls->HideKeyboard();
    // Hiding empties the default box even when the canvas is already off, so "x" replaces the old
    // text instead of following it.
    t.keyboard->TypeKey(std::string("x"));
    EXPECT_EQ(t.fallback->text, "x");
    EXPECT_EQ(t.code->text, "Click Here");
}

TEST(KeyboardControlsTest, ASceneGivenUrlTextIsKept) {
    Code t("Sent: ");
    EXPECT_EQ(t.controls->urlText, "Sent: ");
    Code d;
    EXPECT_EQ(d.controls->urlText, "Last URL sent: https://media.example.com/getmedia?code=");
    KeyboardScene plain;
    // With no endpoint set the path still begins with a slash, and an endpoint that ends in one
    // does not get a second.
    EXPECT_EQ(KeyboardControls::DefaultUrlText(plain.world), "Last URL sent: /getmedia?code=");
}

TEST(KeyboardScreensTest, ValidationNamesEveryMissingField) {
    {
        KeyboardScene s;
        s.object("Controls").addComponent<KeyboardControls>();
        std::vector<std::string> fields;
        // The load is ended here directly instead of through finish(), which drops the list of
        // faults.
        for (auto& f : s.world.endLoad(s.scene->rootObjects()))
            fields.push_back(f.field);
        EXPECT_EQ(fields, (std::vector<std::string>{"keyboardCanvas", "kbAnimator", "defaultBox", "codeInput",
                                                    "codeOutput"}));
    }
    {
        KeyboardScene s;
        auto& canvas = s.object("Canvas");
        canvas.addComponent<Ostrel::VRKeyboardDemo>(); // the other keyboard
        // The canvas reference is set, but the object carries the code screen's keyboard.
        // Validation must look at the component on it and name the type it needs, not just test
        // for null.
        auto& c = s.object("Controls").addComponent<LoginKeyboardControls>();
        c.keyboardCanvas = &canvas;
        c.kbAnimator = &vrs::test::keyboardAnimator(canvas);
        c.defaultBox = &s.label("Default", "");
        auto faults = s.world.endLoad(s.scene->rootObjects());
        // Stops the test on any other count, since the lines below index the first fault.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].field, "keyboardCanvas");
        EXPECT_NE(faults[0].why.find("Ostrel.VRLoginKeyboardDemo"), std::string::npos);
    }
}

} // namespace
