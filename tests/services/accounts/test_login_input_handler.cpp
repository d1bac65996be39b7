/*
 * Runs the login handler in a scene with a keyboard canvas and two framed text boxes, and checks
 * what clicks and typing leave in each box. The first test wires the handlers by hand, ends the
 * load, then switches between the boxes, so each step relies on the text and flags left by the one
 * before. The second leaves the keyboard reference unset and expects the load to report it.
 */
#include "interaction/keyboard/ScreenFixture.h"

#include "engine/io/Log.h"
#include "interaction/keyboard/LoginKeyboardControls.h"
#include "interaction/keyboard/VRLoginKeyboardDemo.h"
#include "services/accounts/LoginInputHandler.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Each box's handler opens the keyboard with the box's password flag and empties the box only the
// first time it is clicked.
TEST(LoginInputHandlerTest, TheFirstClickEmptiesThePlaceholderAndLaterClicksKeepTheText) {
    vrs::test::KeyboardScene s;
    auto& canvas = s.object("KeyboardCanvas");
    auto& animator = vrs::test::keyboardAnimator(canvas);
    auto& keyboard = canvas.addComponent<Ostrel::VRLoginKeyboardDemo>();
    // The keyboard starts hidden, so the first click has to work from an inactive canvas.
    canvas.setActive(false);
    auto user = vrs::test::framedBox(s, "User", "User name");
    auto password = vrs::test::framedBox(s, "Password", "Password");
    auto& controls = s.object("Controls").addComponent<LoginKeyboardControls>();
    controls.keyboardCanvas = &canvas;
    controls.kbAnimator = &animator;
    controls.defaultBox = &s.label("Default", "");
    // The handler sits on the box object, the parent of the text that is passed to it on a click.
    auto& userHandler = user.text->transform().parent()->sceneObject().addComponent<LoginInputHandler>();
    userHandler.keyboard = &controls;
    auto& passwordHandler =
        password.text->transform().parent()->sceneObject().addComponent<LoginInputHandler>();
    passwordHandler.keyboard = &controls;
    passwordHandler.isPassword = true;
    // The references have to be set before this call, which returns a fault for an unset one, as
    // the second test shows.
    ASSERT_TRUE(s.world.endLoad(s.scene->rootObjects()).empty());
    LogCapture log(s.world.log());

    userHandler.DisplayKeyboardWrapper(user.text);
    EXPECT_TRUE(log.contains("click"));
    EXPECT_TRUE(userHandler.hasBeenSelected);
    EXPECT_EQ(user.text->text, "");
    keyboard.TypeKey(std::string("ann"));
    passwordHandler.DisplayKeyboardWrapper(password.text);
    EXPECT_TRUE(keyboard.isPassword);
    keyboard.TypeKey(std::string("pw"));
    // The box shows a star for each typed character, while passwordInput keeps the plain "pw".
    EXPECT_EQ(password.text->text, "**");
    userHandler.DisplayKeyboardWrapper(user.text);
    EXPECT_FALSE(keyboard.isPassword);
    EXPECT_EQ(user.text->text, "ann");
    passwordHandler.DisplayKeyboardWrapper(password.text);
    EXPECT_EQ(password.text->text, "**");
    EXPECT_EQ(keyboard.passwordInput, "pw");
}

TEST(LoginInputHandlerTest, AHandlerNeedsItsKeyboardController) {
    vrs::test::KeyboardScene s;
    s.object("Box").addComponent<LoginInputHandler>();
    auto faults = s.world.endLoad(s.scene->rootObjects());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].field, "keyboard");
}

} // namespace
