/*
 * Drives the full keyboard through its keys and checks labels, icons, forwarded presses and
 * clean-up. A pressed key reports its label to the keyboard, which either acts on it as a command
 * or passes it on through OnVRKeyboardBtnClick, where Full collects it. Expected labels come from
 * the same VRKeyboardData tables that the keyboard is compared with, by key index. Each test calls
 * Init() itself after building the scene.
 */
#include "KeyboardFixture.h"

#include "engine/io/Log.h"
#include "interaction/keyboard/VRKeyboardButton.h"
#include "interaction/keyboard/VRKeyboardFull.h"

#include <gtest/gtest.h>

using namespace engine;
using Ostrel::VRKeyboard::VRKeyboardButton;
using Ostrel::VRKeyboard::VRKeyboardData;
using Ostrel::VRKeyboard::VRKeyboardFull;
using vrs::test::KeyboardScene;
using vrs::test::labelOf;

namespace {

struct Full {
    KeyboardScene s;
    VRKeyboardFull* keyboard = nullptr;
    std::vector<SceneObject*> keys;
    std::vector<std::string> forwarded;
    explicit Full(std::size_t count = 44) {
        auto& root = s.object("Keyboard");
        keyboard = &root.addComponent<VRKeyboardFull>();
        keys = s.keys(root, count);
        for (auto* k : keys)
            k->addComponent<VRKeyboardButton>();
        s.finish();
        // The listener captures this, so a Full must stay where it was built and not be copied or
        // moved.
        keyboard->OnVRKeyboardBtnClick.add([this](std::string v) { forwarded.push_back(v); });
    }
    // Reads every key in index order, so it must not be called once a key object has been
    // destroyed.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (auto* k : keys)
            out.push_back(labelOf(*k).text);
        return out;
    }
    // Goes through the key's Button, so the whole chain of listeners from key to keyboard is
    // exercised, unlike a direct HandleClick.
    void press(std::size_t i) { keys[i]->getComponent<Button>()->press(); }
    VRKeyboardButton& key(std::size_t i) { return *keys[i]->getComponent<VRKeyboardButton>(); }
};

// Copies the first n entries for comparison with labels(); n must not exceed the table's size.
std::vector<std::string> table(const Ostrel::VRKeyboard::KeyTable& t, std::size_t n = 44) {
    return std::vector<std::string>(t.begin(), t.begin() + n);
}

TEST(VRKeyboardFullTest, InitLabelsEveryKeyOnceAndPressesComeBackAsLabels) {
    Full f;
    LogCapture log(f.s.world.log());
    f.keyboard->Init();
    f.keyboard->Init();
    int initialized = 0;
    for (auto& e : log.entries())
        initialized += e.message == "Key Initialized";
    // 44 and not 88: the second Init() set up no key again.
    EXPECT_EQ(initialized, 44);
    EXPECT_EQ(f.labels(), table(VRKeyboardData::allLettersLowercase));
    EXPECT_TRUE(f.keyboard->Initialized);
    f.press(10);
    f.press(41);
    // One entry per press shows that the double Init() left no doubled listener. Key 10 gives "Q"
    // although this is the lowercase table.
    EXPECT_EQ(f.forwarded, (std::vector<std::string>{"Q", " "}));
    EXPECT_TRUE(log.contains("Handle Click"));
}

TEST(VRKeyboardFullTest, TheModeKeyTwiceBringsBackEveryLabelAndSymbolsShowTheNumeroSignOverTheShiftIcon) {
    Full f;
    f.keyboard->Init();
    const auto letters = f.labels();
    f.press(20); // "sym"
    EXPECT_FALSE(f.keyboard->areLettersActive);
    EXPECT_EQ(f.labels(), table(VRKeyboardData::allSpecials));
    // In the letter layout key 30 shows only its icon, so the switch has to turn the label on and
    // the icon off, or the sign would stay hidden.
    EXPECT_EQ(labelOf(*f.keys[30]).text, "№");
    EXPECT_TRUE(f.key(30).label->enabled());
    EXPECT_FALSE(f.key(30).icon->enabled());
    // The backspace key keeps showing its icon.
    EXPECT_FALSE(f.key(38).label->enabled());
    EXPECT_TRUE(f.key(38).icon->enabled());
    f.press(20); // "abc"
    EXPECT_TRUE(f.keyboard->areLettersActive);
    EXPECT_EQ(f.labels(), letters);
    EXPECT_FALSE(f.key(30).label->enabled());
    EXPECT_TRUE(f.key(30).icon->enabled());
    // Both mode presses were consumed as commands.
    EXPECT_TRUE(f.forwarded.empty());
}

TEST(VRKeyboardFullTest, OnlyTheExactCommandLabelsAreCommands) {
    Full f;
    f.keyboard->Init();
    // Near misses in letter case are forwarded as plain text and leave the state alone.
    for (const char* v : {"SYM", "ABC", "Sym", "low", "up"})
        f.keyboard->HandleClick(v);
    EXPECT_EQ(f.forwarded, (std::vector<std::string>{"SYM", "ABC", "Sym", "low", "up"}));
    EXPECT_TRUE(f.keyboard->areLettersActive);
    EXPECT_TRUE(f.keyboard->isLowercase);
    // "LOW" switches lowercase off, and "UP" switches it back on.
    f.keyboard->HandleClick("LOW");
    EXPECT_FALSE(f.keyboard->isLowercase);
    f.keyboard->HandleClick("UP");
    EXPECT_TRUE(f.keyboard->isLowercase);
    // Both letter tables hold the same labels.
    EXPECT_EQ(f.labels(), table(VRKeyboardData::allLettersUppercase));
    // Still the five from above, so neither command was forwarded.
    EXPECT_EQ(f.forwarded.size(), 5u);
}

TEST(VRKeyboardFullTest, AKeyWithoutAnIconAlwaysShowsItsLabel) {
    Full f;
    f.keyboard->Init();
    VRKeyboardButton& plain = f.key(5);
    EXPECT_EQ(plain.icon.get(), nullptr);
    plain.SetKeyText("x", false);
    EXPECT_TRUE(plain.label->enabled());
    // With either value of the second argument the label stays on, as there is no icon to take its
    // place.
    plain.SetKeyText("y", true);
    EXPECT_TRUE(plain.label->enabled());
    EXPECT_EQ(plain.label->text, "y");
}

TEST(VRKeyboardFullTest, FewerKeysTakeTheFirstEntriesAndMoreThan44AreLeftUnlabelledWithAWarning) {
    Full few(12);
    few.keyboard->Init();
    EXPECT_EQ(few.labels(), table(VRKeyboardData::allLettersLowercase, 12));

    Full many(46);
    labelOf(*many.keys[45]).text = "extra";
    LogCapture log(many.s.world.log());
    many.keyboard->Init();
    EXPECT_TRUE(log.contains("has 46 keys; only the first 44 are labelled"));
    EXPECT_EQ(labelOf(*many.keys[43]).text, "ENTER");
    EXPECT_EQ(labelOf(*many.keys[45]).text, "extra");
    // Switching layout relabels the keys, and this pass must stop at 44 as well.
    many.press(20);
    EXPECT_EQ(labelOf(*many.keys[43]).text, "ENTER");
    EXPECT_EQ(labelOf(*many.keys[45]).text, "extra");
    // A key past the limit gets no label from the table but is still connected, so it forwards its
    // own text.
    many.press(45);
    EXPECT_EQ(many.forwarded, (std::vector<std::string>{"extra"}));
}

TEST(VRKeyboardFullTest, DestroyedKeysAreSkippedAndADestroyedKeyboardHearsNoMore) {
    Full f;
    f.keyboard->Init();
    f.s.world.destroy(*f.keys[3]);
    f.s.world.step();
    // Key 10 comes after the gap at index 3, so its new label shows that the pass went on beyond
    // the destroyed key.
    f.press(20);
    EXPECT_EQ(labelOf(*f.keys[10]).text, "!");
    f.press(20);
    EXPECT_EQ(labelOf(*f.keys[10]).text, "Q");

    // A key keeps its own listeners; the keyboard's go with the keyboard.
    std::vector<std::string> heard;
    f.key(11).OnVRKeyboardBtnClick.add([&](std::string v) { heard.push_back(v); });
    // Destroys only the keyboard component; the key objects live on and can still be pressed.
    f.s.world.destroy(*f.keyboard);
    f.s.world.step();
    f.press(11);
    EXPECT_EQ(heard, (std::vector<std::string>{"W"}));
    EXPECT_TRUE(f.forwarded.empty());
    // A destroyed key no longer answers its button.
    Button* button = f.keys[12]->getComponent<Button>();
    // Only the VRKeyboardButton goes. The Button stays on the key object, so the pointer taken
    // above remains usable.
    f.s.world.destroy(f.key(12));
    f.s.world.step();
    EXPECT_TRUE(button->onClick.listeners.empty());
}

} // namespace
