/*
 * Runs the observation phase from start to completion and checks the state it leaves in records,
 * colliders, timer, step label and warp lock. Starting shuffles the items and arms them; a
 * selection then marks a record, pauses the timer and shows the find, and the end of that display
 * resumes the timer or completes the phase. Items not found go through a chain of prompts once
 * time is up. Time is simulated with seconds() and steps(), so checks sit just before and just
 * after each deadline. Fields the runner reads on starting, such as observationTime and
 * doHoverAction, are set before StartObservationPhase.
 */
#include "ObservationRig.h"
#include "engine/render/Texture2D.h"
#include "media/localisation/DSBLocalizer.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/ui/ScenarioMenuController.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

std::shared_ptr<Sprite> sprite() {
    return std::make_shared<Sprite>();
}

TEST(ObservationPhase, StartTakesEveryItemInAShuffledOrderInItsHazardArrangement) {
    std::set<std::vector<std::string>> orders;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        vrs::test::ObservationRig rig(5, "Quest", seed);
        // The requested three does not limit the phase: starting sets the number back to all five
        // items in the scene.
        rig.runner->SetNumberOfItems(3);
        rig.runner->StartObservationPhase();
        EXPECT_EQ(rig.runner->numberOfItems, 5);
        std::vector<std::string> order = rig.order();
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // Sorting removes the shuffle, so this fails if an item is lost or appears twice, whatever
        // order the seed gave.
        EXPECT_EQ(sorted, (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4"})) << "not a permutation";
        // The parent's children take the same order as the records.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(&rig.items->child(k)->getComponent<ObservationItemBehavior>()->observation,
                      rig.runner->observationItems[static_cast<std::size_t>(k)]);
        // Each item starts in its hazard arrangement with its collider on, since a selection needs
        // the collider and later swaps the two setups.
        for (ObservationItem* r : rig.runner->observationItems) {
            EXPECT_TRUE(r->hazardSetup->activeSelf());
            EXPECT_FALSE(r->correctSetup->activeSelf());
            EXPECT_TRUE(r->collider->enabled());
        }
        EXPECT_EQ(rig.stepLabel(), "Observation (0/5)");
        EXPECT_TRUE(rig.warpPoints->activeSelf());
        EXPECT_TRUE(rig.timer->isCounting);
        orders.insert(order);
    }
    // Five items have 120 possible orders, so eight seeds may repeat one now and then. Asking for
    // at least five different orders allows for that and still fails if the seed has no effect.
    EXPECT_GT(orders.size(), 4u) << "the seeded draws should give different orders";
}

TEST(ObservationPhase, TheSameSeedGivesTheSameOrder) {
    // Both rigs take seed 3, so the shuffle has to draw from the seeded source alone. A draw from
    // shared or global state would let the first rig alter the second one's order.
    vrs::test::ObservationRig a(5, "Quest", 3), b(5, "Quest", 3);
    a.runner->StartObservationPhase();
    b.runner->StartObservationPhase();
    EXPECT_EQ(a.order(), b.order());
}

TEST(ObservationPhase, ShowSoilColliderFollowsOneSecondUnlessASelectionCameFirst) {
    vrs::test::ObservationRig quiet(2);
    quiet.runner->StartObservationPhase();
    // The two waits add up to 1.02 seconds and fall on either side of the one-second delay:
    // nothing at 0.98, one raise after it.
    quiet.seconds(0.98f);
    EXPECT_EQ(quiet.soils, 0);
    quiet.seconds(0.04f);
    EXPECT_EQ(quiet.soils, 1);

    vrs::test::ObservationRig busy(2);
    busy.runner->StartObservationPhase();
    // The selection at half a second cancels the pending raise. The three seconds that follow run
    // well past the moment it was due, so a raise that was merely late would still be caught.
    busy.seconds(0.5f);
    busy.select(0);
    busy.seconds(3.0f);
    EXPECT_EQ(busy.soils, 0);
}

TEST(ObservationPhase, AFindShowsTheIconForEightSecondsWithTheTimerPaused) {
    vrs::test::ObservationRig rig(3);
    rig.record(1).sprite = sprite();
    rig.runner->fixObservationItems = true;
    rig.runner->StartObservationPhase();
    rig.select(1);
    EXPECT_TRUE(rig.record(1).sawObservation);
    EXPECT_TRUE(rig.record(1).foundByTrainee);
    EXPECT_TRUE(rig.record(1).correctSetup->activeSelf());
    EXPECT_FALSE(rig.record(1).hazardSetup->activeSelf());
    EXPECT_FALSE(rig.record(1).collider->enabled());
    EXPECT_TRUE(rig.iconShown());
    EXPECT_EQ(rig.icon->sprite, rig.record(1).sprite);
    EXPECT_EQ(rig.runner->observationText->text, "I1");
    EXPECT_EQ(rig.stepLabel(), "Observation (1/3)");
    EXPECT_FALSE(rig.timer->isCounting);
    // The display lasts eight seconds: the icon is still up at 7.96 and gone at 8.02. The text is
    // cleared and the timer resumes at the same point, and with one of three found no completion
    // is raised.
    rig.seconds(7.96f);
    EXPECT_TRUE(rig.iconShown());
    rig.seconds(0.06f);
    EXPECT_FALSE(rig.iconShown());
    EXPECT_EQ(rig.runner->observationText->text, "");
    EXPECT_TRUE(rig.timer->isCounting);
    EXPECT_TRUE(rig.warpPoints->activeSelf());
    EXPECT_EQ(rig.completions, 0);
}

TEST(ObservationPhase, ASecondFindWithinEightSecondsCutsTheFirstDisplayShort) {
    vrs::test::ObservationRig rig(3);
    rig.record(0).sprite = sprite();
    rig.record(1).sprite = sprite();
    rig.runner->StartObservationPhase();
    rig.select(0);
    // The second find comes at 4 seconds, so its display runs until 12. The check at 8.5 lies past
    // the first display's end at 8, and the one at 12.1 lies past the second's. If the first
    // display's ending were not cancelled, the icon would vanish at 8 and the timer would run
    // during the second display.
    rig.seconds(4.0f);
    rig.select(1);
    EXPECT_EQ(rig.icon->sprite, rig.record(1).sprite);
    // The first display would have ended here: it neither hides the icon nor resumes the timer.
    rig.seconds(4.5f);
    EXPECT_TRUE(rig.iconShown());
    EXPECT_FALSE(rig.timer->isCounting);
    rig.seconds(3.6f);
    EXPECT_FALSE(rig.iconShown());
    EXPECT_TRUE(rig.timer->isCounting);
}

TEST(ObservationPhase, TheLastFindRaisesOneCompletionAndStopsTheTimer) {
    vrs::test::ObservationRig rig(2);
    rig.runner->StartObservationPhase();
    rig.select(0);
    // Waiting 8.1 seconds lets the first display finish, so what follows belongs to the last find
    // alone.
    rig.seconds(8.1f);
    rig.select(1);
    EXPECT_TRUE(rig.warp->isMoving) << "teleporting is locked while the last find shows";
    // Completion waits for the last display to end and is not raised at the selection. At 7.9
    // seconds the warp points are still on; by 8.1 the phase has completed, the points are off and
    // the warp lock is released.
    rig.seconds(7.9f);
    EXPECT_EQ(rig.completions, 0);
    EXPECT_TRUE(rig.warpPoints->activeSelf());
    rig.seconds(0.2f);
    EXPECT_EQ(rig.completions, 1);
    EXPECT_FALSE(rig.warpPoints->activeSelf());
    EXPECT_FALSE(rig.timer->isCounting);
    EXPECT_EQ(rig.timer->timerLength, 0);
    EXPECT_FALSE(rig.warp->isMoving);
    rig.seconds(70.0f);
    EXPECT_EQ(rig.completions, 1);
    EXPECT_EQ(rig.timeUps, 0) << "the stopped timer must not raise the time-up";
}

TEST(ObservationPhase, TimeUpIsRaisedOnceAtTheEndOfTheObservationTime) {
    vrs::test::ObservationRig rig(2);
    // Must be set before the phase starts, because the timer takes its length then. With 3 seconds
    // the time-up is absent at 2.9, present at 3.2 and still raised just once at 8.2.
    rig.runner->observationTime = 3;
    rig.runner->StartObservationPhase();
    rig.seconds(2.9f);
    EXPECT_EQ(rig.timeUps, 0);
    rig.seconds(0.3f);
    EXPECT_EQ(rig.timeUps, 1);
    rig.seconds(5.0f);
    EXPECT_EQ(rig.timeUps, 1);
}

TEST(ObservationPhase, MissedPromptsComeForExactlyTheItemsNotFound) {
    vrs::test::ObservationRig rig(3);
    rig.runner->StartObservationPhase();
    rig.select(1);
    // Ending the time switches off the colliders of found and unfound items alike, so nothing can
    // be selected while the prompts are up.
    rig.runner->OnObservationTimeEnding();
    for (ObservationItem* r : rig.runner->observationItems)
        EXPECT_FALSE(r->collider->enabled());
    rig.runner->PromptMissedObservations();
    EXPECT_TRUE(rig.missed->activeSelf());

    std::vector<std::string> prompted;
    // Two of the three items are unfound, so two answers are needed. One is yes and the other no,
    // and both move the chain on. promptedMissed is true while a prompt waits and must drop as
    // soon as it is answered.
    for (int answer = 0; answer < 2; ++answer) {
        rig.steps(2);
        prompted.push_back(rig.promptText());
        EXPECT_TRUE(rig.runner->promptedMissed);
        (answer == 0 ? rig.yes() : rig.no())->onClick.invoke();
        EXPECT_FALSE(rig.runner->promptedMissed);
    }
    rig.steps(3);
    // Built by walking the runner's shuffled list and leaving out P1, so the prompts must come in
    // that order, not in the order the items were created.
    std::vector<std::string> expected;
    for (ObservationItem* r : rig.runner->observationItems)
        if (r->promptText != "P1") expected.push_back(r->promptText);
    EXPECT_EQ(prompted, expected);
    EXPECT_FALSE(rig.missed->activeSelf());
    EXPECT_EQ(rig.completions, 1);
    EXPECT_EQ(rig.failures, 1);
    // An answered prompt marks the item as seen, which is enough for SawAll, but foundByTrainee
    // stays false and the step label remains at 1/3.
    EXPECT_TRUE(ObservationPhase::SawAll(rig.runner->observationItems));
    // Acknowledged is not found: only the trainee's find keeps its mark.
    EXPECT_TRUE(rig.record(1).foundByTrainee);
    EXPECT_FALSE(rig.record(0).foundByTrainee);
    EXPECT_FALSE(rig.record(2).foundByTrainee);
    EXPECT_EQ(rig.stepLabel(), "Observation (1/3)");
}

TEST(ObservationPhase, WithEverythingFoundThePromptsEndAtOnce) {
    vrs::test::ObservationRig rig(2);
    rig.runner->StartObservationPhase();
    // No time passes between these selections and the prompt call, so the last find's display has
    // not ended and its completion is not among those counted. The single completion comes from
    // the prompt chain finding nothing to ask.
    rig.select(0);
    rig.select(1);
    rig.runner->PromptMissedObservations();
    EXPECT_EQ(rig.completions, 1);
    EXPECT_EQ(rig.failures, 1);
    EXPECT_FALSE(rig.missed->activeSelf());
}

TEST(ObservationPhase, TheWorldSpacePromptIsPushedAwayOnlyWhenCloserThanOneAndAHalf) {
    struct Case {
        float distance;
        float expectedZ;
    };
    // A prompt closer than 1.5 is moved one unit further away: 1.2 becomes 2.2. At exactly 1.5 it
    // stays, so the comparison is strict. The height changes in each case, from 0.3 to 1.6.
    for (Case c : {Case{1.2f, 2.2f}, Case{1.5f, 1.5f}, Case{2.0f, 2.0f}}) {
        vrs::test::ObservationRig rig(1);
        rig.missed->transform().setPosition({0.0f, 0.3f, c.distance});
        rig.runner->StartObservationPhase();
        rig.runner->PromptMissedObservations();
        const glm::vec3 p = rig.missed->transform().position();
        EXPECT_NEAR(p.z, c.expectedZ, 1e-4f) << c.distance;
        EXPECT_NEAR(p.y, 1.6f, 1e-4f) << "the prompt is at the head's height";
        EXPECT_EQ(rig.missed->transform().parent(), &rig.worldCanvas->transform());
    }
}

TEST(ObservationPhase, PauseDisablesEveryVolumeAndResumeOnlyTheUnfound) {
    vrs::test::ObservationRig rig(3);
    auto& menu = rig.object("Menu").addComponent<ScenarioMenuController>();
    rig.runner->StartObservationPhase();
    rig.select(0);
    // The runner reads isPaused as the state before the toggle: false means the menu is about to
    // pause, so all colliders go off; true means it is about to resume, so the colliders of
    // unfound items come back. Item 0 was found and stays off both times.
    menu.isPaused = false;
    rig.runner->PauseObservationPhase(&menu);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(rig.record(i).collider->enabled()) << i;
    menu.isPaused = true;
    rig.runner->PauseObservationPhase(&menu);
    EXPECT_FALSE(rig.record(0).collider->enabled());
    EXPECT_TRUE(rig.record(1).collider->enabled());
    EXPECT_TRUE(rig.record(2).collider->enabled());
}

TEST(ObservationPhase, ASecondStartCountsEarlierFindsAndSelectsOnce) {
    vrs::test::ObservationRig rig(2);
    rig.runner->StartObservationPhase();
    rig.select(0);
    // Starting again keeps the earlier find, so the label opens at 1/2 and not at 0/2. It must not
    // wire the items a second time either: the next selection is raised once and moves the label
    // by one.
    rig.runner->StartObservationPhase();
    EXPECT_EQ(rig.stepLabel(), "Observation (1/2)");
    int selections = 0;
    rig.itemNamed(1).OnSelection.add([&](ObservationItem&) { ++selections; });
    rig.select(1);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(rig.stepLabel(), "Observation (2/2)");
}

TEST(ObservationPhase, HoverActionsRaiseTheItemAndMarkItemsAsHazards) {
    vrs::test::ObservationRig rig(2);
    // Set to false so that the change made by the start is visible: with doHoverAction on, the
    // item has become a hazard afterwards.
    rig.itemNamed(0).isHazard = false;
    rig.runner->doHoverAction = true;
    std::vector<std::string> seen;
    rig.runner->OnOverAction.add([&](ObservationItem* r) { seen.push_back("over:" + r->promptText); });
    rig.runner->OnOutAction.add([&](ObservationItem* r) { seen.push_back("out:" + r->promptText); });
    rig.runner->StartObservationPhase();
    EXPECT_TRUE(rig.itemNamed(0).isHazard);
    rig.itemNamed(0).interactiveItem->Over();
    rig.itemNamed(0).interactiveItem->Out();
    EXPECT_EQ(seen, (std::vector<std::string>{"over:P0", "out:P0"}));
}

// The info panel: child 0 the picture, child 4 the exit button.
struct InfoRig : vrs::test::ObservationRig {
    SceneObject* panel = nullptr;
    Button* exit = nullptr;
    int exits = 0;
    InfoRig() : ObservationRig(2, "Quest") {
        panel = &object("InfoPanel", nullptr, true);
        object("Picture", panel, true).addComponent<Image>();
        // Three plain children fill indices 1 to 3, so that the exit button lands on index 4,
        // where the runner looks for it.
        for (const char* n : {"A", "B", "C"})
            object(n, panel, true);
        exit = &object("Exit", panel, true).addComponent<Button>();
        panel->setActive(false);
        runner->ScrollingPanel = panel;
        for (int i = 0; i < 2; ++i) {
            itemNamed(i).useScrollingPanel = true;
            // Both items add to the same counter, so an exit action left over from an earlier item
            // would show up as an extra count.
            itemNamed(i).exitButtonBehavior.add([this] { ++exits; });
        }
        // Comes last because the panel and the items' useScrollingPanel flags have to be in place
        // when the phase starts.
        runner->StartObservationPhase();
    }
};

TEST(ObservationPhase, TheInfoPanelLocksMovementAndRewiresTheExitButton) {
    InfoRig rig;
    rig.record(0).sprite = sprite();
    rig.select(0);
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_EQ(rig.panel->child(0)->getComponent<Image>()->sprite, rig.record(0).sprite);
    EXPECT_TRUE(rig.warp->isMoving);
    EXPECT_FALSE(rig.record(1).collider->enabled()) << "every volume is off while the panel is open";
    EXPECT_FALSE(rig.timer->isCounting);
    EXPECT_EQ(rig.count("P0"), 1);

    // A selection while the lock is set is dropped.
    rig.itemNamed(1).HandleOnSelected();
    // The handler was called directly, so the disabled collider played no part: it is the movement
    // lock that keeps the record unmarked.
    EXPECT_FALSE(rig.record(1).sawObservation);

    rig.exit->onClick.invoke();
    EXPECT_EQ(rig.exits, 1);
    // EnableMovement gives the unfound items their colliders back at once, but the warp lock is
    // checked only after about a second more. Code that needs teleporting must wait for that.
    rig.runner->EnableMovement();
    EXPECT_TRUE(rig.record(1).collider->enabled());
    EXPECT_FALSE(rig.record(0).collider->enabled());
    rig.seconds(1.02f);
    EXPECT_FALSE(rig.warp->isMoving);

    // This is the last unfound item, so after its exit press the phase has completed and the timer
    // stays stopped. The counter is reset first, so that the press is measured alone.
    rig.select(1);
    rig.exits = 0;
    rig.exit->onClick.invoke();
    EXPECT_EQ(rig.exits, 1) << "only the last item's exit action stays on the button";
    EXPECT_EQ(rig.completions, 1);
    EXPECT_FALSE(rig.timer->isCounting);
}

TEST(ObservationPhase, ReturnToObservationResumesOrCompletes) {
    InfoRig rig;
    rig.select(0);
    // The argument ends up both as the driver's current phase index and as its panel target. With
    // item 1 still unseen, the call releases the warp lock and restarts the timer without
    // completing.
    rig.runner->ReturnToObservation(3);
    EXPECT_EQ(rig.driver->currentPhaseIndex, 3);
    EXPECT_EQ(rig.driver->panelTo, 3);
    EXPECT_FALSE(rig.warp->isMoving);
    EXPECT_TRUE(rig.timer->isCounting);
    EXPECT_EQ(rig.completions, 0);
    // Marking the record by hand skips selection and display, so the second return finds
    // everything seen and raises the completion itself.
    rig.record(1).sawObservation = true;
    rig.runner->ReturnToObservation(4);
    EXPECT_EQ(rig.completions, 1);
}

} // namespace

// The localiser and the driver sit above the runner; it finds them on its own object all the same.
TEST(ObservationPhase, StartKeepsTheLocaliserTheDriverAndTheDriversContext) {
    vrs::registerAllTypes();
    World world;
    Scene& scene = world.createScene("Module");
    world.setActiveScene(scene);
    auto& context = scene.createObject("Context").addComponent<ScenarioController>();
    SceneObject& holder = scene.createObject("DynamicScenerioBuilder");
    auto& localizer = holder.addComponent<DSBLocalizer>();
    auto& driver = holder.addComponent<DynamicScenarioBuilder>();
    // The runner's controller is expected to be this same context, so the driver needs it before
    // the step in which the runner looks up its partners.
    driver.faderLocation = &context;
    auto& runner = holder.addComponent<ObservationPhase>();
    world.step();

    // The runner holds the localiser and the driver through their base types. The casts turn the
    // concrete addresses into the same base pointers before they are compared.
    EXPECT_EQ(runner.dsbLocalizer.get(), static_cast<ScenarioLocalizer*>(&localizer));
    EXPECT_EQ(runner.DynamicScript.get(), static_cast<PhaseHost*>(&driver));
    EXPECT_EQ(runner.scenarioController.get(), &context);
}
