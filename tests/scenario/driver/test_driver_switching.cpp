/*
 * Checks how the scenario driver moves between phases: which index and panel result, where the
 * panel is placed, and which runner gets the phase's data. Tests build a DriverScene from a JSON
 * list of phases, call the driver directly, then read its fields, the panels and the log. Stepping
 * to the next phase and jumping to a chosen one are two tables that share a row type and a runner
 * check. No scene is shared, so the tests can run in any order.
 */
#include "scenario/assessment/ChecklistPhase.h"
#include "scenario/assessment/InteractiveMenu.h"
#include "scenario/assessment/Quiz.h"
#include "scenario/observation/ObservationPhase.h"
#include "test_driver_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::DriverScene;
using vrs::test::json;
using vrs::test::ref;
using vrs::test::titlePhase;

namespace {

// A phase of the given kind with what its runner needs.
json phaseOfKind(const std::string& kind) {
    // All kinds get the same fields, so one builder serves both tables. The list sizes matter:
    // expectRunner counts two checklist items and one menu choice.
    json p = titlePhase(kind + " phase", json::array(), kind);
    p["observationItemParent"] = ref("Dummy");
    p["moveDuringObservationPhase"] = true;
    p["randomQuestions"] = false;
    p["quizQuestions"] = json::array({{{"asset", "q/question.json"}}});
    p["checklistItems"] = json::array({{{"itemHeading", "Hook"}}, {{"itemHeading", "Chain"}}});
    p["objectForChecklist"] = ref("Dummy");
    p["repeatUponFailure"] = true;
    p["walkAroundObject"] = true;
    p["choices"] = json::array({{{"question", {{"asset", "q/question.json"}}}}});
    p["frameTime"] = "0:02";
    return p;
}

// Names the runner that a row expects to have been started. None is an expectation too:
// expectRunner then checks that the quiz, menu and checklist are still idle.
enum class Runner { None, Observation, Quiz, Checklist, Menu };

// One row for either table. The index, panelTo and the visible panels are separate expectations
// because they do not move together: a checklist, for example, hides the current panel but leaves
// the index before its own phase.
struct DispatchCase {
    const char* kind;
    int expectCurrent;
    int expectPanelTo; // -1: unchanged
    // For example 9 is 8 + 1, so panels 0 and 3 are on show, and 0 means that no panel is.
    int expectShown;   // bit i: panel i is on show afterwards
    Runner runner;
    const char* expectLog; // "" for none
};

// Compares the runner with the phase as the driver loaded it, so phase must be the index of the
// phase under test and not the driver's current index, which some kinds leave one lower.
void expectRunner(DriverScene& s, Runner runner, int phase) {
    const ModulePhase& p = s.dsb->phaseList[phase];
    switch (runner) {
    case Runner::Observation:
        EXPECT_EQ(s.dsb->observationScript->observationItemParent.get(), p.observationItemParent.get());
        EXPECT_TRUE(s.dsb->observationScript->allowObservationMovement);
        break;
    case Runner::Quiz:
        EXPECT_EQ(s.dsb->quizScript->questions, p.quizQuestions);
        EXPECT_EQ(s.dsb->quizScript->currentQuestion, 1); // its question loop ran
        break;
    case Runner::Checklist:
        EXPECT_EQ(s.dsb->checklistScript->checklistItems.size(), 2u);
        EXPECT_EQ(s.dsb->checklistScript->objectInScene.get(), p.objectForChecklist.get());
        EXPECT_TRUE(s.dsb->checklistScript->repeatPhaseUponFailure);
        EXPECT_TRUE(s.dsb->checklistScript->walkAroundObject);
        EXPECT_EQ(s.dsb->checklistScript->itemsThatAreUnsafe.size(), 2u); // started
        break;
    case Runner::Menu:
        EXPECT_EQ(s.dsb->intMenu->choices.size(), 1u);
        EXPECT_TRUE(s.dsb->intMenu->QuizStarting);
        break;
    // Covers the quiz, the menu and the checklist, whose fields change once they start.
    case Runner::None:
        EXPECT_EQ(s.dsb->quizScript->currentQuestion, 0);
        EXPECT_FALSE(s.dsb->intMenu->QuizStarting);
        EXPECT_TRUE(s.dsb->checklistScript->itemsThatAreUnsafe.empty());
        break;
    }
}

class StartNextDispatch : public ::testing::TestWithParam<DispatchCase> {};

// Phase 0 is current; phase 1 is of the kind under test; phase 2 follows.
TEST_P(StartNextDispatch, StartsThePhaseAfterTheCurrentOneByItsKind) {
    const DispatchCase& c = GetParam();
    DriverScene s("Rift", json::array({titlePhase("First"), phaseOfKind(c.kind), titlePhase("Third")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // No phase has index 7, so finding 7 afterwards proves that the driver did not write the
    // field; rows with -1 expect just that.
    s.dsb->panelTo = 7;
    s.log.clear();
    s.dsb->StartNextPhase();
    EXPECT_EQ(s.count("Start next Phase 0"), 1);
    EXPECT_EQ(s.dsb->currentPhaseIndex, c.expectCurrent);
    EXPECT_EQ(s.dsb->panelTo, c.expectPanelTo < 0 ? 7 : c.expectPanelTo);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.shown(i), ((c.expectShown >> i) & 1) != 0) << "panel " << i;
    // The two lines go together: kinds that log "The next phase is" also log the kind they leave,
    // and rows with an empty text must log neither.
    if (*c.expectLog) {
        EXPECT_EQ(s.count("This phase was Title"), 1);
        EXPECT_EQ(s.count(c.expectLog), 1);
    } else {
        EXPECT_EQ(s.count("This phase was Title"), 0);
    }
    expectRunner(s, c.runner, 1);
}

// Title has mask 2: panel 0 is hidden and panel 1 shown. Checklist, Playback and FreezeFrame have
// mask 0 and index 0, as the old panel goes but the index has not moved yet. Inspection and
// QualitySelection have mask 1, as nothing happened. InteractiveMenu moves the index but leaves
// panelTo alone.
INSTANTIATE_TEST_SUITE_P(
    Table, StartNextDispatch,
    ::testing::Values(DispatchCase{"Title", 1, 1, 2, Runner::None, "The next phase is Title"},
                      DispatchCase{"TitleWithImage", 1, 1, 2, Runner::None, "The next phase is Title"},
                      DispatchCase{"Observation", 1, 1, 0, Runner::Observation,
                                   "The next phase is Observation"},
                      DispatchCase{"Quiz", 1, 1, 0, Runner::Quiz, "The next phase is Quiz"},
                      DispatchCase{"Final", 1, -1, 2, Runner::None, ""},
                      DispatchCase{"Checklist", 0, -1, 0, Runner::Checklist, ""},
                      DispatchCase{"Playback", 0, -1, 0, Runner::None, ""},
                      DispatchCase{"FreezeFrame", 0, -1, 0, Runner::None, ""},
                      DispatchCase{"InteractiveMenu", 1, -1, 0, Runner::Menu, ""},
                      DispatchCase{"Branching", 1, 1, 2, Runner::None, "The next phase is Branching"},
                      DispatchCase{"Inspection", 0, -1, 1, Runner::None, ""},
                      DispatchCase{"QualitySelection", 0, -1, 1, Runner::None, ""}));

// Complements the unchanged rows of the table: stepping onto these kinds reaches the default
// branch, which says so in the log.
TEST(DriverSwitching, InspectionAndQualityPhasesAreNotStartedByNext) {
    for (const char* kind : {"Inspection", "QualitySelection"}) {
        DriverScene s("Quest", json::array({titlePhase("First"), phaseOfKind(kind)}));
        ASSERT_NE(s.dsb, nullptr) << s.error;
        s.dsb->StartNextPhase();
        EXPECT_EQ(s.count("Default Case called!"), 1) << kind;
    }
}

class ChangeToDispatch : public ::testing::TestWithParam<DispatchCase> {};

// Phase 0 is current; the jump goes to phase 3 (kind under test) over two title phases.
TEST_P(ChangeToDispatch, JumpsByKindAndHidesThePanelBeforeTheTarget) {
    const DispatchCase& c = GetParam();
    DriverScene s("Rift", json::array({titlePhase("First"), titlePhase("Second"), titlePhase("Third"),
                                       phaseOfKind(c.kind), titlePhase("Fifth")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // Panel 2 is switched on by hand. Otherwise it would be hidden from the start, and the test
    // could not tell whether the jump hides the panel before its target.
    s.panel(2)->setActive(true);
    s.dsb->panelTo = 7;
    s.log.clear();
    s.dsb->ChangePhaseTo(3);
    EXPECT_EQ(s.dsb->currentPhaseIndex, c.expectCurrent);
    EXPECT_EQ(s.dsb->panelTo, c.expectPanelTo < 0 ? 7 : c.expectPanelTo);
    // Phase c's panel stays up unless the row hides the current panel itself.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.shown(i), ((c.expectShown >> i) & 1) != 0) << "panel " << i;
    // An empty text means no check here, whereas the table for stepping also demands that the
    // lines are absent.
    if (*c.expectLog) {
        EXPECT_EQ(s.count(c.expectLog), 1);
    }
    expectRunner(s, c.runner, 3);
}

// A title jump gives 9: panel 3 is shown, panel 2 hidden, and panel 0 stays up because the jump
// does not hide the current one. Checklist, Playback and FreezeFrame stop at index 2, one before
// the target, with mask 4, so only panel 2 is up. Inspection and QualitySelection give 5, panels 0
// and 2 as they were before the call.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeToDispatch,
    ::testing::Values(DispatchCase{"Title", 3, 3, 9, Runner::None, "The next phase is Title"},
                      DispatchCase{"Observation", 3, 3, 1, Runner::Observation,
                                   "The next phase is Observation"},
                      DispatchCase{"Quiz", 3, 3, 1, Runner::Quiz, "The next phase is Quiz"},
                      DispatchCase{"Final", 3, -1, 9, Runner::None, ""},
                      DispatchCase{"Checklist", 2, -1, 4, Runner::Checklist, ""},
                      DispatchCase{"Playback", 2, -1, 4, Runner::None, ""},
                      DispatchCase{"FreezeFrame", 2, -1, 4, Runner::None, ""},
                      DispatchCase{"InteractiveMenu", 3, -1, 1, Runner::Menu, ""},
                      DispatchCase{"Branching", 3, 3, 9, Runner::None, "The next phase is Branching"},
                      DispatchCase{"Inspection", 0, -1, 5, Runner::None, "Default Case called!"},
                      DispatchCase{"QualitySelection", 0, -1, 5, Runner::None, "Default Case called!"}));

TEST(DriverSwitching, ChangePhaseToOutsideTheListIsAnErrorAndChangesNothing) {
    DriverScene s("Rift", json::array({titlePhase("First"), titlePhase("Second")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // 2 is the first index past a list of two, 9 is far outside and -1 lies below it. The log is
    // not cleared in between, so the error count grows from 1 to 3.
    for (int bad : {2, 9, -1}) {
        s.dsb->ChangePhaseTo(bad);
        EXPECT_EQ(s.dsb->currentPhaseIndex, 0);
        EXPECT_TRUE(s.shown(0));
        EXPECT_EQ(s.log.count(LogKind::Error), static_cast<std::size_t>(bad == 2 ? 1 : bad == 9 ? 2 : 3));
    }
}

TEST(DriverSwitching, LastPhaseShowsItselfAgainAndNeverLeaves) {
    DriverScene s("Rift", json::array({titlePhase("First"), titlePhase("Last")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->StartNextPhase();
    ASSERT_EQ(s.dsb->currentPhaseIndex, 1);
    for (int i = 0; i < 3; ++i) {
        // Moved away, then placed again in front of the trainee.
        s.panel(1)->transform().setPosition({5.0f, 0.0f, 5.0f});
        s.dsb->StartNextPhase();
        EXPECT_EQ(s.dsb->currentPhaseIndex, 1);
        EXPECT_TRUE(s.shown(1));
        EXPECT_FALSE(s.shown(0));
        // 1.6 is the head's height, so the panel that was moved to the floor has been placed again
        // and not merely left on.
        EXPECT_NEAR(s.panel(1)->transform().position().y, 1.6f, 1e-4f);
        EXPECT_EQ(s.panel(1)->parent(), s.obj("WorldCanvas"));
    }
    // The first step left phase 0, so only the three repeats log phase 1 here. The change to phase
    // 1 is logged four times, once for that first step and once per repeat.
    EXPECT_EQ(s.count("Start next Phase 1"), 3);
    EXPECT_EQ(s.count("Changing phase to 1"), 4);
}

// One placement: where the hidden panel starts, and where it must stand and hang once it is shown.
struct PlacementCase {
    const char* platform;
    glm::vec3 uiPosition; // where the scenario UI (and so the hidden panel) stands
    bool dontMovePanel;
    glm::vec3 expectPosition;
    const char* expectParent;
    // How many "distance: " messages are expected, which tells how often the distance to the head
    // was checked.
    int distanceLogs;
};

class PanelPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The head stands at (0, 1.6, 0) looking along +z.
TEST_P(PanelPlacement, ShownPanelsComeToEyeHeightAndNearOnesArePushed) {
    const PlacementCase& c = GetParam();
    json second = titlePhase("Second");
    second["dontMovePanel"] = c.dontMovePanel;
    // Moves the scenario UI in the JSON before the scene is built, so the hidden panel starts from
    // the row's position.
    DriverScene s(c.platform, json::array({titlePhase("First"), second}), [&](json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "ScenarioUI")
                o["transform"] = {{"position", {c.uiPosition.x, c.uiPosition.y, c.uiPosition.z}}};
    });
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.log.clear();
    // Taken before the change, as the browser row compares against it instead of its own
    // expectPosition.
    const glm::vec3 before = s.panel(1)->transform().position();
    s.dsb->ChangePhase(1);
    SceneObject* p = s.panel(1);
    EXPECT_TRUE(p->activeSelf());
    // The browser build's panels stay where the screen-space layout puts them.
    const glm::vec3 expected = std::string(c.platform) == "WebGL" ? before : c.expectPosition;
    EXPECT_NEAR(glm::distance(p->transform().position(), expected), 0.0f, 1e-4f)
        << p->transform().position().x << " " << p->transform().position().y << " "
        << p->transform().position().z;
    EXPECT_EQ(p->parent(), s.obj(c.expectParent));
    int distances = 0;
    // rfind with position 0 can only match at the start, so this adds one for each message with
    // that prefix.
    for (auto& e : s.log.entries())
        distances += e.message.rfind("distance: ", 0) == 0;
    EXPECT_EQ(distances, c.distanceLogs);
    EXPECT_EQ(s.count("Where making the panel look!"),
              c.dontMovePanel || std::string(c.platform) == "WebGL" ? 0 : 1);
    // The panel just hidden goes back to its holder.
    const std::string platform = c.platform;
    // Where a hidden panel belongs differs by platform: the screen canvas in the browser, a holder
    // of its own on the phone viewer, the scenario UI elsewhere.
    const char* holder = platform == "WebGL"       ? "ScreenCanvas"
                         : platform == "Cardboard" ? "ScenarioUI/Holder0/PanelHolder"
                                                   : "ScenarioUI";
    EXPECT_EQ(s.panel(0)->parent(), s.obj(holder));
}

// Shown panels rise to 1.6, and near ones go one unit further out: 1.2 becomes 2.2, while 1.5 is
// far enough and stays. On Cardboard the second check pushes again, so 0.2 becomes 1.2 and then
// 2.2. With dontMovePanel only that extra check remains there, taking 0.5 to 1.5, and on Rift
// nothing moves at all.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelPlacement,
    ::testing::Values(
        PlacementCase{"Rift", {0, 0, 1.2f}, false, {0, 1.6f, 2.2f}, "WorldCanvas", 1},
        PlacementCase{"Rift", {0, 0, 1.5f}, false, {0, 1.6f, 1.5f}, "WorldCanvas", 1},
        PlacementCase{"Quest", {0, 0, 0.2f}, false, {0, 1.6f, 1.2f}, "WorldCanvas", 1},
        PlacementCase{"Rift", {0, 0, 0.2f}, true, {0, 0, 0.2f}, "ScenarioUI", 0},
        // On the phone viewer the distance check is made once more, whatever dontMovePanel says.
        PlacementCase{"Cardboard", {0, 0, 0.2f}, false, {0, 1.6f, 2.2f}, "WorldCanvas", 2},
        PlacementCase{
            "Cardboard", {0, 1.6f, 0.5f}, true, {0, 1.6f, 1.5f}, "ScenarioUI/Holder0/PanelHolder", 1},
        PlacementCase{"iOS", {0, 0, 0.2f}, false, {0, 1.6f, 1.2f}, "WorldCanvas", 1},
        PlacementCase{"WebGL", {0, 0, 0.2f}, false, {0, 0, 0}, "ScreenCanvas", 0}));

// The UI is turned about all three axes. Only the 40 degrees about the vertical may remain, so
// that a shown panel stands upright; pitch and roll become 0.
TEST(DriverSwitching, PlacementKeepsOnlyTheYaw) {
    DriverScene s("Rift", json::array({titlePhase("First"), titlePhase("Second")}), [](json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "ScenarioUI")
                o["transform"] = {{"position", {0, 0, 3}}, {"rotation", {25, 40, 15}}};
    });
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->ChangePhase(1);
    const glm::vec3 e = s.panel(1)->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 40.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

// The current phase is a title that carries quiz questions. The hand-off must use those questions
// whatever the phase's kind, hide its panel and leave the index at 0.
TEST(DriverSwitching, RunnerHandOffsForSceneEventsUseTheCurrentPhase) {
    json quiz = phaseOfKind("Title");
    quiz["randomQuestions"] = false;
    DriverScene s("WebGL", json::array({quiz, titlePhase("Second")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // Cleared so that the "False" lines counted at the end come from the hand-off alone.
    s.log.clear();
    s.dsb->SetUpQuizPhase();
    EXPECT_EQ(s.dsb->currentPhaseIndex, 0);
    EXPECT_FALSE(s.shown(0));
    EXPECT_TRUE(s.dsb->quizScript->isWebGL);
    EXPECT_EQ(s.dsb->quizScript->questions.size(), 1u);
    EXPECT_EQ(s.count("False"), 2);
}

// The current phase is 0 while panelTo is set to 1, so the two calls tell apart which of them
// chooses the event: only after1 may be logged.
TEST(DriverSwitching, RunPanelEventRaisesThePhaseAtPanelTo) {
    json first = titlePhase("First");
    first["runAfterPhase"] = json::array({vrs::test::call("DebugFunction", "after0")});
    json second = titlePhase("Second");
    second["runAfterPhase"] = json::array({vrs::test::call("DebugFunction", "after1")});
    DriverScene s("Rift", json::array({first, second}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->SetPanelTo(1);
    s.dsb->RunPanelEvent();
    EXPECT_EQ(s.count("Debug called from after1"), 1);
    EXPECT_EQ(s.count("Debug called from after0"), 0);
    // 5 is past the list of two phases; the call must log one error and raise no event.
    s.dsb->SetPanelTo(5);
    s.dsb->RunPanelEvent();
    EXPECT_EQ(s.log.count(LogKind::Error), 1u);
}

} // namespace
