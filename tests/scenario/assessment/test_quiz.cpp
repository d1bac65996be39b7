/*
 * Checks the quiz runner from collecting its panels, through choosing, filling and scoring each
 * question, to the report screen and the counts for the LMS reporter. The rig builds one set of
 * screens for WebGL and one for the world, and steps twice so the buttons are collected before the
 * panels are hidden. A test then sets questions and starts the quiz. Presses update the question
 * record and the report entry at once, and a submit needs a world step to bring up the next
 * question. The shuffle tests pass seeds to the rig to repeat an order.
 */
#include "scenario/assessment/Quiz.h"

#include "AssessmentRig.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "scenario/assessment/QuizReport.h"
#include "services/lms/LMSReporter.h"

#include <gtest/gtest.h>
#include <set>

using namespace engine;
using vrs::test::AnswerDraft;
using vrs::test::makeQuestion;

namespace {

// The quiz runner on its own object with both sets of screens and a reporter in the scene.
struct QuizRig : vrs::test::AssessmentRig {
    Quiz* quiz = nullptr;
    LMSReporter* reporter = nullptr;
    SceneObject* ssCanvas = nullptr;
    SceneObject* uiScaler = nullptr;

    // The default seed keeps each run the same; tests that compare orders pass their own. The
    // platform string also decides isWebGL below, and with it which set of screens is used.
    explicit QuizRig(const std::string& platform = "WebGL", std::uint64_t seed = 7)
        : AssessmentRig(platform, seed) {
        ssCanvas = &object("SS_Canvas", nullptr, true);
        // Both sets use the same child order: 0 six answers, 1 twelve answers, 2 report, 3 image.
        // The hiding loop below and several tests address the screens by these numbers.
        questionPanel("SS_Quiz6Answers", ssCanvas, 6, true);
        questionPanel("SS_Quiz12Answers", ssCanvas, 12, true);
        reportScreen("SS_Report", ssCanvas).sceneObject().setActive(false);
        questionPanel("SS_quizWithImage", ssCanvas, 6, true);
        uiScaler = &object("uiScaler", nullptr, true);
        questionPanel("Quiz6Answers", uiScaler, 6, false);
        questionPanel("Quiz12Answers", uiScaler, 12, false);
        reportScreen("Report", uiScaler).sceneObject().setActive(false);
        questionPanel("quizWithImage", uiScaler, 6, false);
        reporter = &object("LMS").addComponent<LMSReporter>();
        quiz = &object("DynamicScenerioBuilder").addComponent<Quiz>();
        quiz->SS_Canvas = ssCanvas;
        quiz->uiScaler = uiScaler;
        // Set before the first frame, so the runner knows its build when it starts.
        quiz->isWebGL = platform == "WebGL";
        world.step();
        world.step(); // the screens are collected one frame after the start
        // The panels had to be active until now, because inactive buttons are not collected. Index
        // 2, the report, is skipped as it has been inactive since it was built.
        for (int i = 0; i < 4; ++i)
            if (i != 2) {
                ssCanvas->child(i)->setActive(false);
                uiScaler->child(i)->setActive(false);
            }
    }

    QuizReport& report() const { return *quiz->quizReportScript; }
    // Refers to the buttons of the panel in use, so it needs a started quiz and an index within
    // that panel.
    Button& answer(int i) const { return *quiz->ansButtons[static_cast<std::size_t>(i)]; }
    Button& submit() const { return *quiz->submitButton; }
    bool submitEnabled() const { return quiz->submitButton->interactable; }
    // The colour of the button's first child, which shows the trainee whether the answer is
    // selected.
    Color mark(int i) const { return answer(i).sceneObject().child(0)->getComponent<Image>()->color; }
    // Questions and the shuffle flag must be set before StartQuiz, which reads them once at the
    // start. The caller's list is taken by value, but the question records in it are shared, so
    // tests see the runner's changes through their own pointers.
    void run(std::vector<std::shared_ptr<Question>> qs, bool shuffle = false) {
        quiz->questions = std::move(qs);
        quiz->randomQuestions = shuffle;
        quiz->StartQuiz();
    }
};

TEST(Quiz, CollectsOnlyActiveButtonsOfEachScreenOneFrameAfterStart) {
    QuizRig rig;
    EXPECT_EQ(rig.quiz->SS_SixAnsButtons.size(), 6u);
    EXPECT_EQ(rig.quiz->SS_TwelveAnsButton.size(), 12u);
    EXPECT_EQ(rig.quiz->TwelveAnsButton.size(), 12u);
    // The report screen is found although it is inactive; the rule about active objects concerns
    // the answer buttons.
    EXPECT_EQ(rig.quiz->SS_QuizReportScreen.get(), rig.ssCanvas->child(2));
    EXPECT_TRUE(rig.quiz->SixQuestionText);
    EXPECT_TRUE(rig.quiz->SS_imageSubmit);
}

// One row per click sequence: which answers end selected, gotRight, and whether submit is on.
struct ScoringCase {
    // The selected list has one entry per answer and holds the state after the last click, whereas
    // gotRight and submitEnabled are single values for the whole question.
    const char* name;
    bool multiple;
    Question::QuestionType type;
    std::vector<int> clicks;
    std::vector<bool> selected;
    bool gotRight;
    bool submitEnabled;
};

class QuizScoring : public ::testing::TestWithParam<ScoringCase> {};

TEST_P(QuizScoring, ClicksGiveSelectionScoreAndSubmitState) {
    const ScoringCase& c = GetParam();
    QuizRig rig;
    // Answers 0 and 2 are right.
    rig.run({makeQuestion("Pick", {{"a", true}, {"b", false}, {"c", true}}, c.multiple, c.type)});
    // Holds the record itself, not a copy, so the isSelected flags below are the ones the runner
    // writes.
    auto q = rig.quiz->questions[0];
    EXPECT_FALSE(rig.submitEnabled());
    for (int i : c.clicks)
        rig.answer(i).press();
    for (std::size_t i = 0; i < c.selected.size(); ++i) {
        EXPECT_EQ(q->answers[i].isSelected, c.selected[i]) << "answer " << i;
        // The mark must agree with the record, or the trainee would see a different selection from
        // the one being scored.
        EXPECT_EQ(rig.mark(static_cast<int>(i)),
                  c.selected[i] ? rig.quiz->correctColor : rig.quiz->defaultColor)
            << "mark " << i;
    }
    // Read before any submit: the score is brought up to date with each press, so a later press
    // can take a right result back.
    EXPECT_EQ(rig.report().questionsTaken[0].gotRight, c.gotRight);
    EXPECT_EQ(rig.submitEnabled(), c.submitEnabled);
}

using QT = Question::QuestionType;
// Answers 0 and 2 are right in each row. With several concrete answers the set must match exactly:
// {0, 2} is right, but adding 1 makes it wrong, which is stricter than the menu's rule. Several
// subjective answers count as right whatever is picked. Taking back the last selection leaves
// submit on for a concrete question and turns it off for a subjective one.
INSTANTIATE_TEST_SUITE_P(
    Table, QuizScoring,
    ::testing::Values(
        ScoringCase{
            "SingleMovesSelectionLastRight", false, QT::Concrete, {1, 2}, {false, false, true}, true, true},
        ScoringCase{
            "SingleMovesSelectionLastWrong", false, QT::Concrete, {0, 1}, {false, true, false}, false, true},
        ScoringCase{"SingleSubjectiveFollowsIsCorrect",
                    false,
                    QT::Subjective,
                    {1},
                    {false, true, false},
                    false,
                    true},
        ScoringCase{"MultiConcreteExactSet", true, QT::Concrete, {0, 2}, {true, false, true}, true, true},
        ScoringCase{
            "MultiConcreteExtraWrongFails", true, QT::Concrete, {0, 2, 1}, {true, true, true}, false, true},
        ScoringCase{
            "MultiConcreteMissingRightFails", true, QT::Concrete, {0}, {true, false, false}, false, true},
        ScoringCase{"MultiConcreteAllRemovedKeepsSubmit",
                    true,
                    QT::Concrete,
                    {0, 0},
                    {false, false, false},
                    false,
                    true},
        ScoringCase{
            "MultiSubjectiveAlwaysRight", true, QT::Subjective, {1}, {false, true, false}, true, true},
        ScoringCase{"MultiSubjectiveNoneSelectedDisablesSubmit",
                    true,
                    QT::Subjective,
                    {1, 1},
                    {false, false, false},
                    true,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Quiz, SubmitWithoutSelectionDoesNothingAndWithOneMovesOn) {
    QuizRig rig;
    rig.run({makeQuestion("One", {{"a", true}, {"b", false}}, true),
             makeQuestion("Two", {{"c", true}, {"d", false}})});
    auto first = rig.quiz->questions[0];
    rig.answer(0).press();
    rig.answer(0).press(); // unselected again: submit stays enabled
    ASSERT_TRUE(rig.submitEnabled());
    // Submit is enabled but nothing is selected, so the press must be refused by the runner
    // itself; the button state does not prevent it.
    rig.submit().press();
    rig.world.step();
    EXPECT_FALSE(first->isCompleted);
    EXPECT_EQ(rig.quiz->currentQuestion, 0);

    rig.answer(0).press();
    rig.submit().press();
    // The record is marked complete within the press, while currentQuestion moves on only with the
    // next frame.
    EXPECT_TRUE(first->isCompleted);
    rig.world.step();
    EXPECT_EQ(rig.quiz->currentQuestion, 1);
    EXPECT_EQ(rig.quiz->SS_QuestionTest->text, "Two");
    EXPECT_FALSE(rig.submitEnabled());
}

TEST(Quiz, SetQuestionFillsPanelAndReportItem) {
    QuizRig rig;
    auto icon = std::make_shared<Sprite>();
    // The wrong answer comes first on purpose, so the report's list of right answers cannot simply
    // follow the button indexes.
    auto q = makeQuestion("Line one\\nline two", {{"w", false}, {"r1", true}, {"r2", true}}, true);
    q->answers[2].icon = icon;
    rig.run({q, makeQuestion("Opinion", {{"x", false}, {"y", false}}, false, QT::Subjective)});
    EXPECT_EQ(rig.quiz->SS_QuestionTest->text, "Line one\nline two");
    EXPECT_TRUE(rig.quiz->ansButtons[2]->sceneObject().activeSelf());
    // Three answers use buttons 0 to 2; the remaining buttons of the six-answer panel are hidden.
    EXPECT_FALSE(rig.quiz->ansButtons[3]->sceneObject().activeSelf());
    EXPECT_EQ(rig.answer(1).sceneObject().child(1)->getComponent<Text>()->text, "r1");
    EXPECT_FALSE(rig.answer(0).sceneObject().child(2)->getComponent<Image>()->enabled());
    EXPECT_EQ(rig.answer(2).sceneObject().child(2)->getComponent<Image>()->sprite, icon);
    const QuizReportItem& item = rig.report().questionsTaken[0];
    EXPECT_EQ(item.questionText, "Line one\nline two");
    // The report entry has six places. The two right answers fill them in order and the rest are
    // empty strings.
    EXPECT_EQ(item.multipleAnswers, (std::vector<std::string>{"r1", "r2", "", "", "", ""}));
    // Only the last answer has an icon, and as a right answer it passes that icon on to the report
    // entry.
    EXPECT_EQ(item.image, icon);
    EXPECT_EQ(item.answerText, "");

    rig.answer(1).press();
    rig.answer(2).press();
    rig.submit().press();
    rig.world.step();
    // An entry is filled when its question comes up, so the second one is read only after the
    // submit and a frame. A subjective question gets this fixed sentence instead of an answer
    // text.
    EXPECT_EQ(rig.report().questionsTaken[1].answerText, "The answer was subjective.");
}

TEST(Quiz, SeveralRightAnswersBeyondSixRecordTheFirstSix) {
    QuizRig rig;
    std::vector<AnswerDraft> drafts;
    // All but answer 3 are right, which makes eleven right answers for six places in the report.
    // The first six are r0, r1, r2, r4, r5 and r6; the gap at 3 shows that wrong answers take no
    // place.
    for (int i = 0; i < 12; ++i)
        drafts.push_back({"r" + std::to_string(i), i != 3});
    auto q = makeQuestion("Many", drafts, true);
    q->panelToUse = Question::panelType::twelveAnswer;
    rig.run({q});
    EXPECT_EQ(rig.quiz->quizCanvas.get(), rig.ssCanvas->child(1));
    EXPECT_EQ(rig.report().questionsTaken[0].multipleAnswers,
              (std::vector<std::string>{"r0", "r1", "r2", "r4", "r5", "r6"}));
}

TEST(Quiz, PanelChoiceByBuildAndQuestion) {
    // The first four values describe the build and the question, and expected is the name of the
    // panel that must come up.
    struct Case {
        bool webGL;
        Question::panelType panel;
        bool picture;
        bool worldInWebGL;
        const char* expected;
    };
    using PT = Question::panelType;
    // In WebGL an attached picture decides: it overrides twelveAnswer, and withImage without a
    // picture falls back to six answers. The world set follows the panel type instead, so a
    // picture with NODATA still gives six answers. The useWorldSpaceInWebGL flag sends a WebGL
    // question to the world set, and interactiveImage also ends on the six-answer panel.
    const Case cases[] = {
        {true, PT::sixAnswer, false, false, "SS_Quiz6Answers"},
        {true, PT::twelveAnswer, false, false, "SS_Quiz12Answers"},
        {true, PT::twelveAnswer, true, false, "SS_quizWithImage"},
        {true, PT::withImage, false, false, "SS_Quiz6Answers"},
        {true, PT::twelveAnswer, false, true, "Quiz12Answers"},
        {false, PT::withImage, true, false, "quizWithImage"},
        {false, PT::NODATA, true, false, "Quiz6Answers"},
        {false, PT::interactiveImage, false, false, "Quiz6Answers"},
    };
    for (const Case& c : cases) {
        QuizRig rig(c.webGL ? "WebGL" : "Rift");
        auto q = makeQuestion("Q", {{"a", true}});
        q->panelToUse = c.panel;
        q->useWorldSpaceInWebGL = c.worldInWebGL;
        if (c.picture) q->AssociatedImage = std::make_shared<Sprite>();
        rig.run({q});
        // Stops here if no panel was chosen, since the following lines dereference it.
        ASSERT_TRUE(rig.quiz->quizCanvas) << c.expected;
        EXPECT_EQ(rig.quiz->quizCanvas->name(), c.expected);
        EXPECT_TRUE(rig.quiz->quizCanvas->activeSelf()) << c.expected;
        // This text occurs in the image panel's name in both sets, so the picture is checked in
        // just those rows.
        if (std::string(c.expected).find("WithImage") != std::string::npos) {
            EXPECT_EQ(rig.quiz->quizCanvas->findChild("PlaceHolderImage")->getComponent<Image>()->sprite,
                      q->AssociatedImage);
        }
    }
}

TEST(Quiz, EmptyQuizEndsAtOnceWithEmptyReportAndZeroCounts) {
    QuizRig rig;
    // Values other than zero are put in first, so the zeros at the end prove that the empty quiz
    // wrote its counts.
    rig.reporter->quizMax = 5;
    rig.reporter->quizScore = 4;
    int completed = 0;
    rig.quiz->OnQuestionsComplete.add([&] { ++completed; });
    rig.run({});
    // No frame has run since the start: the complete event, the report and the counts all come
    // from the StartQuiz call.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(rig.quiz->QuizStarting);
    SceneObject& screen = rig.report().sceneObject();
    EXPECT_TRUE(screen.activeInHierarchy());
    EXPECT_EQ(rig.report().firstPageLength, 0);
    // The report page has three question rows, and with no questions each one is hidden, as are
    // both page buttons.
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(screen.findChild("QuizQuestions")->child(r)->activeSelf());
    EXPECT_FALSE(rig.report().pageUpButton->activeSelf());
    EXPECT_FALSE(rig.report().pageDownButton->activeSelf());
    EXPECT_EQ(rig.reporter->quizMax, 0);
    EXPECT_EQ(rig.reporter->quizScore, 0);
}

TEST(Quiz, CountsReachTheReporterAndASecondQuizReplacesThem) {
    QuizRig rig;
    rig.run({makeQuestion("1", {{"a", true}, {"b", false}}), makeQuestion("2", {{"a", true}, {"b", false}}),
             makeQuestion("3", {{"a", true}, {"b", false}})});
    // Answer 0 is right in each question, so picks 0, 1 and 0 give right, wrong, right: a maximum
    // of 3 and a score of 2.
    for (int pick : {0, 1, 0}) {
        rig.answer(pick).press();
        rig.submit().press();
        rig.world.step();
    }
    EXPECT_FALSE(rig.quiz->QuizStarting);
    EXPECT_EQ(rig.reporter->quizMax, 3);
    EXPECT_EQ(rig.reporter->quizScore, 2);
    EXPECT_TRUE(rig.logged("Quiz counts for the reporter: 3 questions, 2 right"));

    rig.report().sceneObject().setActive(false);
    rig.run({makeQuestion("4", {{"a", true}, {"b", false}})});
    rig.answer(0).press();
    rig.submit().press();
    rig.world.step();
    // The second quiz has one question, answered right. Counts added to the first would read 4 and
    // 3; replaced ones read 1 and 1.
    EXPECT_EQ(rig.reporter->quizMax, 1);
    EXPECT_EQ(rig.reporter->quizScore, 1);
}

// Question records are shared assets: a quiz that has run must hold each exactly once again, or the
// asset cache frees a record that is already gone when the world ends.
TEST(Quiz, ARunQuizLeavesEachQuestionHeldAsBefore) {
    QuizRig rig;
    std::vector<std::shared_ptr<Question>> qs = {makeQuestion("1", {{"a", true}, {"b", false}}),
                                                 makeQuestion("2", {{"a", true}, {"b", false}})};
    // Passing the list by value copies its pointers, so this function keeps one reference to each
    // question and the runner's list gets the other.
    rig.run(qs);
    for (int i = 0; i < 2; ++i) {
        rig.answer(0).press();
        rig.submit().press();
        rig.world.step();
    }
    ASSERT_FALSE(rig.quiz->QuizStarting);
    // The count is taken some frames after the end, when temporary references from the run have
    // had time to go.
    rig.world.steps(3);
    // Held here and by the runner's list.
    for (auto& q : qs)
        EXPECT_EQ(q.use_count(), 2);
}

TEST(Quiz, StartWhileRunningIsIgnoredBeforeAnythingIsShuffled) {
    QuizRig rig;
    std::vector<std::shared_ptr<Question>> qs;
    for (int i = 0; i < 4; ++i)
        qs.push_back(makeQuestion(std::to_string(i), {{"a", true}, {"b", false}, {"c", false}}));
    rig.run(qs, true);
    // Copies the list of pointers after the first shuffle, so a second shuffle would show up as a
    // different order.
    const auto order = rig.quiz->questions;
    const auto answers = vrs::test::answerTexts(*order[0]);
    // The questions' order, the first one's answers and the current index must all survive this
    // call. A guard placed after the shuffle would swap questions under the trainee while the old
    // one is on screen.
    rig.quiz->StartQuiz();
    EXPECT_EQ(rig.quiz->questions, order);
    EXPECT_EQ(vrs::test::answerTexts(*order[0]), answers);
    EXPECT_EQ(rig.quiz->currentQuestion, 0);
}

TEST(QuizShuffle, SingleQuestionKeepsItsAnswerOrder) {
    QuizRig rig;
    // Shuffling is switched on, but a quiz of one question leaves even its answers alone.
    rig.run({makeQuestion("Only", {{"a", true}, {"b", false}, {"c", false}, {"d", false}})}, true);
    EXPECT_EQ(vrs::test::answerTexts(*rig.quiz->questions[0]),
              (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(QuizShuffle, AllOrNoneOfTheAboveKeepsOrderOthersAreShuffled) {
    for (const char* fixed :
         {"all of the above", "All of the above", "None of the above", "none of the above"}) {
        QuizRig rig;
        auto keep = makeQuestion("Keep", {{"a", false}, {"b", false}, {fixed, true}});
        auto other = makeQuestion("Other", {{"a", false}, {"b", false}, {"c", true}});
        // The shuffle is called directly, without a quiz run, because the single-question rule
        // would otherwise keep the answers in order and hide the effect of the text.
        rig.quiz->RandomizeAnswerOrder(keep);
        rig.quiz->RandomizeAnswerOrder(other);
        EXPECT_EQ(vrs::test::answerTexts(*keep), (std::vector<std::string>{"a", "b", fixed}));
        // Every position swaps with another one, so three answers never come back in order.
        EXPECT_NE(vrs::test::answerTexts(*other), (std::vector<std::string>{"a", "b", "c"})) << fixed;
    }
    // Only the exact texts count: a differently written one is shuffled like any other.
    QuizRig rig;
    auto nearMiss = makeQuestion("Near", {{"x", false}, {"y", false}, {"None of the Above", true}});
    rig.quiz->RandomizeAnswerOrder(nearMiss);
    const auto texts = vrs::test::answerTexts(*nearMiss);
    EXPECT_NE(texts, (std::vector<std::string>{"x", "y", "None of the Above"}));
    // The sets are equal, so the shuffle moved the answers without losing or doubling one.
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()),
              (std::set<std::string>{"x", "y", "None of the Above"}));
}

TEST(QuizShuffle, SeededSourceGivesRepeatableOrdersOfTheSameQuestions) {
    // Each run needs new records, because shuffling reorders the answers inside the question
    // itself; reused ones would start from the order the last run left.
    auto build = [] {
        std::vector<std::shared_ptr<Question>> qs;
        for (int i = 0; i < 5; ++i)
            qs.push_back(makeQuestion(std::to_string(i), {{"a", true}, {"b", false}, {"c", false}}));
        return qs;
    };
    auto orderFor = [&](std::uint64_t seed) {
        QuizRig rig("WebGL", seed);
        rig.run(build(), true);
        std::vector<std::string> order;
        // Each entry joins the question's text with its first answer, for example "3:b", so it
        // reflects both the order of the questions and the shuffle of their answers.
        for (auto& q : rig.quiz->questions)
            order.push_back(q->questionText + ":" + q->answers[0].answerText);
        return order;
    };
    const auto first = orderFor(11);
    EXPECT_EQ(first, orderFor(11));
    std::set<std::string> names;
    // The first character is the question's number, so the set shows that all five questions are
    // still there.
    for (auto& o : first)
        names.insert(o.substr(0, 1));
    EXPECT_EQ(names, (std::set<std::string>{"0", "1", "2", "3", "4"}));
    bool differs = false;
    // One other seed could by chance give the same order, so up to five are tried and a single
    // difference is enough.
    for (std::uint64_t seed = 1; seed < 6 && !differs; ++seed)
        differs = orderFor(seed) != first;
    EXPECT_TRUE(differs);
}

TEST(QuizShuffle, LocalisedAnswerTextsAreShuffledAndJudgedByTheirNewTexts) {
    QuizRig rig;
    auto q = makeQuestion("Q", {{"a", false}, {"b", true}, {"c", false}});
    for (auto& a : q->answers)
        a.answerText = "L-" + a.answerText; // as the scene localisation does
    // Set after the question was made, so the shuffle keeps the order only if it looks at the text
    // as it is now, not as it was created.
    q->answers[2].answerText = "None of the above";
    // The second question is there to make the shuffle take place, as a quiz with one question is
    // left in order anyway.
    rig.run({q, makeQuestion("R", {{"x", true}})}, true);
    EXPECT_EQ(vrs::test::answerTexts(*q), (std::vector<std::string>{"L-a", "L-b", "None of the above"}));
}

TEST(Quiz, WorldPanelsArePlacedLevelBeforeTheHead) {
    QuizRig rig("Rift");
    SceneObject& canvas = rig.object("WorldCanvas");
    // The canvas is set before the quiz starts, since the panel is placed and moved under it when
    // the first question comes up.
    rig.quiz->worldCanvas = &canvas.addComponent<Canvas>();
    rig.uiScaler->child(0)->transform().setPosition({0.0f, 0.2f, 0.5f});
    // Tilted on all three axes: the placement must remove the pitch of 20 and the roll of 10 but
    // keep the turn of 30, so the panel stands level and still faces the same way.
    rig.uiScaler->child(0)->transform().setEulerAngles({20.0f, 30.0f, 10.0f});
    rig.run({makeQuestion("Q", {{"a", true}})});
    Transform& t = rig.quiz->quizCanvas->transform();
    EXPECT_EQ(t.parent(), &canvas.transform());
    EXPECT_NEAR(t.eulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(t.eulerAngles().y, 30.0f, 1e-3f);
    EXPECT_NEAR(t.eulerAngles().z, 0.0f, 1e-3f);
}

} // namespace
