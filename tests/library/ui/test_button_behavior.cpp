/*
 * Checks how the button adapter turns gaze dwells, fire presses and "Click" messages into clicks,
 * and that one act by the user gives one click even when two paths report it. AdapterRig puts a
 * button in front of the gaze and steps the world by hand, with an optional late "Click" message
 * after a completed dwell. The adapter subscribes to the radial's OnSelectionComplete while the
 * button is looked at, so several tests count that event's subscribers as well as the clicks.
 * Others call the adapter directly in a bare world to check colliders, colours, handler order and
 * the focus ring. The phone viewer test at the end replaces the simulated latch with the
 * platform's input manager and a relaying pointer.
 */
#include "interaction/gaze/GazeFixture.h"

#include "app/RegisterTypes.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "interaction/pointers/LaserPointer.h"
#include "library/ui/ButtonArray.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <gtest/gtest.h>

using vrs::test::GazeRig;

namespace {

// A gaze rig with one "Panel" button ahead that carries the adapter.
struct AdapterRig : GazeRig {
    // The scene object owns both components; these pointers are valid as long as the rig's world.
    engine::Button* button = nullptr;
    ButtonBehavior* adapter = nullptr;
    int clicks = 0;
    // The phone viewer's dwell-to-submit latch: set by the fill's completion, read on the next
    // frame by the platform pointer, which sends "Click" to what it points at.
    bool wireLatch = false;
    // True from the completion of the dwell until step() has passed it on as a message.
    bool latch = false;

    explicit AdapterRig(bool latchPath, const std::string& tag = "Panel") : wireLatch(latchPath) {
        // The handler captures this, so the rig must stay where it was built and not be copied or
        // moved. It is subscribed before the tests take their subscriber counts and is therefore
        // part of their starting number.
        if (wireLatch) radial->OnSelectionComplete.add([this] { latch = true; });
        auto& o = target("Button", 0, 5, tag);
        button = &o.addComponent<engine::Button>();
        button->onClick.add([this] { ++clicks; });
        adapter = &o.addComponent<ButtonBehavior>();
        finish();
        lookAt({0, 0, 5});
    }
    // The message goes out after the world has finished the step in which the dwell completed, so
    // it comes later than the adapter's own click from that event. The latch is cleared before
    // sending, so one completion sends one message. If nothing is looked at by then, the message
    // is dropped.
    void step() {
        world.step();
        if (latch) {
            latch = false;
            if (auto* it = caster->CurrentInteractible()) it->sceneObject().sendMessage("Click");
        }
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            step();
    }
};

// The parameter switches the latch on, so the same expectations hold with and without the second
// click path.
class OneClickPerDwell : public ::testing::TestWithParam<bool> {};

TEST_P(OneClickPerDwell, CompletedDwellClicksTheButtonExactlyOnce) {
    vrs::registerAllTypes();
    AdapterRig r(GetParam());
    engine::LogCapture log(r.world.log());
    // The dwell is still unfilled after 99 steps and complete by 104. The few extra steps also
    // leave room for the latch's late message, which must not add a click.
    r.steps(99);
    EXPECT_EQ(r.clicks, 0);
    r.steps(5);
    EXPECT_EQ(r.count("complete"), 1);
    EXPECT_EQ(r.clicks, 1);
    // The log shows that the selection itself ran once, not merely that one click came out of it.
    EXPECT_EQ(log.count("handleonselected"), 1u);
    // The gaze stays on the button for about three more dwell times. A radial that filled again
    // without a new entry would click again here.
    r.steps(300);
    EXPECT_EQ(r.clicks, 1);
    // Leaving and coming back is a new entry and a new dwell.
    r.lookAway();
    // The world has to step while the gaze is away, or the raycaster would never see the button
    // being left.
    r.steps(5);
    r.lookAt({0, 0, 5});
    r.steps(110);
    EXPECT_EQ(r.clicks, 2);
}

INSTANTIATE_TEST_SUITE_P(Adapter, OneClickPerDwell, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "with_latch" : "adapter_only");
});

TEST(ButtonBehaviorTest, OverSubscribesAndOutBeforeFullSelectsNothing) {
    AdapterRig r(false);
    std::vector<std::string> seen;
    r.adapter->OnOver.add([&] { seen.push_back("over"); });
    r.adapter->OnOut.add([&] { seen.push_back("out"); });
    // The rig has subscribers of its own on this event, so the test compares with a starting count
    // and not with zero.
    const std::size_t before = r.radial->OnSelectionComplete.size();
    r.step();
    EXPECT_EQ(seen, std::vector<std::string>{"over"});
    EXPECT_TRUE(r.button->isPointerInside());
    EXPECT_EQ(r.radial->OnSelectionComplete.size(), before + 1);
    // Together with the first step this makes 51, well short of the roughly 100 that a dwell
    // needs, so the gaze leaves a partly filled radial.
    r.steps(50);
    r.lookAway();
    r.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"over", "out"}));
    EXPECT_FALSE(r.button->isPointerInside());
    EXPECT_EQ(r.radial->OnSelectionComplete.size(), before);
    // A completion while the button is not looked at does not reach it.
    r.radial->OnSelectionComplete.invoke();
    EXPECT_EQ(r.clicks, 0);
}

TEST(ButtonBehaviorTest, GazeAndLaserOverTogetherSubscribeOnce) {
    AdapterRig r(false);
    const std::size_t before = r.radial->OnSelectionComplete.size();
    r.step();
    // The item now receives Over twice without an Out between. A second subscription would make
    // one completion click twice.
    r.adapter->interactiveItem->Over(); // a laser pointer arrives too
    EXPECT_EQ(r.radial->OnSelectionComplete.size(), before + 1);
    r.steps(110);
    EXPECT_EQ(r.clicks, 1);
    // One Out is enough to drop the single subscription, even though two pointers had arrived. The
    // adapter does not count them.
    r.adapter->interactiveItem->Out();
    EXPECT_EQ(r.radial->OnSelectionComplete.size(), before);
}

struct PressCase {
    const char* name;
    const char* tag;
    bool viaFireInput; // the gaze input source; otherwise the laser's "Click" message
};

class OneClickPerPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(OneClickPerPress, EachPressClicksOnce) {
    vrs::registerAllTypes();
    AdapterRig r(true, GetParam().tag);
    engine::ScriptedInput si(r.world);
    r.step();
    for (int press = 1; press <= 3; ++press) {
        if (GetParam().viaFireInput) {
            // Press and release are set in separate steps so that the world sees a frame with the
            // button down and another with it up.
            si.setMouseButton(0, true);
            r.step();
            si.setMouseButton(0, false);
            r.step();
        } else {
            r.button->sceneObject().sendMessage("Click");
            r.step();
        }
        // The wait would show a late second click from the same press. The run stays below the
        // dwell time: 1 + 3 * (2 + 20) = 67 steps at most, so the dwell cannot add a click of its
        // own.
        r.steps(20);
        EXPECT_EQ(r.clicks, press) << "press " << press;
    }
}

INSTANTIATE_TEST_SUITE_P(Adapter, OneClickPerPress,
                         ::testing::Values(PressCase{"fire_untagged", "Untagged", true},
                                           PressCase{"laser_untagged", "Untagged", false},
                                           PressCase{"laser_panel", "Panel", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonBehaviorTest, PressAfterACompletedDwellIsStillAClick) {
    AdapterRig r(false); // nothing consumes the dwell's duplicate
    engine::ScriptedInput si(r.world);
    r.steps(110);
    EXPECT_EQ(r.clicks, 1);
    // The adapter drops the duplicate that may follow a dwell. Here no duplicate came, and this
    // real press must not be taken for it.
    si.setMouseButton(0, true);
    r.step();
    si.setMouseButton(0, false);
    r.step();
    EXPECT_EQ(r.clicks, 2);
}

struct ColliderCase {
    const char* name;
    bool hasBox;
    glm::vec3 expectedSize;
    bool expectedTrigger;
};

// Each case gives the box before the adapter is added, and the size and trigger flag expected
// afterwards.
class AdapterCollider : public ::testing::TestWithParam<ColliderCase> {};

TEST_P(AdapterCollider, AddsATriggerBoxTheSizeOfTheRectOnlyWhenThereIsNone) {
    engine::World w;
    auto& o = w.createScene("S").createObject("Button");
    // The rect gets its size before the adapter is added. No world step follows, so the collider
    // must be made and sized at the moment of adding: 200 by 50 from the rect, with a depth of 1.
    o.makeRect().sizeDelta = {200, 50};
    if (GetParam().hasBox) o.addComponent<engine::BoxCollider>().setSize({3, 4, 5});
    o.addComponent<engine::Button>();
    o.addComponent<ButtonBehavior>();
    auto* box = o.getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), GetParam().expectedSize);
    // A box that was already there keeps both its size and its flag. Turning it into a trigger
    // would change how the object behaves for other code.
    EXPECT_EQ(box->isTrigger(), GetParam().expectedTrigger);
    EXPECT_NE(o.getComponent<VRInteractiveItem>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Adapter, AdapterCollider,
                         ::testing::Values(ColliderCase{"none", false, {200, 50, 1}, true},
                                           ColliderCase{"own_box", true, {3, 4, 5}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonBehaviorTest, GetButtonBehaviorAddsOnceAndResetsTheRadial) {
    GazeRig r;
    auto& o = r.target("Button", 0, 5);
    auto& b = o.addComponent<engine::Button>();
    r.finish();
    EXPECT_EQ(o.getComponent<ButtonBehavior>(), nullptr);
    ButtonBehavior* first = ButtonBehavior::GetButtonBehavior(&b);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sRadial.get(), r.radial);
    // Clearing the reference shows that the second call looks the radial up again, even though the
    // adapter already exists.
    first->sRadial = nullptr;
    ButtonBehavior* second = ButtonBehavior::GetButtonBehavior(&b);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->sRadial.get(), r.radial);
    int adapters = 0, items = 0;
    for (auto& c : o.components()) {
        // The comparison binds tighter than +=, so each component adds 0 or 1. Counting the whole
        // list finds a duplicate, which getComponent would hide.
        adapters += dynamic_cast<ButtonBehavior*>(c.get()) != nullptr;
        items += dynamic_cast<VRInteractiveItem*>(c.get()) != nullptr;
    }
    EXPECT_EQ(adapters, 1);
    EXPECT_EQ(items, 1);
    // A null button is an allowed argument and gives a null adapter.
    EXPECT_EQ(ButtonBehavior::GetButtonBehavior(nullptr), nullptr);
}

class EnableAdapter : public ::testing::TestWithParam<bool> {};

TEST_P(EnableAdapter, TogglesColliderAndInteractable) {
    engine::World w;
    auto& o = w.createScene("S").createObject("Button");
    auto& b = o.addComponent<engine::Button>();
    auto& bb = o.addComponent<ButtonBehavior>();
    // The opposite state is set first, so the second call has something to change in both cases
    // and the starting state cannot make the test pass.
    bb.EnableButtonBehavior(!GetParam());
    bb.EnableButtonBehavior(GetParam());
    EXPECT_EQ(o.getComponent<engine::BoxCollider>()->enabled(), GetParam());
    EXPECT_EQ(b.interactable, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapter, EnableAdapter, ::testing::Values(false, true));

TEST(ButtonBehaviorTest, DisabledButtonIsNoLongerHitByTheGaze) {
    AdapterRig r(false);
    r.adapter->EnableButtonBehavior(false);
    // 120 steps are more than a full dwell, so a button that could still be hit would have been
    // clicked by now.
    r.steps(120);
    EXPECT_EQ(r.clicks, 0);
    // With its collider disabled the button is not found by the ray at all, so no dwell starts on
    // it. That is stronger than a dwell whose click is ignored.
    EXPECT_EQ(r.caster->CurrentInteractible(), nullptr);
}

TEST(ButtonBehaviorTest, DwellClicksTheButtonThenFocusesTheInputField) {
    engine::World w;
    auto& o = w.createScene("S").createObject("Field");
    auto& b = o.addComponent<engine::Button>();
    o.addComponent<engine::InputField>();
    auto& bb = o.addComponent<ButtonBehavior>();
    std::vector<std::string> order;
    b.onClick.add([&] { order.push_back("click"); });
    bb.OnSelection.add([&] { order.push_back("after"); });
    // The handler is called directly, without a radial or a gaze. The button's own click must come
    // before the handlers added to OnSelection, so those can rely on what the click did.
    bb.HandleOnSelected();
    EXPECT_EQ(order, (std::vector<std::string>{"click", "after"}));
    EXPECT_TRUE(bb.inputField->isFocused());
}

TEST(ButtonBehaviorTest, NeitherButtonNorFieldRaisesOnlyAddedHandlersAndLogsNothingWhenEmpty) {
    engine::World w;
    auto& o = w.createScene("S").createObject("Plain");
    auto& bb = o.addComponent<ButtonBehavior>();
    engine::LogCapture log(w.log());
    // With no button, no input field and no added handler there is nothing to select, and the call
    // must not even log. Once a handler is added below, the same call runs it and logs one line.
    bb.HandleOnSelected();
    EXPECT_EQ(log.count("handleonselected"), 0u);
    int n = 0;
    bb.OnSelection.add([&] { ++n; });
    bb.HandleOnSelected();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(log.count("handleonselected"), 1u);
}

TEST(ButtonBehaviorTest, MessagesByNameReachTheHandlers) {
    // The handlers are reached by name here. The tests that rely on sendMessage register the types
    // first.
    vrs::registerAllTypes();
    engine::World w;
    auto& o = w.createScene("S").createObject("Button");
    o.addComponent<engine::Button>();
    auto& bb = o.addComponent<ButtonBehavior>();
    std::vector<std::string> seen;
    bb.OnOver.add([&] { seen.push_back("over"); });
    bb.OnOut.add([&] { seen.push_back("out"); });
    o.sendMessage("HandleOnOver");
    o.sendMessage("HandleOnOut");
    EXPECT_EQ(seen, (std::vector<std::string>{"over", "out"}));
}

// Neither button carries the adapter, so the call has to find the buttons themselves. The second
// has no collider, and that must not stop its interactable flag from being set.
TEST(ButtonBehaviorTest, SetAllButtonsEnabledCoversButtonsWithAndWithoutColliders) {
    engine::World w;
    auto& s = w.createScene("S");
    auto& withBox = s.createObject("A");
    auto& a = withBox.addComponent<engine::Button>();
    withBox.addComponent<engine::BoxCollider>();
    auto& bare = s.createObject("B");
    auto& b = bare.addComponent<engine::Button>();
    ButtonBehavior::SetAllButtonsEnabled(w, false);
    EXPECT_FALSE(a.interactable);
    EXPECT_FALSE(b.interactable);
    EXPECT_FALSE(withBox.getComponent<engine::BoxCollider>()->enabled());
    ButtonBehavior::SetAllButtonsEnabled(w, true);
    EXPECT_TRUE(a.interactable && b.interactable);
    EXPECT_TRUE(withBox.getComponent<engine::BoxCollider>()->enabled());
}

TEST(ButtonBehaviorTest, ChangeButtonColorMarksTheChosenButton) {
    engine::World w;
    auto& s = w.createScene("S");
    auto make = [&](const char* name) {
        auto& o = s.createObject(name);
        // The colour is set before the adapter is added, because the adapter takes it then as the
        // one to go back to.
        o.addComponent<engine::Button>().colors.normalColor = {0.2f, 0.2f, 0.2f, 1};
        return &o.addComponent<ButtonBehavior>();
    };
    ButtonBehavior* chosen = make("Chosen");
    ButtonBehavior* other = make("Other");
    ButtonBehavior* fixed = make("Fixed");
    fixed->m_NonSelectable = true;
    // This blue is set after the adapter took its colour. The button must return to the grey 0.2
    // from before, which shows that the remembered colour is used and not the current one.
    other->thisButton->colors.normalColor = {0, 0, 1, 1};
    chosen->m_SelectedColor = {1, 0, 0, 1};
    chosen->ChangeButtonColor();
    EXPECT_EQ(chosen->thisButton->colors.normalColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(other->thisButton->colors.normalColor, (engine::Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(fixed->thisButton->colors.normalColor, (engine::Color{0.2f, 0.2f, 0.2f, 1}));
}

TEST(ButtonBehaviorTest, DisablingUnsubscribesFromTheRadial) {
    AdapterRig r(false);
    const std::size_t before = r.radial->OnSelectionComplete.size();
    r.step();
    EXPECT_EQ(r.radial->OnSelectionComplete.size(), before + 1);
    // The subscription has to go at once: no step runs between disabling and the count. If it
    // stayed, the completion raised below would click a disabled button.
    r.adapter->setEnabled(false);
    EXPECT_EQ(r.radial->OnSelectionComplete.size(), before);
    r.radial->OnSelectionComplete.invoke();
    EXPECT_EQ(r.clicks, 0);
}

} // namespace

namespace {

// The ring holds one other button in each case. With the tested button in it, it shrinks from 2 to
// 1 and one line is logged; without it, it stays at 1 and the log stays empty.
struct RingCase {
    const char* name;
    bool inRing;
    std::size_t ringAfter;
    std::size_t logLines;
};

class FocusRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(FocusRing, DisablingLeavesTheRingOnlyWhenInIt) {
    engine::World w;
    auto& s = w.createScene("S");
    auto& other = s.createObject("Other").addComponent<engine::Button>();
    auto& o = s.createObject("Button");
    auto& b = o.addComponent<engine::Button>();
    auto& bb = o.addComponent<ButtonBehavior>();
    ButtonArray& ring = ButtonArray::of(w);
    ring.buttonArray.push_back(&other);
    if (GetParam().inRing) ring.buttonArray.push_back(&b);
    // The tested button is made the current one when it is in the ring, so that disabling it
    // forces the ring to choose again.
    ring.currentButton = GetParam().inRing ? &b : &other;
    engine::LogCapture log(w.log());
    bb.setEnabled(false);
    EXPECT_EQ(ring.buttonArray.size(), GetParam().ringAfter);
    // All entries are counted, whatever their text, so a button outside the ring must be disabled
    // without a word.
    EXPECT_EQ(log.entries().size(), GetParam().logLines);
    // The ring must not keep pointing at the disabled button: the focus moves to the one that is
    // left, or stays there if it was there already.
    EXPECT_EQ(ring.currentButton.get(), &other);
}

INSTANTIATE_TEST_SUITE_P(Adapter, FocusRing,
                         ::testing::Values(RingCase{"in_ring", true, 1, 1},
                                           RingCase{"not_in_ring", false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The phone viewer's pointer: its click goes to what the gaze looks at, as a "Click" message.
class GazePointer : public Veyrig::LaserPointer {
public:
    // Not owned, and it must be set before the first click, which reads it without a check.
    VREyeRaycaster* caster = nullptr;
    // Counted before the look-up, so it records that the platform asked for a click even if
    // nothing was under the gaze.
    int relayed = 0;
    void SetObjectPointerClicked() override {
        ++relayed;
        if (auto* it = caster->CurrentInteractible()) it->sceneObject().sendMessage("Click");
    }
};

TEST(ButtonBehaviorTest, PhoneViewerDwellToSubmitAndAdapterTogetherClickOnce) {
    vrs::registerAllTypes();
    GazeRig r;
    r.world.setPlatform("Cardboard");
    auto asset = std::make_shared<MultiplatformObject>();
    asset->m_Platform = PlatformSettings::Platform::Cardboard;
    auto& setupObject = r.scene->createObject("Setup");
    auto& setup = setupObject.addComponent<MultiplatformSetup>();
    setup.m_DesiredPlatform = asset;
    // The setup gets the same radial that the adapter listens to, so a single completion starts
    // both click paths.
    setup.m_CardboardPlatform.m_SelectionRadial = r.radial;
    auto& manager = setupObject.addComponent<MultiplatformInputObjectManager>();
    manager.m_MuliplatformSetup = &setup;
    auto& pointer = r.scene->createObject("Pointer").addComponent<GazePointer>();
    pointer.caster = r.caster;
    manager.m_CardboardPointer = &pointer;
    // The raycaster, the input manager and the pointer have to share this one setup and caster, or
    // the platform path would not act on the button being looked at.
    r.caster->m_MultiplatformSetup = &setup;
    auto& o = r.target("Button", 0, 5);
    auto& button = o.addComponent<engine::Button>();
    int clicks = 0;
    button.onClick.add([&] { ++clicks; });
    o.addComponent<ButtonBehavior>();
    r.finish();
    r.lookAt({0, 0, 5});
    // 300 steps cover the dwell and leave plenty of time for the relayed click to arrive after the
    // adapter's own.
    r.world.steps(300);
    EXPECT_EQ(r.count("complete"), 1);
    EXPECT_EQ(pointer.relayed, 1); // the platform path ran, once
    // Since the relay above is known to have run, a single click here means that the adapter
    // dropped the duplicate, not that the second path was silent.
    EXPECT_EQ(clicks, 1);
}

} // namespace
