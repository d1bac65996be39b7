/*
 * Types into two kinds of keyboard component and checks the text, the hidden password value, the
 * layout labels and the log. An Entry builds one scene with one keyboard, a target label and a row
 * of keys. Its press() writes the wanted label onto the first key and hands that key to
 * HandleClick, so the label text alone decides what a press does. Tables of cases drive the typing
 * and layout tests, and the remaining tests cover logging, surplus keys and a missing target.
 */
#include "KeyboardFixture.h"

#include "engine/io/Log.h"
#include "engine/render/Texture2D.h"
#include "interaction/keyboard/VRKeyboardDemo.h"
#include "interaction/keyboard/VRLoginKeyboardDemo.h"

#include <gtest/gtest.h>

using namespace engine;
using Ostrel::TextEntryKeyboard;
using Ostrel::VRKeyboardDemo;
using Ostrel::VRLoginKeyboardDemo;
using vrs::test::KeyboardScene;
using vrs::test::labelOf;

namespace {

// One keyboard of either kind typing into a label; keys are made with a given label on demand.
struct Entry {
    KeyboardScene s;
    TextEntryKeyboard* keyboard = nullptr;
    VRLoginKeyboardDemo* login = nullptr;
    Text* label = nullptr;
    SceneObject* keyRoot = nullptr;
    std::vector<SceneObject*> keys;
    // The keyboard, its label and its keys are wired before finish(). Password flags, sprites and
    // log captures are set by the tests afterwards, on the finished scene.
    explicit Entry(bool signIn, std::size_t keyCount = 44) {
        auto& canvas = s.object("Keyboard");
        // Both pointers name the same component here. For the other keyboard login stays null, so
        // tests that use e.login must pass true.
        if (signIn)
            keyboard = login = &canvas.addComponent<VRLoginKeyboardDemo>();
        else
            keyboard = &canvas.addComponent<VRKeyboardDemo>();
        label = &s.label("Box", "");
        keyboard->inputFieldLabel = label;
        keyRoot = &s.object("Keys", &canvas);
        keys = s.keys(*keyRoot, keyCount);
        if (login) login->keys = keyRoot;
        s.finish();
    }
    // Calls the keyboard directly instead of pressing a button, and overwrites whatever label key
    // 0 had. Needs at least one key.
    void press(const std::string& keyLabel) {
        labelOf(*keys[0]).text = keyLabel;
        keyboard->HandleClick(keys[0]);
    }
};

struct TypingCase {
    const char* name;
    bool signIn;
    bool password, show;
    // Goes only into the label, not into passwordInput, so a password row with a non-empty start
    // would begin with the two out of step.
    std::string start;                // the label before
    std::vector<std::string> keys;    // labels pressed
    // For rows without password the expected passwordInput stays empty even when text was typed.
    std::string label, passwordInput; // after
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, KeysBecomeTextInTheTargetLabel) {
    const TypingCase& c = GetParam();
    Entry e(c.signIn);
    e.keyboard->isPassword = c.password;
    e.keyboard->showPassword = c.show;
    e.label->text = c.start;
    for (auto& k : c.keys)
        e.press(k);
    EXPECT_EQ(e.label->text, c.label);
    EXPECT_EQ(e.keyboard->passwordInput, c.passwordInput);
}

// Lengths around the limit of 30 characters: k30 is full, k29 has room for one more, and k28 has
// room for two, so ".com" is cut to ".c".
const std::string k29(29, 'k'), k30(30, 'k'), k28(28, 'k');

// Traced: from 30 characters BACK leaves 29, "z" fills the label again and "y" is dropped. The
// numero sign takes three bytes in UTF-8 but counts as one character: 28 plus the sign is 29, "x"
// makes 30 and "y" is refused, whereas a byte count would already stand at 31. BACK must likewise
// remove all its bytes, or a broken sequence would remain. Commands match by exact case, so "sym"
// types nothing while "SYM" is typed as text.
INSTANTIATE_TEST_SUITE_P(
    TextEntry, Typing,
    ::testing::Values(
        TypingCase{"the31stCharacterIsNotTyped", true, false, false, k30, {"z"}, k30, ""},
        TypingCase{"backspaceMakesRoomAgain", true, false, false, k30, {"BACK", "z", "y"}, k29 + "z", ""},
        TypingCase{"dotComAt28TypesDotC", false, false, false, k28, {".com"}, k28 + ".c", ""},
        TypingCase{"commandKeysTypeNothing", true, false, false, "ab", {"ENTER", "sym", "UP", ""}, "ab", ""},
        TypingCase{"backRemovesOne", false, false, false, "ab", {"BACK", "BACK", "BACK"}, "", ""},
        TypingCase{"otherCaseLabelsAreTyped", true, false, false, "", {"SYM", "ABC", "LOW"}, "SYMABCLOW", ""},
        TypingCase{"maskedOnTheSignInKeyboard", true, true, false, "", {"a", "b"}, "**", "ab"},
        TypingCase{"maskedBackspaceOnTheSignIn", true, true, false, "", {"a", "b", "BACK"}, "*", "a"},
        TypingCase{"maskedBackspaceOnTheCodeKeyboard", false, true, false, "", {"a", "b", "BACK"}, "*", "a"},
        TypingCase{"shownPassword", true, true, true, "", {"a", "b"}, "ab", "ab"},
        TypingCase{"numeroIsOneCharacter", true, false, false, k28, {"№", "x", "y"}, k28 + "№x", ""},
        TypingCase{"numeroRemovedWhole", false, false, false, "a№", {"BACK"}, "a", ""},
        TypingCase{"maskedNumero", true, true, false, "", {"№", "BACK"}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextEntryTest, TheSignInKeyboardLogsWhatIsTypedButNeverAPassword) {
    Entry e(true);
    LogCapture log(e.s.world.log());
    e.press("q");
    e.keyboard->isPassword = true;
    for (const char* k : {"s", "3", "c", ".com"})
        e.press(k);
    std::vector<std::string> lines;
    // rfind with position 0 matches only at the start, so this keeps messages that begin with the
    // prefix.
    for (auto& x : log.entries())
        if (x.message.rfind("Key value", 0) == 0) lines.push_back(x.message);
    // Each line shows the key just pressed, not the whole field: three single stars, then four for
    // ".com".
    EXPECT_EQ(lines, (std::vector<std::string>{"Key value =   q", "Key value =   *", "Key value =   *",
                                               "Key value =   *", "Key value =   ****"}));
    // The "q" is absent because it was typed before isPassword was switched on.
    EXPECT_EQ(e.keyboard->passwordInput, "s3c.com");
    // Searches the whole log, not just the key value lines, for the typed run.
    for (auto& x : log.entries())
        EXPECT_EQ(x.message.find("s3c"), std::string::npos) << x.message;
    EXPECT_TRUE(log.contains("Handle Click Demo"));
}

// "sym" and "UP" only log a notice on this keyboard and "ENTER" only logs the press, so the label
// keeps just the "7".
TEST(TextEntryTest, TheCodeKeyboardWritesNoKeyValues) {
    Entry e(false);
    LogCapture log(e.s.world.log());
    e.press("7");
    e.press("sym");
    e.press("UP");
    e.press("ENTER");
    EXPECT_FALSE(log.contains("Key value"));
    EXPECT_TRUE(log.contains("Symbols Key is not currently implemented"));
    EXPECT_TRUE(log.contains("Upper Case Key is not currently implemented"));
    EXPECT_TRUE(log.contains("Enter key pressed"));
    EXPECT_EQ(e.label->text, "7");
}

// The sign-in layouts: lower, upper and symbols, with the shift key's sprite.
struct LayoutCase {
    std::vector<const char*> presses; // "upper" or "symbol", from the lower layout
    // At most one of the two is true in a row; both false means the lower layout.
    bool isUpper, isSymbol;
    // The mode key reads "SYM" in both letter layouts and "ABC" in the symbol layout.
    const char *top, *mode, *middle; // labels of keys 10, 20 and 21
    bool selectedSprite;
};

class SignInLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SignInLayouts, UpperAndSymbolKeysMoveBetweenTheThreeLayouts) {
    const LayoutCase& c = GetParam();
    Entry e(true);
    // Two blank sprites are enough, since the check below only asks which of the two objects the
    // shift key holds.
    auto selected = std::make_shared<Sprite>(), normal = std::make_shared<Sprite>();
    e.login->selected = selected;
    e.login->defaultButton = normal;
    LogCapture log(e.s.world.log());
    for (const char* p : c.presses)
        std::string(p) == "upper" ? e.login->UpperKey() : e.login->SymbolKey();
    EXPECT_EQ(e.login->isUpper, c.isUpper);
    EXPECT_EQ(e.login->isSymbol, c.isSymbol);
    EXPECT_EQ(labelOf(*e.keys[10]).text, c.top);
    EXPECT_EQ(labelOf(*e.keys[20]).text, c.mode);
    EXPECT_EQ(labelOf(*e.keys[21]).text, c.middle);
    EXPECT_EQ(labelOf(*e.keys[30]).text, "");
    EXPECT_EQ(labelOf(*e.keys[39]).text, ".com");
    EXPECT_EQ(e.keys[30]->getComponent<Image>()->sprite, c.selectedSprite ? selected : normal);
    // The key count is logged; 44 is the default size of an Entry.
    EXPECT_TRUE(log.contains("44"));
}

// The last two rows show that the layouts exclude each other: "symbol" after "upper" clears
// isUpper and restores the normal sprite, and "upper" after "symbol" goes straight to capitals
// without passing through the lower layout.
INSTANTIATE_TEST_SUITE_P(
    TextEntry, SignInLayouts,
    ::testing::Values(LayoutCase{{"upper"}, true, false, "Q", "SYM", "A", true},
                      LayoutCase{{"upper", "upper"}, false, false, "q", "SYM", "a", false},
                      LayoutCase{{"symbol"}, false, true, "!", "ABC", "-", false},
                      LayoutCase{{"symbol", "symbol"}, false, false, "q", "SYM", "a", false},
                      LayoutCase{{"upper", "symbol"}, false, true, "!", "ABC", "-", false},
                      LayoutCase{{"symbol", "upper"}, true, false, "Q", "SYM", "A", true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TextEntryTest, ASignInKeyboardWithMoreThan44KeysLabelsTheFirst44AndWarns) {
    Entry e(true, 46);
    // A marker on the first key past the limit; it survives only if labelling stops at index 43.
    labelOf(*e.keys[44]).text = "extra";
    LogCapture log(e.s.world.log());
    e.login->UpperKey();
    EXPECT_EQ(labelOf(*e.keys[43]).text, "");
    EXPECT_EQ(labelOf(*e.keys[44]).text, "extra");
    EXPECT_TRUE(log.contains("Sign-in keyboard has 46 keys; only the first 44 are labelled"));
    EXPECT_TRUE(log.contains("46"));
}

// Typing and backspace must both tolerate a null target. The label object still exists in the
// scene, so it can be read to show that nothing reached it.
TEST(TextEntryTest, WithoutATargetNothingIsTyped) {
    Entry e(true);
    e.keyboard->inputFieldLabel = nullptr;
    e.press("a");
    e.keyboard->BackspaceKey();
    EXPECT_EQ(e.label->text, "");
}

} // namespace
