/*
 * Drives observation items and their pop-ups through a test rig and checks which events and record
 * changes come out. Pointer calls such as Over, Out and Click enter at an item's interactive part,
 * dwell completion enters through the shared ring, and a Journal notes the item's events in the
 * order they fire. The pop-up tests count frames with steps(), because a highlight gains and loses
 * its button action at the ends of its fades. Rigs must be fully wired before the phase starts,
 * and the derived rigs do this in their constructors.
 */
#include "ObservationRig.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "scenario/observation/ObjectHighlight.h"
#include "scenario/observation/ScrollingContentHandler.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Keeps one list for all watched items, so a test can compare the order of events across items as
// well as their number. The listeners hold a pointer to this journal, so it must stay at the same
// address for as long as a watched item can raise events.
struct Journal {
    std::vector<std::string> lines;
    void watch(ObservationItemBehavior& item) {
        item.OnSelection.add([this](ObservationItem& r) { lines.push_back("select:" + r.promptText); });
        item.OnOver.add([this](ObservationItem& r) { lines.push_back("over:" + r.promptText); });
        item.OnOut.add([this](ObservationItem& r) { lines.push_back("out:" + r.promptText); });
        item.runWhenHazard.add([this] { lines.push_back("hazard"); });
        item.runWhenNotHazard.add([this] { lines.push_back("notHazard"); });
    }
};

TEST(ObservationItem, CreationAddsThePointerMarkersOnce) {
    vrs::test::ObservationRig rig(1);
    SceneObject& o = rig.itemNamed(0).sceneObject();
    EXPECT_EQ(o.getComponents<VRInteractiveItem>().size(), 1u);
    EXPECT_NE(o.getComponent<Veyrig::LaserPointerInteraction>(), nullptr);
    EXPECT_EQ(rig.itemNamed(0).interactiveItem.get(), o.getComponent<VRInteractiveItem>());
}

TEST(ObservationItem, ADwellCompletedAfterOutOrElsewhereSelectsNothing) {
    vrs::test::ObservationRig rig(2);
    ObservationItemBehavior& a = rig.itemNamed(0);
    ObservationItemBehavior& b = rig.itemNamed(1);
    a.sRadial = rig.ring;
    b.sRadial = rig.ring;
    Journal j;
    j.watch(a);
    j.watch(b);

    // Out withdraws the item from the ring that both items share. Were A still attached, the
    // completion below would append "select:P0", and the later completion meant for B would select
    // A as well.
    a.interactiveItem->Over();
    a.interactiveItem->Out();
    rig.ring->OnSelectionComplete.invoke();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"over:P0", "out:P0"}));

    // The gaze moved on to B: a dwell there selects B and only B.
    b.interactiveItem->Over();
    rig.ring->OnSelectionComplete.invoke();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"over:P0", "out:P0", "over:P1", "select:P1", "hazard"}));
}

TEST(ObservationItem, ADwellSelectsOnceEvenWhenTheDwellsClickFollows) {
    vrs::test::ObservationRig rig(1);
    ObservationItemBehavior& a = rig.itemNamed(0);
    a.sRadial = rig.ring;
    Journal j;
    j.watch(a);
    // The repeated Over checks that entering twice does not attach the item to the ring twice.
    // Only the select lines are counted at the end, so the test sets no rule for how many over
    // lines the journal holds.
    a.interactiveItem->Over();
    a.interactiveItem->Over();
    rig.ring->OnSelectionComplete.invoke();
    // The phone viewer's dwell-to-submit click for the same dwell.
    a.interactiveItem->Click();
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "select:P0"), 1);
}

TEST(ObservationItem, SelectionRaisesOnSelectionAndTheEventOfItsKind) {
    for (bool hazard : {true, false}) {
        vrs::test::ObservationRig rig(1);
        ObservationItemBehavior& a = rig.itemNamed(0);
        a.isHazard = hazard;
        Journal j;
        j.watch(a);
        // With no dwell before them, two clicks are two selections. The guard that swallows a
        // click after a dwell must not swallow these. Each selection raises OnSelection before the
        // event of its kind, which gives four lines in a fixed order.
        a.interactiveItem->Click();
        a.interactiveItem->Click();
        const std::string kind = hazard ? "hazard" : "notHazard";
        EXPECT_EQ(j.lines, (std::vector<std::string>{"select:P0", kind, "select:P0", kind})) << hazard;
    }
}

TEST(ObservationItem, WithoutARingClicksStillSelect) {
    vrs::test::ObservationRig rig(1);
    ObservationItemBehavior& a = rig.itemNamed(0);
    Journal j;
    j.watch(a);
    // sRadial is left unset here, so the hover is still reported but nothing connects the item to
    // the ring. The completion on the next line therefore adds no line to the journal.
    a.HandleOnOver();
    rig.ring->OnSelectionComplete.invoke();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"over:P0"}));
    rig.select(0);
    EXPECT_EQ(j.lines.back(), "hazard");
}

// The info panel: child 2 of the viewer's parent is the viewer's slot.
struct SdsRig : vrs::test::ObservationRig {
    ScrollingContentHandler* viewer = nullptr;
    SceneObject* slot = nullptr;
    SdsRig() : ObservationRig(1, "Quest") {
        SceneObject& panel = object("InfoPanel", nullptr, true);
        object("Picture", &panel, true);
        object("Title", &panel, true);
        // Creation order fixes the index: Picture is 0, Title 1, Slot 2 and Viewer 3. Adding a
        // child before this one would make the item hide the wrong object.
        slot = &object("Slot", &panel, true);
        SceneObject& v = object("Viewer", &panel, true);
        SceneObject& container = object("Pages", &v, true);
        viewer = &v.addComponent<ScrollingContentHandler>();
        viewer->scrollingContainer = &container;
        object("OldPage", &container, true);
        itemNamed(0).scrollingContentHandler = viewer;
    }
};

TEST(ObservationItem, UpdateSdsImagesWithoutPagesHidesTheSlotAndKeepsThePages) {
    SdsRig rig;
    // The item has been given no pages, so the slot is switched off and the viewer's content is
    // left alone. OldPage is the single child that must survive.
    rig.itemNamed(0).updateSdsImages();
    EXPECT_FALSE(rig.slot->activeSelf());
    EXPECT_EQ(rig.viewer->scrollingContainer->childCount(), 1);
}

// A pop-up item: the pop-up "Highlight" (opacity group at 0) holds a frame with the picture and the
// select button; the item object carries its own button.
struct HighlightRig : vrs::test::ObservationRig {
    ObjectHighlight* highlight = nullptr;
    SceneObject* ui = nullptr;
    CanvasGroup* group = nullptr;
    Button* selectButton = nullptr;
    Button* own = nullptr;
    std::shared_ptr<Sprite> picture = std::make_shared<Sprite>();

    HighlightRig() : ObservationRig(2, "Quest") {
        ui = &object("Highlight", nullptr, true);
        group = &ui->addComponent<CanvasGroup>();
        group->alpha = 0.0f;
        SceneObject& frame = object("Frame", ui, true);
        object("Picture", &frame, true).addComponent<Image>();
        SceneObject& button = object("Select", &frame, true);
        button.addComponent<Image>();
        selectButton = &button.addComponent<Button>();
        // The pop-up starts inactive, so a later activeSelf() of true can only come from
        // FadeUIToView.
        ui->setActive(false);
        SceneObject& item = itemNamed(0).sceneObject();
        own = &item.addComponent<Button>();
        highlight = &item.addComponent<ObjectHighlight>();
        highlight->highlightUI = ui;
        highlight->imageToShow = picture;
        // The highlight's fields are set before this step and the phase starts after it, so the
        // component has its UI and picture by the time the runner looks at the items.
        world.step();
        runner->StartObservationPhase();
    }
    void press() { selectButton->onClick.invoke(); }
};

TEST(ObjectHighlight, ThePopUpIsClickableOnlyAfterItsTwentyFrameFade) {
    HighlightRig rig;
    rig.highlight->FadeUIToView();
    EXPECT_TRUE(rig.ui->activeSelf());
    EXPECT_EQ(rig.ui->child(0)->child(0)->getComponent<Image>()->sprite, rig.picture);
    // The fade takes twenty steps and the button's action is added at its end. After 19 steps the
    // listener list is still empty and a press changes nothing; step 20 adds exactly one listener.
    rig.steps(19);
    EXPECT_TRUE(rig.selectButton->onClick.listeners.empty());
    rig.press();
    EXPECT_FALSE(rig.record(0).sawObservation) << "clickable before the fade completed";

    rig.steps(1);
    EXPECT_EQ(rig.selectButton->onClick.listeners.size(), 1u);
    rig.press();
    EXPECT_TRUE(rig.record(0).sawObservation);
    EXPECT_TRUE(rig.record(0).foundByTrainee);
    EXPECT_FALSE(rig.own->enabled());
    EXPECT_EQ(rig.stepLabel(), "Observation (1/2)");
    // A second press during the fade-out does nothing: the action is gone.
    rig.record(0).sawObservation = false;
    rig.press();
    EXPECT_FALSE(rig.record(0).sawObservation);

    // The fade-out that the press began also lasts twenty steps. The pop-up is still active after
    // 19, and on the twentieth it is switched off and its picture cleared.
    rig.steps(19);
    EXPECT_TRUE(rig.ui->activeSelf());
    rig.steps(1);
    EXPECT_FALSE(rig.ui->activeSelf());
    EXPECT_EQ(rig.ui->child(0)->child(0)->getComponent<Image>()->sprite, nullptr);
}

TEST(ObjectHighlight, AHideBeforeFullOpacityLeavesItUnclickableAndShowingAgainAddsOneAction) {
    HighlightRig rig;
    rig.highlight->FadeUIToView();
    rig.steps(10);
    rig.highlight->FadeUIOut();
    // Fifteen steps are enough here, although a hide from full opacity takes twenty. The hide
    // began only ten steps into the fade-in, so it has less opacity to lose.
    rig.steps(15);
    EXPECT_FALSE(rig.ui->activeSelf());
    rig.press();
    EXPECT_FALSE(rig.record(0).sawObservation);

    rig.highlight->FadeUIToView();
    // The interrupted showing left no action behind, so a complete second fade ends with one
    // listener, not two.
    rig.steps(20);
    EXPECT_EQ(rig.selectButton->onClick.listeners.size(), 1u);
    rig.press();
    EXPECT_TRUE(rig.record(0).sawObservation);
}

TEST(ObjectHighlight, ThePopUpItemIsNotWiredToTheRunnerDirectly) {
    HighlightRig rig;
    // Item 0 carries an ObjectHighlight, so selecting it leaves its record untouched; the record
    // changes through the pop-up's button. Item 1 has no highlight and is recorded at once.
    rig.select(0);
    EXPECT_FALSE(rig.record(0).sawObservation);
    rig.select(1);
    EXPECT_TRUE(rig.record(1).sawObservation);
}

TEST(ObjectHighlight, WithoutUIItWarnsAndDoesNothing) {
    vrs::test::ObservationRig rig(1);
    auto& h = rig.itemNamed(0).sceneObject().addComponent<ObjectHighlight>();
    rig.world.step();
    h.FadeUIToView();
    // The count covers both the step after the component was added and the FadeUIToView call. The
    // missing UI is reported again when it is needed, and the call returns without failing.
    EXPECT_EQ(rig.count("Warning! Object Highlight on Item0is missing UI reference!"), 2);
}

} // namespace
