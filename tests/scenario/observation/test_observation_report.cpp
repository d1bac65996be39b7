/*
 * Checks the report shown after the phase and the scrolling page viewer. A ReportRig starts a
 * three-item phase and launches the report, which builds one row per record in the runner's order
 * and takes each mark from whether the trainee found the item. A ViewerRig builds a scroll view of
 * chosen heights, from which the viewer works out its scroll step when it starts. Children are
 * counted after a world step, so that replaced rows or pages have had a frame to go.
 */
#include "ObservationRig.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/ScrollRect.h"
#include "scenario/observation/ReportController.h"
#include "scenario/observation/ScrollingContentHandler.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct ReportRig : vrs::test::ObservationRig {
    ReportController* report = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* group = nullptr;
    // Two separate sprite objects: the tests compare pointers, so a found mark and a missed mark
    // can be told apart although both are empty.
    std::shared_ptr<Sprite> found = std::make_shared<Sprite>(), missedMark = std::make_shared<Sprite>();
    const Color primary{0.1f, 0.2f, 0.3f, 1.0f}, secondary{0.9f, 0.8f, 0.7f, 1.0f};

    explicit ReportRig(const std::string& platform = "Quest") : ObservationRig(3, platform) {
        panel = &object("ReportPanel", nullptr, true);
        panel->transform().setPosition({0.0f, 0.4f, 2.0f});
        SceneObject& body = object("Body", panel, true);
        group = &object("ReportLayoutGroup", &body, true);
        panel->setActive(false);
        report = &object("Report").addComponent<ReportController>();
        report->reportPanel = panel;
        report->reportItemPrefab = vrs::test::observationTemplate("Row");
        report->ss_ReportPrefab = vrs::test::observationTemplate("SSRow");
        report->worldCanvas = worldCanvas;
        report->isWebGL = platform == "WebGL";
        report->foundSprite = found;
        report->missedSprite = missedMark;
        report->reportColorPrimary = primary;
        report->reportColorSecondary = secondary;
        // Each record gets its own sprite, so a row showing another item's icon fails the
        // comparison.
        for (int i = 0; i < 3; ++i)
            record(i).sprite = std::make_shared<Sprite>();
        runner->StartObservationPhase();
    }
    Image* part(int row, const char* name) const {
        return group->child(row)->findChild(name)->getComponent<Image>();
    }
    std::string label(int row) const {
        // Rows may carry their text as a TextMesh or as a Text, so the first is tried and the
        // second is the fallback. The fallback is dereferenced without a check, so a row must
        // contain one of the two.
        if (auto* t = group->child(row)->getComponentInChildren<TextMesh>(true)) return t->text;
        return group->child(row)->getComponentInChildren<Text>(true)->text;
    }
};

TEST(ReportController, RowsFollowTheRunnerOrderWithAlternatingColoursAndMarks) {
    ReportRig rig;
    // The second record of the shuffled order is missed; the others are found.
    ObservationItem* second = rig.runner->observationItems[1];
    for (ObservationItem* r : rig.runner->observationItems)
        if (r != second) rig.runner->ObservationSelected(*r);
    // Launched without waiting for the finds' displays to end: the rows depend on the records, not
    // on the phase having completed.
    rig.report->LaunchReport();
    rig.world.step();
    ASSERT_EQ(rig.group->childCount(), 3);
    const Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
    // Colours alternate from the secondary one: rows 0 and 2 get secondary, row 1 gets primary.
    // Starting with primary would swap all three.
    const std::vector<Color> backgrounds{rig.secondary, rig.primary, rig.secondary};
    for (int k = 0; k < 3; ++k) {
        ObservationItem* r = rig.runner->observationItems[static_cast<std::size_t>(k)];
        EXPECT_EQ(rig.group->child(k)->getComponent<Image>()->color,
                  backgrounds[static_cast<std::size_t>(k)]);
        EXPECT_EQ(rig.part(k, "HazardIcon")->sprite, r->sprite);
        EXPECT_EQ(rig.label(k), r->promptText);
        // Row k shows the k-th record of the shuffled order, and the missed record was taken from
        // position 1, so the red missed mark belongs on the middle row whatever the seed.
        const bool foundRow = k != 1;
        EXPECT_EQ(rig.part(k, "PassedIcon")->sprite, foundRow ? rig.found : rig.missedMark) << k;
        EXPECT_EQ(rig.part(k, "PassedIcon")->color, foundRow ? green : red) << k;
    }
}

TEST(ReportController, AMissedItemAcknowledgedAtThePromptStaysMissed) {
    ReportRig rig;
    rig.runner->ObservationSelected(*rig.runner->observationItems[0]);
    rig.runner->PromptMissedObservations();
    // One find out of three leaves two prompts. Each needs a step to appear before its button is
    // pressed.
    for (int i = 0; i < 2; ++i) {
        rig.steps(1);
        rig.yes()->onClick.invoke();
    }
    rig.steps(2);
    // Confirms that each record now counts as seen. The missed marks below therefore cannot come
    // from sawObservation; they have to follow the trainee's own finds.
    ASSERT_TRUE(ObservationPhase::SawAll(rig.runner->observationItems));
    rig.report->LaunchReport();
    rig.world.step();
    EXPECT_EQ(rig.part(0, "PassedIcon")->sprite, rig.found);
    EXPECT_EQ(rig.part(1, "PassedIcon")->sprite, rig.missedMark);
    EXPECT_EQ(rig.part(2, "PassedIcon")->sprite, rig.missedMark);
}

TEST(ReportController, ASecondLaunchShowsTheRowsOnce) {
    for (const char* platform : {"Quest", "WebGL"}) {
        ReportRig rig(platform);
        rig.report->LaunchReport();
        rig.world.step();
        // Launching again must replace the rows, not add to them: three records give three rows,
        // where appending would give six. Both platform settings are run because the controller
        // holds a separate row prefab for each kind of report.
        rig.report->LaunchReport();
        rig.world.step();
        ASSERT_EQ(rig.group->childCount(), 3) << platform;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(rig.label(k), rig.runner->observationItems[static_cast<std::size_t>(k)]->promptText);
        EXPECT_TRUE(rig.panel->activeSelf());
    }
}

TEST(ReportController, TheWorldSpaceReportStandsAtOneAndAHalfFacingTheTrainee) {
    ReportRig rig;
    rig.report->LaunchReport();
    Transform& t = rig.panel->transform();
    // The panel was authored at height 0.4 and is lifted to 1.5, while its distance of 2.0 is
    // kept.
    EXPECT_NEAR(t.position().y, 1.5f, 1e-4f);
    EXPECT_NEAR(t.position().z, 2.0f, 1e-4f);
    // Forward points away from the head, so the panel's face is towards the trainee.
    EXPECT_GT(t.forward().z, 0.9f);
    EXPECT_EQ(t.parent(), &rig.worldCanvas->transform());
}

TEST(ReportController, HoverTintsTheButtonGreyAndExitBlack) {
    ReportRig rig;
    SceneObject& b = rig.object("Finish", nullptr, true);
    auto& image = b.addComponent<Image>();
    auto& button = b.addComponent<Button>();
    // The handlers receive the button and tint the Image on the same object. Both colours are
    // opaque; leaving sets plain black, so a button that should look different at rest would need
    // its own handling.
    rig.report->HandleOnOver(&button);
    EXPECT_EQ(image.color, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    rig.report->HandleOnExit(&button);
    EXPECT_EQ(image.color, (Color{0.0f, 0.0f, 0.0f, 1.0f}));
}

// A viewer whose scroll view is viewHeight high around a container authored containerHeight high.
struct ViewerRig : vrs::test::ObservationRig {
    ScrollingContentHandler* viewer = nullptr;
    ScrollRect* scroll = nullptr;
    SceneObject* container = nullptr;
    ViewerRig(float viewHeight, float containerHeight) : ObservationRig(0) {
        SceneObject& canvas = object("Canvas", nullptr, true);
        canvas.addComponent<Canvas>();
        SceneObject& view = object("View", &canvas, true);
        // The width of 804 matches the container's, so only the heights passed to the constructor
        // differ between the two.
        view.rectTransform()->sizeDelta = {804.0f, viewHeight};
        container = &object("Pages", &view, true);
        container->rectTransform()->sizeDelta = {804.0f, containerHeight};
        container->rectTransform()->pivot = {0.5f, 1.0f};
        scroll = &view.addComponent<ScrollRect>();
        scroll->content = container;
        scroll->horizontal = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        SceneObject& holder = object("Viewer", &canvas, true);
        // The holder is inactive while its fields are filled and is switched on last, so the
        // viewer starts with its scroll view and container known. It needs both at that point to
        // work out its step.
        holder.setActive(false);
        viewer = &holder.addComponent<ScrollingContentHandler>();
        viewer->scrollView = scroll;
        viewer->scrollingContainer = container;
        viewer->pagePrefab = vrs::test::observationTemplate("Page");
        holder.setActive(true);
    }
};

TEST(ScrollingContentHandler, TheStepIsHalfAViewAndScrollsClampToTheEnds) {
    ViewerRig rig(1000.0f, 2000.0f);
    // Half of the 1000-high view is 500, and 500 of the container's 2000 is 0.25 in normalized
    // units.
    EXPECT_FLOAT_EQ(rig.viewer->distance, 0.25f);
    struct Case {
        float from;
        bool up;
        float to;
    };
    // A position of 1 is the top, so ScrollUp adds the step and ScrollDown subtracts it. From 0.9
    // the sum would be 1.15 and is held at 1; from 0.1 the difference would be -0.15 and is held
    // at 0. The middle cases move by the full 0.25.
    for (Case c : {Case{0.9f, true, 1.0f}, Case{0.5f, true, 0.75f}, Case{1.0f, true, 1.0f},
                   Case{0.1f, false, 0.0f}, Case{0.5f, false, 0.25f}, Case{0.0f, false, 0.0f}}) {
        rig.scroll->setVerticalNormalizedPosition(c.from);
        if (c.up)
            rig.viewer->ScrollUp();
        else
            rig.viewer->ScrollDown();
        EXPECT_NEAR(rig.scroll->verticalNormalizedPosition(), c.to, 1e-4f)
            << c.from << (c.up ? " up" : " down");
    }
}

TEST(ScrollingContentHandler, NewPagesResizeTheContainerButKeepTheStep) {
    ViewerRig rig(1000.0f, 2000.0f);
    std::vector<std::shared_ptr<Sprite>> pages(4);
    for (auto& p : pages)
        p = std::make_shared<Sprite>();
    // The same four pages are set twice, and four children must remain after the step, not eight.
    rig.viewer->ChangeContent(pages);
    rig.viewer->ChangeContent(pages);
    rig.world.step();
    EXPECT_EQ(rig.container->childCount(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(rig.container->child(k)->getComponent<Image>()->sprite, pages[static_cast<std::size_t>(k)]);
    EXPECT_FLOAT_EQ(rig.container->rectTransform()->rect().width, 804.0f);
    // Four pages give 4400, so each page adds 1100 to the height, while the width stays as
    // authored.
    EXPECT_FLOAT_EQ(rig.container->rectTransform()->rect().height, 4400.0f);
    // The step stays as it was worked out at the start. Recomputed for the new height it would be
    // 500 / 4400, about 0.11.
    EXPECT_FLOAT_EQ(rig.viewer->distance, 0.25f);
    // An empty list is valid input and shrinks the container to zero height.
    rig.viewer->ChangeContent({});
    EXPECT_FLOAT_EQ(rig.container->rectTransform()->rect().height, 0.0f);
}

TEST(ScrollingContentHandler, WithoutAScrollViewNothingHappens) {
    ViewerRig rig(1000.0f, 2000.0f);
    rig.scroll->setVerticalNormalizedPosition(0.4f);
    // The scroll view is taken away after the viewer has started, so both scroll methods have to
    // test the pointer on each call; a check made only at start-up would not cover this.
    rig.viewer->scrollView = nullptr;
    rig.viewer->ScrollUp();
    rig.viewer->ScrollDown();
    EXPECT_NEAR(rig.scroll->verticalNormalizedPosition(), 0.4f, 1e-4f);
}

} // namespace
