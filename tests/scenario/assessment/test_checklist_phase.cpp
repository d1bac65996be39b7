/*
 * Runs a checklist phase from the random choice of damaged parts to the move to the next phase.
 * ChecklistRig builds equipment with an intact and a damaged version of every part, loads the
 * panel templates and places the checklist as the middle of three phases. Tests start the phase,
 * press the verdict and check buttons as a trainee would, and step the world through the timed
 * display of the answers. They then read the driver's phase index, the marker colours and the
 * equipment's state.
 */
#include "scenario/assessment/ChecklistPhase.h"

#include "../../app/AppTestUtil.h"
#include "AssessmentRig.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Selectable.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <set>

using namespace engine;

namespace {

// The child order is what the helpers below depend on. In Checklist, child 0 is the check button
// and the lines go under child 1, child 0, child 3. In Line, child 3 is the safe and child 4 the
// unsafe verdict, each with its button at 0 and its marker at 1. The markers start inactive, so a
// visible one shows that a verdict was given.
constexpr const char* kTemplates = R"({
  "objects": [],
  "prefabs": {
    "Checklist": {"name": "Checklist", "rect": true, "children": [
      {"name": "Check", "rect": true, "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Body", "rect": true, "children": [{"name": "View", "rect": true, "children": [
        {"name": "A", "rect": true}, {"name": "B", "rect": true}, {"name": "C", "rect": true},
        {"name": "Lines", "rect": true}]}]}]},
    "Line": {"name": "Line", "rect": true, "children": [
      {"name": "Background", "rect": true, "components": [{"type": "Image"}]},
      {"name": "Heading", "rect": true, "components": [{"type": "Text"}]},
      {"name": "Damage", "rect": true, "components": [{"type": "Text"}]},
      {"name": "Safe", "rect": true, "children": [
        {"name": "Button", "rect": true, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Marker", "rect": true, "active": false, "components": [{"type": "Image"}]}]},
      {"name": "Unsafe", "rect": true, "children": [
        {"name": "Button", "rect": true, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Marker", "rect": true, "active": false, "components": [{"type": "Image"}]}]}]},
    "Rotate": {"name": "Rotate", "rect": true, "children": [
      {"name": "Turn", "rect": true, "components": [{"type": "Image"}, {"type": "Button"}]}]}
  }
})";

// The driver with a title, a checklist and a title; the equipment has one part per line.
struct ChecklistRig : vrs::test::AssessmentRig {
    vrs::test::FreshDir dir;
    DynamicScenarioBuilder* driver = nullptr;
    ChecklistPhase* checklist = nullptr;
    SceneObject* equipment = nullptr;
    SceneObject* canvas = nullptr;

    // The one count sets both the number of parts and the number of checklist items, which keeps
    // line i and part i in step.
    explicit ChecklistRig(int lines = 3, std::uint64_t seed = 7) : AssessmentRig("WebGL", seed) {
        vrs::test::writeText(dir / "templates.scene.json", kTemplates);
        std::string err;
        auto file = parseSceneFile(std::make_shared<FolderSource>(dir.path()), "templates.scene.json", err);
        EXPECT_TRUE(file) << err;
        canvas = &object("WebGLCanvas", nullptr, true);
        equipment = &object("Equipment");
        SceneObject& parts = object("Parts", equipment);
        for (int i = 0; i < lines; ++i) {
            // The intact version is child 0 and the damaged one child 1. The phase is expected to
            // show exactly one of the two.
            SceneObject& part = object("Part" + std::to_string(i), &parts);
            object("Intact", &part);
            object("Damaged", &part);
        }
        // Hidden first, so that a test can see the phase switch the equipment on.
        equipment->setActive(false);
        SceneObject& holder = object("DynamicScenerioBuilder");
        driver = &holder.addComponent<DynamicScenarioBuilder>();
        checklist = &holder.addComponent<ChecklistPhase>();
        checklist->WebGLCanvas = canvas;
        checklist->SSChecklistPrefab = std::make_shared<Prefab>(Prefab{file, "Checklist"});
        checklist->SSLineItemPrefab = std::make_shared<Prefab>(Prefab{file, "Line"});
        checklist->rotationButtonPrefab = std::make_shared<Prefab>(Prefab{file, "Rotate"});
        // Phases 0 and 2 stay at their defaults. They give the driver a place to start from and a
        // place to land on after the checklist at index 1.
        driver->phaseList.resize(3);
        ModulePhase& phase = driver->phaseList[1];
        phase.phaseType = PhaseType::Checklist;
        phase.objectForChecklist = equipment;
        for (int i = 0; i < lines; ++i)
            phase.checklistItems.push_back({"Rung " + std::to_string(i), "cracks"});
        world.step();
    }

    // Sets the driver back to phase 0 and asks for the next one, which is the checklist. The tests
    // expect the index to go on reading 0 while the checklist runs and to become 2 once it is
    // done.
    void startPhase(bool repeat) {
        driver->phaseList[1].repeatUponFailure = repeat;
        driver->currentPhaseIndex = 0;
        driver->StartNextPhase();
    }
    SceneObject* line(int i) const {
        return checklist->currentChecklist->child(1)->child(0)->child(3)->child(i);
    }
    // The marker next to the pressed button should appear and the one of the opposite verdict
    // should disappear.
    void verdict(int i, bool safe) const {
        line(i)->child(safe ? 3 : 4)->child(0)->getComponent<Button>()->press();
    }
    void answerAll(bool right) const {
        for (int i = 0; i < static_cast<int>(checklist->checklistItems.size()); ++i) {
            // Despite its name the list holds true for an intact part, as the start test confirms.
            // A right answer therefore passes the value on as the safe verdict, and a wrong one
            // inverts it on every line.
            const bool intact = checklist->itemsThatAreUnsafe[static_cast<std::size_t>(i)];
            verdict(i, right ? intact : !intact);
        }
    }
    void check() const { checklist->currentChecklist->child(0)->getComponent<Button>()->press(); }
    // The colour can be read whether or not the marker is visible. verdictChild is 3 for safe and
    // 4 for unsafe.
    Color marker(int i, int verdictChild) const {
        return line(i)->child(verdictChild)->child(1)->getComponent<Image>()->color;
    }
};

// The sets must be equal, so each of the three pairs has to turn up at least once in the 200 seeds
// and (0, 0) never. For (1, 1) only the second part is damaged.
TEST(ChecklistPhase, TwoLinesDamageBothPartsUnlessBothDrawsGiveTheSecond) {
    std::set<std::pair<int, int>> seen;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        ChecklistRig rig(2, seed);
        // The phase is not started here, so the items have to be copied over by hand before
        // GenerateIndexes() can draw among them.
        rig.checklist->checklistItems = rig.driver->phaseList[1].checklistItems;
        rig.checklist->GenerateIndexes();
        seen.insert({rig.checklist->unsafeIndex1, rig.checklist->unsafeIndex2});
    }
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}}));
}

TEST(ChecklistPhase, DrawsAreDistinctExceptBothOnTheLastLine) {
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        ChecklistRig rig(5, seed);
        rig.checklist->checklistItems = rig.driver->phaseList[1].checklistItems;
        rig.checklist->GenerateIndexes();
        const int a = rig.checklist->unsafeIndex1, b = rig.checklist->unsafeIndex2;
        ASSERT_GE(a, 0);
        ASSERT_LT(b, 5);
        // With five lines the last index is 4, the one place where both draws may coincide.
        if (a == b) {
            EXPECT_EQ(a, 4) << "seed " << seed;
        }
    }
}

TEST(ChecklistPhase, StartShowsTheDrawnDamageAndBuildsOneLinePerPart) {
    ChecklistRig rig(4);
    // The index reads 99 before the first start. That could not belong to any of the four lines,
    // so the final check proves that starting the phase made a draw.
    EXPECT_EQ(rig.checklist->unsafeIndex1, 99);
    rig.startPhase(false);
    EXPECT_EQ(rig.driver->currentPhaseIndex, 0);
    EXPECT_TRUE(rig.equipment->activeSelf());
    ASSERT_TRUE(rig.checklist->currentChecklist);
    EXPECT_TRUE(rig.checklist->currentRotationButtons);
    SceneObject* parts = rig.equipment->child(0);
    int damaged = 0;
    for (int i = 0; i < 4; ++i) {
        const bool broken = i == rig.checklist->unsafeIndex1 || i == rig.checklist->unsafeIndex2;
        damaged += broken;
        EXPECT_EQ(parts->child(i)->child(0)->activeSelf(), !broken);
        EXPECT_EQ(parts->child(i)->child(1)->activeSelf(), broken);
        EXPECT_EQ(rig.checklist->itemsThatAreUnsafe[static_cast<std::size_t>(i)], !broken);
        EXPECT_EQ(rig.line(i)->child(1)->getComponent<Text>()->text, "Rung " + std::to_string(i));
        EXPECT_EQ(rig.line(i)->child(0)->getComponent<Image>()->color,
                  i % 2 ? rig.checklist->checklistColor1 : rig.checklist->checklistColor2);
    }
    // When both draws fall on the last line there is one damaged part instead of two.
    EXPECT_EQ(damaged, rig.checklist->unsafeIndex1 == rig.checklist->unsafeIndex2 ? 1 : 2);
    EXPECT_NE(rig.checklist->unsafeIndex1, 99);
}

TEST(ChecklistPhase, CheckBeforeEveryVerdictChangesNothing) {
    ChecklistRig rig;
    rig.startPhase(false);
    rig.verdict(0, true);
    rig.verdict(2, false);
    const Color before = rig.marker(0, 3);
    rig.check();
    EXPECT_TRUE(rig.logged("The choice at index 1 has not been made. Aborting."));
    // Six seconds is longer than the answers are shown in the other tests, so a display started by
    // mistake would have ended and moved the driver on by now.
    rig.world.stepSeconds(6.0);
    EXPECT_EQ(rig.marker(0, 3), before);
    EXPECT_EQ(rig.driver->currentPhaseIndex, 0);
    EXPECT_TRUE(rig.checklist->currentChecklist);
}

TEST(ChecklistPhase, TheLastVerdictCountsAndMovesTheMarker) {
    ChecklistRig rig;
    rig.startPhase(false);
    rig.verdict(1, true);
    EXPECT_TRUE(rig.line(1)->child(3)->child(1)->activeSelf());
    EXPECT_FALSE(rig.line(1)->child(4)->child(1)->activeSelf());
    rig.verdict(1, false);
    EXPECT_FALSE(rig.line(1)->child(3)->child(1)->activeSelf());
    EXPECT_TRUE(rig.line(1)->child(4)->child(1)->activeSelf());
    // False stands for the unsafe verdict, in line with itemsThatAreUnsafe being true for intact
    // parts.
    EXPECT_FALSE(rig.checklist->itemsChosenByTrainee[1]);
}

// Repeating is switched on to show that it has no effect when all verdicts are right. Both markers
// of a line take the result colour, not just the chosen one.
TEST(ChecklistPhase, RightVerdictsTurnGreenAndAdvancePastTheChecklist) {
    ChecklistRig rig;
    rig.startPhase(true);
    rig.answerAll(true);
    rig.check();
    EXPECT_EQ(rig.marker(0, 3), Color(0, 1, 0, 1));
    EXPECT_EQ(rig.marker(0, 4), Color(0, 1, 0, 1));
    // The two steps bracket the display time: after 4.4 seconds the driver must not have moved,
    // and after 4.6 it must have.
    rig.world.stepSeconds(4.4);
    EXPECT_EQ(rig.driver->currentPhaseIndex, 0);
    rig.world.stepSeconds(0.2);
    EXPECT_FALSE(rig.checklist->phaseFailed);
    EXPECT_EQ(rig.driver->currentPhaseIndex, 2);
    // The panel and the equipment are checked one frame later, which gives the clean-up time to
    // take effect.
    rig.world.step();
    EXPECT_FALSE(rig.checklist->currentChecklist);
    EXPECT_FALSE(rig.equipment->activeSelf());
}

TEST(ChecklistPhase, AWrongVerdictRepeatsThePhaseWithAFreshDraw) {
    ChecklistRig rig(6, 3);
    rig.startPhase(true);
    std::set<std::pair<int, int>> draws{{rig.checklist->unsafeIndex1, rig.checklist->unsafeIndex2}};
    for (int round = 0; round < 4; ++round) {
        // Kept purely to compare addresses with the next panel. It must not be dereferenced once
        // the round is over, because the old panel may be gone.
        SceneObject* panel = rig.checklist->currentChecklist.get();
        rig.answerAll(false);
        rig.check();
        EXPECT_EQ(rig.marker(0, 3), Color(1, 0, 0, 1));
        rig.world.stepSeconds(4.6);
        EXPECT_TRUE(rig.checklist->phaseFailed);
        EXPECT_EQ(rig.driver->currentPhaseIndex, 0);
        ASSERT_TRUE(rig.checklist->currentChecklist);
        EXPECT_NE(rig.checklist->currentChecklist.get(), panel);
        EXPECT_TRUE(rig.equipment->activeSelf());
        draws.insert({rig.checklist->unsafeIndex1, rig.checklist->unsafeIndex2});
        rig.world.step();
    }
    // Five draws are collected, one at the start and one per round. Single draws may repeat, so
    // the test asks for more than one distinct pair and not for five.
    EXPECT_GT(draws.size(), 1u);
}

// The failure is still recorded in phaseFailed, but without repeating the driver goes to index 2
// just as it does after right verdicts.
TEST(ChecklistPhase, WithoutRepeatAWrongVerdictStillMovesOn) {
    ChecklistRig rig;
    rig.startPhase(false);
    rig.answerAll(false);
    rig.check();
    rig.world.stepSeconds(4.6);
    EXPECT_TRUE(rig.checklist->phaseFailed);
    EXPECT_EQ(rig.driver->currentPhaseIndex, 2);
}

TEST(ChecklistPhase, ASecondCheckWhileTheAnswersAreShownIsIgnored) {
    ChecklistRig rig;
    rig.startPhase(false);
    // Resizing can move the phases in memory, so no reference to an element of phaseList may be
    // kept across this line.
    rig.driver->phaseList.resize(5); // room to see a skipped phase
    rig.answerAll(true);
    rig.check();
    rig.world.stepSeconds(1.0);
    // Pressed one second into the display. If this started a second one, it would end after less
    // than 6 seconds and carry the driver past index 2 within the time stepped below.
    rig.check();
    rig.world.stepSeconds(6.0);
    EXPECT_EQ(rig.driver->currentPhaseIndex, 2);
}

TEST(ChecklistPhase, TurnsGoMinusNinetyAndRequestsDuringATurnAreIgnored) {
    ChecklistRig rig;
    rig.startPhase(false);
    Transform& t = rig.equipment->transform();
    const glm::quat start = t.rotation();
    Button* turn = rig.checklist->currentRotationButtons->child(0)->getComponent<Button>();
    turn->press();
    rig.world.stepSeconds(0.5);
    EXPECT_TRUE(rig.checklist->currentlyRotating);
    // If this press counted, the angle after the turn would not be 270, which is -90 degrees taken
    // into the range from 0 to 360.
    turn->press(); // ignored
    rig.world.stepSeconds(0.6);
    EXPECT_FALSE(rig.checklist->currentlyRotating);
    EXPECT_NEAR(t.eulerAngles().y, 270.0f, 0.01f);
    for (int i = 0; i < 3; ++i) {
        turn->press();
        rig.world.stepSeconds(1.1);
    }
    // Together with the first turn, three more add up to -360 degrees, which is the starting pose.
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation, so the dot product may be close to -1.
    EXPECT_GT(std::abs(glm::dot(t.rotation(), start)), 0.99999f);
}

} // namespace
