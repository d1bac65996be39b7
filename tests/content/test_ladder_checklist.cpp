/*
 * Plays through the ladder checklist and the defect inspection by calling their scripts directly,
 * then steps the clock through the closing that follows. Both end alike: the last valid action
 * starts one closing, which fades out, moves the driver to phase 2 and slides the ladder to its
 * right-hand position. Each rig builds what its script refers to before the world starts. The
 * platform decides whether the screen or the world version is used, so the tests compare WebGL
 * with another platform.
 */
#include "content/ladders/Ladder3WebGL.h"
#include "content/ladders/LadderCheckScript.h"
#include "content/ladders/LadderInspectScript.h"
#include "content/ladders/LadderRotation.h"

#include "ContentRig.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <set>

using namespace engine;

namespace {

// The checklist of three categories on a ladder, with world and screen-space counters and markers.
struct ChecklistRig : vrs::test::ContentRig {
    LadderCheckScript* list = nullptr;
    LadderRotation* rotation = nullptr;
    SceneObject* model = nullptr;
    SceneObject* screenList = nullptr;
    std::vector<Text*> worldNames, screenNames;
    std::vector<SceneObject*> worldMarks, screenMarks;
    // Counts how often OnOut fired, which must be once however many finds come in after the last.
    int outs = 0;

    // The length of counts sets the number of categories and each entry the finds it needs. The
    // default of 3, 2 and 1 makes six finds in all.
    explicit ChecklistRig(const std::string& platform, std::vector<int> counts = {3, 2, 1})
        : ContentRig(platform) {
        begin();
        SceneObject& ladder = object("Ladder");
        model = &object("Model", &ladder);
        SceneObject& right = object("Right", nullptr, {3, 0, 0});
        SceneObject& turns = object("Turns");
        turns.addComponent<CanvasGroup>();
        SceneObject& ssButtons = object("SS_RotationButtons");
        rotation = &ladder.addComponent<LadderRotation>();
        // Up and down are the ladder itself, so the right-hand target is the one position that
        // differs, and arriving there can be told from standing still.
        rotation->ladderUpTransform = rotation->ladderDownTransform = &ladder;
        rotation->ladderRightTransform = &right;
        rotation->leftRightButtonsParent = &turns;
        rotation->SS_RotationButtons = &ssButtons;
        screenList = &object("SS_Checklist");
        // Must be the first object under the screen list, as the tests reach it as child 0. The
        // same goes for WorldList under the holder, so the counters and markers are added
        // afterwards.
        object("Rows", screenList);
        SceneObject& holder = object("Checklist");
        object("WorldList", &holder).setActive(false);
        list = &holder.addComponent<LadderCheckScript>();
        list->DSB = driver;
        list->ladder = model;
        list->SS_Checklist = screenList;
        list->itemCount = counts;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            worldNames.push_back(&label("Count" + std::to_string(i), &holder));
            screenNames.push_back(&label("SSCount" + std::to_string(i), screenList));
            worldMarks.push_back(&object("Done" + std::to_string(i), &holder));
            screenMarks.push_back(&object("SSDone" + std::to_string(i), screenList));
            // Markers start hidden, so an active one means that its category was completed.
            worldMarks.back()->setActive(false);
            screenMarks.back()->setActive(false);
            list->catagoryNames.emplace_back(worldNames.back());
            list->SS_catagoryNames.emplace_back(screenNames.back());
            list->yesButtons.emplace_back(worldMarks.back());
            list->SS_yesButtons.emplace_back(screenMarks.back());
        }
        // Captures this, so the rig has to stay where it was built for as long as the event can
        // fire.
        list->OnOut.add([this] { ++outs; });
        finishAndStep();
    }
    // The clip last put on the shared audio source, which tells the tick from the correct sound
    // without playing anything.
    const AudioClip* lastSound() const { return contextAudio->clip.get(); }
};

TEST(LadderChecklist, CountersStepThroughEachCategoryWithATickAndTheLastFindRingsCorrect) {
    for (const char* platform : {"Quest", "WebGL"}) {
        SCOPED_TRACE(platform);
        const bool browser = std::string(platform) == "WebGL";
        ChecklistRig r(platform);
        EXPECT_EQ(r.logged("WebGL Set"), browser);
        // The list the platform should use, and beside it the one that must stay blank. On WebGL
        // that is the screen list.
        auto& names = browser ? r.screenNames : r.worldNames;
        auto& others = browser ? r.worldNames : r.screenNames;
        auto& marks = browser ? r.screenMarks : r.worldMarks;
        struct Find {
            int category;
            const char* label;
            bool correct;
        };
        // The categories are interleaved, so a single shared counter would show wrong labels.
        // Category 0 is found first, third and fifth, giving (1/3), (2/3) and (3/3), and its last
        // find rings correct although the whole list is still open.
        const Find finds[] = {{0, "(1/3)", false}, {1, "(1/2)", false}, {0, "(2/3)", false},
                              {2, "(1/1)", true},  {0, "(3/3)", true},  {1, "(2/2)", true}};
        int n = 0;
        for (const Find& f : finds) {
            SCOPED_TRACE(++n);
            r.list->CheckOff(f.category);
            EXPECT_EQ(names[f.category]->text, f.label);
            EXPECT_EQ(others[f.category]->text, "");
            EXPECT_EQ(r.lastSound(), f.correct ? r.correct.get() : r.tick.get());
            EXPECT_EQ(marks[f.category]->activeSelf(), f.correct);
            // The list is done at the sixth find alone, even though two categories are complete
            // before that.
            EXPECT_EQ(r.list->isDone, n == 6);
            EXPECT_EQ(r.outs, n == 6 ? 1 : 0);
        }
    }
}

TEST(LadderChecklist, TheSixthFindClosesOnceSlidesTheLadderAndMovesToPhaseTwo) {
    ChecklistRig r("WebGL");
    // Both are switched on by hand, so that finding them off after the sixth find is the work of
    // the closing.
    r.screenList->child(0)->setActive(true);
    r.rotation->SS_RotationButtons->setActive(true);
    for (int c : {0, 0, 0, 1, 1})
        r.list->CheckOff(c);
    // Cleared after five finds, so the entries counted later belong to the closing.
    r.log.clear();
    r.list->CheckOff(2);
    EXPECT_FALSE(r.screenList->child(0)->activeSelf());
    EXPECT_FALSE(r.rotation->SS_RotationButtons->activeSelf());
    EXPECT_TRUE(r.logged("FadingOut"));
    // Further finds once the closing has begun change nothing and close nothing again.
    r.list->CheckOff(2);
    r.list->CheckOff(0);
    EXPECT_EQ(r.outs, 1);
    EXPECT_EQ(r.screenNames[0]->text, "(3/3)");
    // 1.96 and then 0.06 more straddle the two-second mark, at which the phase changes and the
    // model is hidden.
    r.world.stepSeconds(1.96);
    EXPECT_NE(r.driver->currentPhaseIndex, 2);
    EXPECT_TRUE(r.model->activeSelf());
    r.world.stepSeconds(0.06);
    EXPECT_EQ(r.driver->currentPhaseIndex, 2);
    EXPECT_EQ(r.driver->panelTo, 2);
    EXPECT_FALSE(r.model->activeSelf());
    EXPECT_EQ(r.log.count("Here"), 2u); // the closing's own and the slide's
    EXPECT_TRUE(r.logged("FadingIn"));
    EXPECT_TRUE(r.list->sceneObject().activeSelf());
    // The list object has to outlast the change of phase. It is still active at 2.02 seconds and
    // gone by 4.02.
    r.world.stepSeconds(2.0);
    EXPECT_FALSE(r.list->sceneObject().activeSelf());
    r.world.stepSeconds(3.0);
    EXPECT_LT(glm::distance(r.rotation->transform().position(), glm::vec3(3, 0, 0)), 1e-5f);
}

TEST(LadderChecklist, FindsOutsideTheCategoriesOrOnACompleteOneOrWhileHiddenAreIgnored) {
    ChecklistRig r("Quest", {2, 1});
    r.list->CheckOff(1);
    r.list->CheckOff(1); // already complete: left as it was
    EXPECT_EQ(r.worldNames[1]->text, "(1/1)");
    // itemCount holds the finds still missing and counts down. Category 1 starts at 1, reaches 0
    // with the first find, and a second find must not take it to -1.
    EXPECT_EQ(r.list->itemCount[1], 0);
    // With two categories the valid numbers are 0 and 1, so 2 is the first one past the end. Both
    // bad numbers are logged and change nothing.
    r.list->CheckOff(2);
    r.list->CheckOff(-1);
    EXPECT_EQ(r.log.count("LadderCheckScript.CheckOff: no category"), 2u);
    // A hidden list takes no finds: the count stays at 2 and the label stays empty.
    r.list->sceneObject().setActive(false);
    r.list->CheckOff(0);
    EXPECT_EQ(r.list->itemCount[0], 2);
    EXPECT_EQ(r.worldNames[0]->text, "");
    EXPECT_EQ(r.outs, 0);
}

TEST(LadderChecklist, TheListShownIsThePlatformsOwn) {
    for (const char* platform : {"WebGL", "Cardboard"}) {
        ChecklistRig r(platform);
        // Both lists are off before the call, the world one since the rig was built, so whichever
        // is on afterwards was turned on by TurnOnList.
        r.screenList->setActive(false);
        r.list->TurnOnList();
        const bool browser = std::string(platform) == "WebGL";
        EXPECT_EQ(r.screenList->activeSelf(), browser) << platform;
        EXPECT_EQ(r.list->sceneObject().child(0)->activeSelf(), !browser) << platform;
    }
}

// ---- the defect inspection ------------------------------------------------------------------

const char* kParts[] = {"StepPart", "RailPart", "TopCap", "SpreaderBar", "ShoeLeft"};

// Five parts, each with a sound and a defective version, and a yes and a no marker per part.
struct InspectionRig : vrs::test::ContentRig {
    LadderInspectScript* inspection = nullptr;
    SceneObject* parts = nullptr;
    SceneObject* blocker = nullptr;
    SceneObject* ssButtons = nullptr;
    AudioSource* audio = nullptr;
    LadderRotation* rotation = nullptr;
    std::vector<SceneObject*> yes, no;
    int beforeQuiz = 0;

    // The seed goes to the content rig, which makes the random draw of defects repeatable.
    // maxDefects is the upper limit of that draw, not the number drawn.
    InspectionRig(std::uint64_t seed, int maxDefects, const std::string& platform = "WebGL")
        : ContentRig(platform, seed) {
        begin();
        SceneObject& ladder = object("Ladder");
        SceneObject& right = object("Right", nullptr, {2, 0, 0});
        SceneObject& turns = object("Turns");
        turns.addComponent<CanvasGroup>();
        rotation = &ladder.addComponent<LadderRotation>();
        rotation->ladderUpTransform = rotation->ladderDownTransform = &ladder;
        rotation->ladderRightTransform = &right;
        rotation->leftRightButtonsParent = &turns;
        SceneObject& model = object("Model", &ladder);
        parts = &object("Parts", &model);
        for (const char* name : kParts) {
            SceneObject& part = object(name, parts);
            // The sound version must be child 0 and the defective one child 1, because the tests
            // look them up by position. Both start hidden, so what shows later was chosen by the
            // set-up.
            object("Sound", &part).setActive(false);
            object("Defective", &part).setActive(false);
        }
        blocker = &object("Blocker");
        ssButtons = &object("SSRotationButtons");
        SceneObject& panel = object("Inspection");
        panel.addComponent<CanvasGroup>();
        audio = &object("Voice").addComponent<AudioSource>();
        audio->playOnAwake = false;
        inspection = &panel.addComponent<LadderInspectScript>();
        for (int i = 0; i < 5; ++i) {
            SceneObject& y = object("Yes" + std::to_string(i), &panel, glm::vec3(0), true);
            SceneObject& n = object("No" + std::to_string(i), &panel, glm::vec3(0), true);
            // The marker's image is where grading shows: green for a right answer, red for a wrong
            // one.
            y.addComponent<Image>();
            n.addComponent<Image>();
            y.setActive(false);
            n.setActive(false);
            yes.push_back(&y);
            no.push_back(&n);
            inspection->yesButtons.emplace_back(&y);
            inspection->noButtons.emplace_back(&n);
        }
        inspection->playerAudio = audio;
        inspection->maxNumberOfItems = maxDefects;
        inspection->ladderParent = parts;
        inspection->observationItemParent = parts;
        inspection->colliderToRemove = blocker;
        inspection->DSB = driver;
        inspection->SSRotationButtons = ssButtons;
        inspection->executeBeforeQuiz.add([this] { ++beforeQuiz; });
        finishAndStep();
    }

    // Names of the parts whose defective version is showing. As a set it drops duplicates, so its
    // size equals the number drawn only if the draw picked distinct parts.
    std::set<std::string> defective() const {
        std::set<std::string> out;
        for (int i = 0; i < parts->childCount(); ++i)
            if (parts->child(i)->child(1)->activeSelf()) out.insert(parts->child(i)->name());
        return out;
    }
    // The marker must carry an Image, as those of this rig do. The pointer is not checked.
    Color colorOf(SceneObject* marker) const { return marker->getComponent<Image>()->color; }
};

// Compares text, since one side is a std::string. It gives -1 for an unknown name, which a caller
// must not use as an index. The parts of the rig all come from kParts, so the lookups below find a
// match.
int partIndexOf(const std::string& name) {
    for (int k = 0; k < 5; ++k)
        if (name == kParts[k]) return k;
    return -1;
}

TEST(LadderInspection, SeededDrawsShowDistinctDefectivePartsMappedByName) {
    std::set<int> counts;
    // Twelve seeds with a limit of 3 allow counts from 0 to 3. At least three different counts
    // must turn up, so a draw stuck on one number fails.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        InspectionRig r(seed, 3);
        r.inspection->SetupInspection();
        const int n = r.inspection->numberOfItems;
        counts.insert(n);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 3);
        const auto broken = r.defective();
        EXPECT_EQ(static_cast<int>(broken.size()), n);
        for (int i = 0; i < r.parts->childCount(); ++i) {
            SceneObject* part = r.parts->child(i);
            const bool isBroken = broken.count(part->name()) > 0;
            // Exactly one of the two versions may show, so a part is never both sound and broken,
            // nor missing altogether.
            EXPECT_NE(part->child(0)->activeSelf(), isBroken) << part->name();
            // True stands for a sound part, the case where yes is the right answer. The index is
            // found by name, so it holds whatever order the children are in.
            EXPECT_EQ(r.inspection->correctAnswers[static_cast<std::size_t>(partIndexOf(part->name()))],
                      !isBroken)
                << part->name();
        }
        // The same seed draws the same parts.
        InspectionRig again(seed, 3);
        again.inspection->SetupInspection();
        EXPECT_EQ(again.defective(), broken);
    }
    EXPECT_GE(counts.size(), 3u); // the draw covers the range
}

TEST(LadderInspection, NoDefectsAllowedShowsEverySoundPartAndAllYesIsAllGreen) {
    // A limit of 0 rules out defects whatever the seed, so yes is right for all five parts.
    InspectionRig r(5, 0);
    r.inspection->SetupInspection();
    EXPECT_EQ(r.inspection->numberOfItems, 0);
    EXPECT_TRUE(r.defective().empty());
    for (int i = 0; i < 5; ++i)
        r.inspection->SetAnswerTrue(i);
    r.inspection->CheckAnswers();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.colorOf(r.yes[static_cast<std::size_t>(i)]), Color(0, 1, 0, 1));
    EXPECT_FALSE(r.inspection->gotAnAsnwerWrong);
    EXPECT_EQ(r.audio->clip, r.correct);
}

TEST(LadderInspection, AsManyDefectsAsPartsShowsEveryDefectiveVersionAndNeverMore) {
    // 9 asks for more defects than there are parts, and the number drawn must still stop at 5.
    for (int most : {5, 9}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            InspectionRig r(seed, most);
            r.inspection->SetupInspection();
            EXPECT_LE(r.inspection->numberOfItems, 5);
            // The draw may give fewer than 5, so the full set is checked just for the seeds that
            // reach it.
            if (r.inspection->numberOfItems == 5) {
                EXPECT_EQ(r.defective().size(), 5u);
                for (bool c : r.inspection->correctAnswers)
                    EXPECT_FALSE(c);
            }
        }
    }
}

TEST(LadderInspection, AChangedAnswerSwapsTheMarkerAndOnlyTheFinalOneIsGraded) {
    InspectionRig r(3, 0);
    r.inspection->SetupInspection();
    // The other four are answered first, because a check with an unanswered part grades nothing.
    for (int i = 1; i < 5; ++i)
        r.inspection->SetAnswerTrue(i);
    r.inspection->SetAnswerTrue(0);
    EXPECT_TRUE(r.yes[0]->activeSelf());
    r.inspection->SetAnswerFalse(0);
    EXPECT_FALSE(r.yes[0]->activeSelf());
    EXPECT_TRUE(r.no[0]->activeSelf());
    r.inspection->CheckAnswers();
    // No defects were allowed, so no is wrong for part 0. The withdrawn yes marker must keep its
    // white, which shows that grading colours the final answer alone.
    EXPECT_EQ(r.colorOf(r.no[0]), Color(1, 0, 0, 1));
    EXPECT_EQ(r.colorOf(r.yes[0]), Color(1, 1, 1, 1));
    EXPECT_EQ(r.colorOf(r.yes[1]), Color(0, 1, 0, 1));
    EXPECT_TRUE(r.inspection->gotAnAsnwerWrong);
}

TEST(LadderInspection, CheckingWaitsForEveryPartThenClosesOnceOnItsTimeline) {
    InspectionRig r(3, 2);
    r.inspection->SetupInspection();
    for (int i = 0; i < 4; ++i)
        r.inspection->SetAnswerTrue(i);
    // Four of five parts are answered, so this check has to leave isDone false.
    r.inspection->CheckAnswers();
    EXPECT_FALSE(r.inspection->isDone);
    r.inspection->SetAnswerFalse(4);
    r.inspection->CheckAnswers();
    EXPECT_TRUE(r.inspection->isDone);
    r.inspection->CheckAnswers();   // a second check starts no second closing
    r.inspection->SetAnswerTrue(4); // nor can the answer change once graded
    EXPECT_TRUE(r.no[4]->activeSelf());
    r.log.clear();
    // The steps add up from the check: the fade out falls between 7.98 and 8.02, the panel is
    // transparent by 10.02 with the phase not yet changed, phase 2 is set by 11.52, and the
    // inspection is gone by 14.52.
    r.world.stepSeconds(7.98);
    EXPECT_FALSE(r.logged("FadingOut"));
    r.world.stepSeconds(0.04);
    EXPECT_EQ(r.log.count("FadingOut"), 1u);
    r.world.stepSeconds(2.0);
    EXPECT_EQ(r.beforeQuiz, 1);
    EXPECT_FALSE(r.ssButtons->activeSelf());
    EXPECT_FLOAT_EQ(r.inspection->getComponent<CanvasGroup>()->alpha, 0.0f);
    EXPECT_NE(r.driver->currentPhaseIndex, 2);
    r.world.stepSeconds(1.5);
    EXPECT_EQ(r.driver->currentPhaseIndex, 2);
    EXPECT_EQ(r.driver->panelTo, 2);
    EXPECT_FALSE(r.blocker->activeSelf());
    r.world.stepSeconds(3.0);
    EXPECT_FALSE(r.inspection->sceneObject().activeSelf());
    // Looked at again at the very end, when a second closing would have had time to fire the event
    // twice.
    EXPECT_EQ(r.beforeQuiz, 1);
    EXPECT_LT(glm::distance(r.rotation->transform().position(), glm::vec3(2, 0, 0)), 1e-5f);
}

TEST(LadderInspection, AnswersOutsideThePartsOrBeforeTheSetUpAreErrors) {
    InspectionRig r(3, 2);
    // Before SetupInspection no part can be answered, so even index 0 is refused.
    r.inspection->SetAnswerTrue(0);
    r.inspection->CheckAnswers();
    EXPECT_FALSE(r.yes[0]->activeSelf());
    r.inspection->SetupInspection();
    r.inspection->SetAnswerFalse(5);
    r.inspection->SetAnswerTrue(-1);
    // One entry from the answer before the set-up and one each for 5 and -1. The early
    // CheckAnswers adds none with this text.
    EXPECT_EQ(r.log.count("LadderInspectScript: no part"), 3u);
}

TEST(Ladder3WebGLTest, ThePlatformsButtonsAndInspectionAreChosen) {
    for (const char* platform : {"WebGL", "Quest"}) {
        SCOPED_TRACE(platform);
        const bool browser = std::string(platform) == "WebGL";
        vrs::test::ContentRig r(platform);
        r.begin();
        SceneObject& ws = r.object("WSButtons");
        SceneObject& ss = r.object("SSButtons");
        ws.setActive(false);
        ss.setActive(false);
        SceneObject& wsList = r.object("WSChecklist");
        SceneObject& ssList = r.object("SSChecklist");
        // Both holders get a working inspection, so setting up the wrong one would show in its
        // answers instead of failing unseen.
        for (SceneObject* holder : {&wsList, &ssList}) {
            SceneObject& parts = r.object("Parts", holder);
            r.object("StepA", &parts);
            auto& insp = holder->addComponent<LadderInspectScript>();
            insp.DSB = r.driver;
            insp.observationItemParent = &parts;
        }
        auto& sw = r.object("Switch").addComponent<Ladder3WebGL>();
        sw.WSButtons = &ws;
        sw.SSButtons = &ss;
        sw.WSChecklist = &wsList;
        sw.SSChecklist = &ssList;
        r.finishAndStep();
        // Not assigned above, so it has to be filled in while the world starts.
        EXPECT_TRUE(sw.MPS);
        sw.LadderButtonSwitch();
        EXPECT_EQ(ss.activeSelf(), browser);
        EXPECT_EQ(ws.activeSelf(), !browser);
        sw.InspectionSetupSwitch();
        // Five answer slots are made although there is a single part here. A size of 0 means that
        // the other inspection was never set up.
        EXPECT_EQ(ssList.getComponent<LadderInspectScript>()->hasAnswers.size(), browser ? 5u : 0u);
        EXPECT_EQ(wsList.getComponent<LadderInspectScript>()->hasAnswers.size(), browser ? 0u : 5u);
    }
}

} // namespace
