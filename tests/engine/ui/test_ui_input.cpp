// The UI reads the world's Input service unless a test puts scripted sources in its place, and
// what an input backend injects reaches it once.
#include "UiTestSupport.h"

#include "engine/input/ScriptedInput.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::PointerRecorder;
using vrs::test::UiFixture;

namespace {

using Lines = std::vector<std::string>;

// A mouse click through Input at a screen point: hover, press, release, one frame each.
void clickThroughInput(World& world, const glm::vec2& at) {
    ScriptedInput in(world);
    in.moveMouseTo(at);
    world.step();
    in.setMouseButton(0, true);
    world.step();
    in.setMouseButton(0, false);
    world.step();
}

TEST(UiInput, TheUiReadsInputUnlessATestPutsScriptedSourcesInItsPlace) {
    for (bool scripted : {false, true}) {
        UiFixture f(scripted);
        Canvas& c = f.canvas("Canvas");
        Lines log;
        f.button("A", c.sceneObject(), 100, 100, 200, 100).sceneObject().addComponent<PointerRecorder>(&log);
        EXPECT_EQ(UiInput::of(f.world).readsInput(), !scripted);
        clickThroughInput(f.world, {150, 150});
        EXPECT_EQ(f.clicks, scripted ? Lines{} : Lines{"A"}) << scripted;
        EXPECT_EQ(log, scripted ? Lines{} : (Lines{"A:enter", "A:down", "A:up", "A:click"})) << scripted;
    }
}

// A window's backend whose mouse rests in a corner.
struct RestingWindow : InputBackend {
    void poll(InputState& s) override { s.mousePosition = {5, 5}; }
};

TEST(UiInput, BesideADeviceTheScriptsTypingAndHeldReturnReachAFieldOnce) {
    UiFixture f(false);
    input(f.world).setBackend(std::make_unique<RestingWindow>());
    Canvas& c = f.canvas("Canvas");
    SceneObject& o = f.rect("Field", c.sceneObject(), 100, 100, 300, 40);
    o.addComponent<Image>();
    SceneObject& label = f.rect("Text", o, 0, 0, 300, 40);
    auto& field = o.addComponent<InputField>();
    field.textComponent = &label.addComponent<Text>();
    Lines ends;
    field.onEndEdit.add([&](const std::string& s) { ends.push_back(s); });
    clickThroughInput(f.world, {200, 120});
    ASSERT_TRUE(field.isFocused());

    ScriptedInput in(f.world);
    in.typeText("hi");
    f.world.steps(3);
    EXPECT_EQ(field.text(), "hi");
    in.pressKey(KeyCode::Return);
    f.world.steps(5); // held: one down edge, one submit
    in.releaseKey(KeyCode::Return);
    f.world.step();
    EXPECT_EQ(ends, Lines{"hi"});
    EXPECT_FALSE(field.isFocused());
    field.onEndEdit.clear();
}

} // namespace
