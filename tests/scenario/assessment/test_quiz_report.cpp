/*
 * Checks how the quiz report turns a list of results into pages of three rows, detail pages and a
 * pass or fail verdict. Results are assigned to the report first, and the paging tests then enable
 * the screen, since that is the moment the rows are filled and the page number returns to 1. From
 * there the tests drive it through ChangePage or a press on a row's button and read back what the
 * scene objects show. The pass mark table skips the screen and calls PassOrFailCheck on the
 * assigned list directly.
 */
#include "scenario/assessment/QuizReport.h"

#include "AssessmentRig.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Keeps one report screen under a canvas, with helpers that read rows by position, so the order of
// the children in QuizQuestions matters here.
struct ReportRig : vrs::test::AssessmentRig {
    QuizReport* report = nullptr;
    SceneObject* canvas = nullptr;

    ReportRig() {
        canvas = &object("Canvas", nullptr, true);
        report = &reportScreen("Report", canvas);
        // The screen is switched off before the first step, so a test begins with a hidden report
        // and decides itself when it is enabled.
        report->sceneObject().setActive(false);
        world.step();
    }

    // Stores the results before the screen comes on, because the rows are built from them at that
    // point. Switching off first makes the second call a real change from inactive to active, even
    // when the screen is already showing.
    void show(std::vector<QuizReportItem> items) {
        report->questionsTaken = std::move(items);
        report->sceneObject().setActive(false);
        report->sceneObject().setActive(true);
    }
    SceneObject& row(int r) const { return *report->sceneObject().findChild("QuizQuestions")->child(r); }
    int visibleRows() const {
        int n = 0;
        // Counts over the three row slots of a page; a short last page leaves the remaining slots
        // inactive.
        for (int r = 0; r < 3; ++r)
            n += row(r).activeSelf();
        return n;
    }
    std::string rowQuestion(int r) const { return row(r).findChild("Question")->getComponent<Text>()->text; }
    bool up() const { return report->pageUpButton->activeSelf(); }
    bool down() const { return report->pageDownButton->activeSelf(); }
};

// Builds n results numbered from 1, of which the first `right` are marked right. For example,
// items(3, 1) gives Q1 right and Q2 and Q3 wrong.
std::vector<QuizReportItem> items(int n, int right = 0) {
    std::vector<QuizReportItem> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        out[static_cast<std::size_t>(i)].questionText = "Q" + std::to_string(i + 1);
        out[static_cast<std::size_t>(i)].answerText = "A" + std::to_string(i + 1);
        out[static_cast<std::size_t>(i)].gotRight = i < right;
    }
    return out;
}

TEST(QuizReport, SevenResultsPageAsThreeThreeAndOne) {
    ReportRig rig;
    rig.show(items(7));
    EXPECT_EQ(rig.report->pageNumber, 1);
    EXPECT_EQ(rig.visibleRows(), 3);
    EXPECT_EQ(rig.rowQuestion(0), "Q1");
    EXPECT_FALSE(rig.up());
    EXPECT_TRUE(rig.down());

    rig.report->ChangePage(false);
    EXPECT_EQ(rig.visibleRows(), 3);
    EXPECT_EQ(rig.rowQuestion(0), "Q4");
    EXPECT_TRUE(rig.up());
    EXPECT_TRUE(rig.down());

    rig.report->ChangePage(false);
    EXPECT_EQ(rig.report->pageNumber, 3);
    // Despite its name, this follows the page in view: 7 results less two full pages of 3 leave 1.
    EXPECT_EQ(rig.report->firstPageLength, 1);
    EXPECT_EQ(rig.visibleRows(), 1);
    EXPECT_EQ(rig.rowQuestion(0), "Q7");
    EXPECT_TRUE(rig.up());
    EXPECT_FALSE(rig.down());

    // No fourth page exists, so the request changes nothing.
    rig.report->ChangePage(false);
    EXPECT_EQ(rig.report->pageNumber, 3);

    rig.report->ChangePage(true);
    // Going back from page 3 to page 2 must fill all three rows again; page 2 holds Q4 to Q6, so
    // the last row is Q6.
    EXPECT_EQ(rig.rowQuestion(2), "Q6");

    // Enabling the screen again starts at page 1.
    rig.show(rig.report->questionsTaken);
    EXPECT_EQ(rig.report->pageNumber, 1);
    EXPECT_EQ(rig.rowQuestion(0), "Q1");
}

// A full single page is the boundary case: the third result must not open an empty second page.
TEST(QuizReport, ExactlyThreeResultsGiveOnePageWithoutPageButtons) {
    ReportRig rig;
    rig.show(items(3));
    EXPECT_EQ(rig.visibleRows(), 3);
    EXPECT_FALSE(rig.up());
    EXPECT_FALSE(rig.down());
}

TEST(QuizReport, RowsShowCheckOrCrossAndAnswerOrDetailButton) {
    ReportRig rig;
    auto list = items(3, 1);
    // Six answers are one more than the detail page has lines for, which the end of this test
    // relies on.
    list[1].multipleAnswers = {"m1", "m2", "m3", "m4", "m5", "m6"};
    list[1].image = std::make_shared<Sprite>(); // both: the list page wins
    list[2].image = std::make_shared<Sprite>();
    rig.show(list);
    EXPECT_FALSE(rig.row(0).findChild("X")->activeSelf());
    EXPECT_TRUE(rig.row(0).findChild("Check")->activeSelf());
    EXPECT_TRUE(rig.row(1).findChild("X")->activeSelf());
    EXPECT_FALSE(rig.row(1).findChild("Check")->activeSelf());
    SceneObject* answer0 = rig.row(0).findChild("Answer");
    EXPECT_EQ(answer0->getComponent<Text>()->text, "A1");
    EXPECT_FALSE(answer0->child(0)->activeSelf());

    SceneObject* detail1 = rig.row(1).findChild("Answer")->child(0);
    EXPECT_TRUE(detail1->activeSelf());
    EXPECT_EQ(rig.row(1).findChild("Answer")->getComponent<Text>()->text, "");
    EXPECT_EQ(detail1->child(1)->getComponent<Text>()->text, "Multiple Correct Answers. Select for list.");
    EXPECT_EQ(rig.row(2).findChild("Answer")->child(0)->child(1)->getComponent<Text>()->text,
              "Click to view image.");
    // The values kept for the second and third rows are zero-based positions in the result list,
    // here 1 and 2.
    EXPECT_EQ(rig.report->passedValue2, 1);
    EXPECT_EQ(rig.report->passedValue3, 2);

    detail1->getComponent<Button>()->press();
    SceneObject* page = rig.report->multipleAnswersPanel.get();
    EXPECT_TRUE(page->activeSelf());
    // The rows give way to the detail page, so the two are not shown together.
    EXPECT_FALSE(rig.report->sceneObject().findChild("QuizQuestions")->activeSelf());
    EXPECT_TRUE(page->findChild("X")->activeSelf());
    EXPECT_FALSE(page->findChild("Check")->activeSelf());
    SceneObject* lines = page->findChild("AnswersText");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines->child(i)->getComponent<Text>()->text, "m" + std::to_string(i + 1));
    EXPECT_EQ(lines->child(5)->getComponent<Text>()->text, ""); // the sixth slot is not shown

    // Enables the screen afresh, so the image page is opened from a newly filled first page and
    // not from the open list page.
    rig.show(list);
    rig.row(2).findChild("Answer")->child(0)->getComponent<Button>()->press();
    SceneObject* imagePage = rig.report->imageAnswerPanel.get();
    EXPECT_TRUE(imagePage->activeSelf());
    EXPECT_EQ(imagePage->findChild("AnswersText")->child(0)->getComponent<Text>()->text, "A3");
    EXPECT_EQ(imagePage->findChild("AnswerImage")->getComponent<Image>()->sprite, list[2].image);
}

// One row of the table: the mark in percent, the number of results, how many are right, the
// expected verdict and the exact log text.
struct PassCase {
    int mark;
    int items;
    int right;
    bool passes;
    const char* logLine;
};

class QuizPassMark : public ::testing::TestWithParam<PassCase> {};

TEST_P(QuizPassMark, ComparesTheShareOfRightAnswersWithTheMark) {
    const PassCase& c = GetParam();
    ReportRig rig;
    rig.report->percentForPass = c.mark;
    rig.report->questionsTaken = items(c.items, c.right);
    int passed = 0, failed = 0;
    rig.report->eventIfPassed.add([&] { ++passed; });
    rig.report->eventIfFailed.add([&] { ++failed; });
    rig.report->PassOrFailCheck();
    // The count is checked apart from the verdict, so a wrong count cannot hide behind a matching
    // event.
    EXPECT_EQ(rig.report->numberCorrect, c.right);
    // Exactly one of the two events must fire, and once; the other must stay at zero.
    EXPECT_EQ(passed, c.passes ? 1 : 0);
    EXPECT_EQ(failed, c.passes ? 0 : 1);
    EXPECT_TRUE(rig.logged(c.logLine)) << c.logLine;
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuizPassMark,
    ::testing::Values(PassCase{70, 10, 7, true, "Passed 70"}, PassCase{70, 3, 2, false, "Failed 66.6667"},
                      PassCase{70, 10, 6, false, "Failed 60"}, PassCase{0, 0, 0, true, "Passed 0"},
                      PassCase{0, 4, 0, true, "Passed 0"}, PassCase{100, 3, 3, true, "Passed 100"},
                      PassCase{50, 8, 3, false, "Failed 37.5"}));

} // namespace
