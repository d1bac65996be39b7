/*
 * Checks how a menu phase asks its choices in turn, judges each submitted answer, raises the
 * choice's events and hands over to the next phase. The rig puts the menu between two other
 * phases, so its end shows as the driver's phase index going from 1 to 2. A test fills the phase
 * record and starts it through the driver, and then works on the menu's own copy of the choices.
 * Clicks change selection and results at once, while the move to the next choice is checked after
 * a world step.
 */
#include "scenario/assessment/InteractiveMenu.h"

#include "AssessmentRig.h"
#include "engine/ui/Selectable.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::makeQuestion;
using QT = Question::QuestionType;

namespace {

// The driver with a title, a menu phase and a title, and the menu on the driver's object.
struct MenuRig : vrs::test::AssessmentRig {
    DynamicScenarioBuilder* driver = nullptr;
    InteractiveMenu* menu = nullptr;
    SceneObject* ui = nullptr;

    MenuRig() {
        SceneObject& canvas = object("WebGLCanvas", nullptr, true);
        ui = &object("Menu", &canvas, true);
        SceneObject& title = object("Title", ui, true);
        title.addComponent<Text>();
        SceneObject& answers = object("Answers", ui, true);
        SceneObject& holder = object("DynamicScenerioBuilder");
        driver = &holder.addComponent<DynamicScenarioBuilder>();
        menu = &holder.addComponent<InteractiveMenu>();
        // Four buttons are the most a question can use in this rig; questions with fewer answers
        // leave the rest hidden.
        for (int i = 0; i < 4; ++i)
            menu->ansButtons.emplace_back(&button("Answer" + std::to_string(i), &answers, true));
        menu->submitButton = &button("Submit", ui, true);
        menu->UiElement = ui;
        menu->Title = title.getComponent<Text>();
        driver->phaseList.resize(3);
        driver->phaseList[1].phaseType = PhaseType::InteractiveMenu;
        // Hidden before the start, so a visible menu proves that the phase showed it.
        ui->setActive(false);
        world.step();
    }

    // The record is filled before the setup, since the runner takes a copy of the choices.
    // Handlers a test wants to see called must be added to menu->choices after this call.
    void start(std::vector<PlayerChoices> choices) {
        driver->phaseList[1].choices = std::move(choices);
        driver->SetupIntMenuPhase(1);
    }
    Button& answer(int i) const { return *menu->ansButtons[static_cast<std::size_t>(i)]; }
    // Raises the click event directly instead of pressing the button, which lets a table row
    // submit with nothing selected although submit is not interactable then.
    void submit() const { menu->submitButton->onClick.invoke(); }
};

PlayerChoices choice(std::shared_ptr<Question> q, bool runOnComplete = false) {
    PlayerChoices c;
    c.question = std::move(q);
    c.runOnComplete = runOnComplete;
    return c;
}

// Each right flag belongs to the answer of the same index, and clicks lists answer indexes in the
// order they are pressed; a repeated index presses the same answer again.
struct PassCase {
    const char* name;
    bool multiple;
    QT type;
    std::vector<bool> right;
    std::vector<int> clicks;
    bool passes;
};

class MenuPassRule : public ::testing::TestWithParam<PassCase> {};

// The rule asks only that no right answer is missing. With answers 0 and 2 right, selecting 0, 1
// and 2 passes although 1 is wrong, while selecting 0 alone fails.
TEST_P(MenuPassRule, PassesWhenEveryRightAnswerIsSelected) {
    const PassCase& c = GetParam();
    MenuRig rig;
    std::vector<vrs::test::AnswerDraft> drafts;
    for (std::size_t i = 0; i < c.right.size(); ++i)
        drafts.push_back({"a" + std::to_string(i), c.right[i]});
    rig.start({choice(makeQuestion("Choose", drafts, c.multiple, c.type))});
    for (int i : c.clicks)
        rig.answer(i).onClick.invoke();
    rig.submit();
    // The result is there straight after the submit, without a frame in between, and exactly one
    // is added per submit.
    ASSERT_EQ(rig.menu->results.size(), 1u);
    EXPECT_EQ(rig.menu->results[0], c.passes);
}

// SingleWrongFails shows that a single choice moves the selection: after clicks 1 and 0, only 0 is
// selected, so the right answer 1 is missing. In LastSelectionRemovedFails the second click on 0
// takes it back. With no right answer at all nothing can be missing, so the empty submit passes.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuPassRule,
    ::testing::Values(
        PassCase{"RightAndWrongSelectedPasses", true, QT::Concrete, {true, false, true}, {0, 1, 2}, true},
        PassCase{"MissingRightFails", true, QT::Concrete, {true, false, true}, {0}, false},
        PassCase{"SingleRightPasses", false, QT::Concrete, {false, true}, {0, 1}, true},
        PassCase{"SingleWrongFails", false, QT::Concrete, {false, true}, {1, 0}, false},
        PassCase{"SubjectiveNeedsAllMarkedRight", true, QT::Subjective, {true, true, false}, {0}, false},
        PassCase{"SubjectiveAllMarkedRightPasses", true, QT::Subjective, {true, true, false}, {1, 0}, true},
        PassCase{"LastSelectionRemovedFails", true, QT::Concrete, {true, false}, {0, 0}, false},
        PassCase{"NoRightAnswerPassesEmptySubmit", true, QT::Concrete, {false, false}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InteractiveMenu, RunOnCompleteRaisesCompleteThenOutcomeAndKeepsTheMenuHiddenUntilReEnabled) {
    MenuRig rig;
    rig.start({choice(makeQuestion("First", {{"yes", true}, {"no", false}}), true),
               choice(makeQuestion("Second", {{"yes", true}, {"no", false}}), true),
               choice(makeQuestion("Third", {{"yes", true}}))});
    std::vector<std::string> events;
    for (int i = 0; i < 2; ++i) {
        // Must be a reference into the menu's own list; handlers added to a copy would not be
        // called.
        auto& c = rig.menu->choices[static_cast<std::size_t>(i)];
        c.onComplete.add([&events, i] { events.push_back("complete" + std::to_string(i)); });
        c.onSuccess.add([&events, i] { events.push_back("success" + std::to_string(i)); });
        c.onFail.add([&events, i] { events.push_back("fail" + std::to_string(i)); });
    }
    EXPECT_TRUE(rig.ui->activeSelf());
    EXPECT_EQ(rig.menu->Title->text, "First");
    EXPECT_EQ(rig.driver->currentPhaseIndex, 1);

    rig.answer(0).onClick.invoke();
    rig.submit();
    rig.world.step();
    // Complete comes before success, so a handler for the outcome can rely on the complete
    // handlers having run.
    EXPECT_EQ(events, (std::vector<std::string>{"complete0", "success0"}));
    EXPECT_FALSE(rig.ui->activeSelf());
    EXPECT_EQ(rig.menu->Title->text, "Second"); // set up already, though hidden
    // Passing frames do not bring the menu back; it waits for reEnableUI, which gives the complete
    // handler's action time to play out.
    rig.world.steps(5);
    EXPECT_FALSE(rig.ui->activeSelf());
    rig.menu->reEnableUI();
    EXPECT_TRUE(rig.ui->activeSelf());

    // Answer 1 is wrong here. The choice still counts as complete, and the outcome after it is
    // fail instead of success.
    rig.answer(1).onClick.invoke();
    rig.submit();
    rig.world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"complete0", "success0", "complete1", "fail1"}));

    // Without runOnComplete the menu stays and nothing is raised; after the last choice it hides
    // and the driver moves on.
    rig.menu->reEnableUI();
    rig.answer(0).onClick.invoke();
    rig.submit();
    rig.world.step();
    EXPECT_EQ(events.size(), 4u);
    EXPECT_FALSE(rig.ui->activeSelf());
    EXPECT_FALSE(rig.menu->QuizStarting);
    // The third choice was the last, so the driver has gone on from the menu at index 1 to the
    // title at index 2.
    EXPECT_EQ(rig.driver->currentPhaseIndex, 2);
}

TEST(InteractiveMenu, AnsweredChoicesLeaveTheirQuestionsHeldAsBefore) {
    MenuRig rig;
    auto first = makeQuestion("First", {{"yes", true}});
    auto second = makeQuestion("Second", {{"yes", true}});
    rig.start({choice(first), choice(second)});
    for (int i = 0; i < 2; ++i) {
        rig.answer(0).onClick.invoke();
        rig.submit();
        rig.world.step();
    }
    ASSERT_FALSE(rig.menu->QuizStarting);
    // A few more frames pass before counting, so references that end shortly after the quiz are
    // not taken for lasting ones.
    rig.world.steps(3);
    // Held here, by the phase record and by the runner's copy of the choices.
    EXPECT_EQ(first.use_count(), 3);
    EXPECT_EQ(second.use_count(), 3);
}

TEST(InteractiveMenu, NoChoicesHidesTheMenuAndMovesOnAtOnce) {
    MenuRig rig;
    // No frame is run before the checks: with nothing to ask, the whole phase ends inside the
    // start call.
    rig.start({});
    EXPECT_FALSE(rig.ui->activeSelf());
    EXPECT_FALSE(rig.menu->QuizStarting);
    EXPECT_EQ(rig.driver->currentPhaseIndex, 2);
}

TEST(InteractiveMenu, SetQuestionShowsOneButtonPerAnswerWithHiddenIcons) {
    MenuRig rig;
    // The text holds a backslash and an n as two characters, as typed into an asset, and the menu
    // turns them into a real line break.
    rig.start({choice(makeQuestion("Two\\nlines", {{"a", true}, {"b", false}}))});
    EXPECT_EQ(rig.menu->Title->text, "Two\nlines");
    EXPECT_TRUE(rig.answer(1).sceneObject().activeSelf());
    EXPECT_FALSE(rig.answer(2).sceneObject().activeSelf());
    // An answer button's children have fixed places: 0 is the selection mark, 1 the text and 2 the
    // icon.
    EXPECT_EQ(rig.answer(0).sceneObject().child(1)->getComponent<Text>()->text, "a");
    EXPECT_FALSE(rig.answer(0).sceneObject().child(2)->getComponent<Image>()->enabled());
    // Submit is locked while nothing is selected, and the first selection unlocks it.
    EXPECT_FALSE(rig.menu->submitButton->interactable);
    rig.answer(1).onClick.invoke();
    EXPECT_TRUE(rig.menu->submitButton->interactable);
    EXPECT_EQ(rig.answer(1).sceneObject().child(0)->getComponent<Image>()->color, rig.menu->correctColor);
}

} // namespace
