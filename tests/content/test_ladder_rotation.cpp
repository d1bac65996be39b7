/*
 * Starts the ladder's motions through LadderRotation's public methods, steps a simulated world
 * frame by frame and compares poses, buttons, labels, logs and phases with expected numbers.
 * LadderRig builds the scene, wires its references into the component and runs a frame; a test
 * then presses, waits and reads the result. For turns and tips the wait rests on
 * currentlyRotating, for the slide on the count of running routines. Table cases build their own
 * rig, so no pose or flag carries over. The last test leaves the references unset to see them
 * reported.
 */
#include "content/ladders/LadderCheckScript.h"
#include "content/ladders/LadderRotation.h"

#include "ContentRig.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

using namespace engine;

namespace {

// A ladder with its pose markers, turn and tip buttons (world and screen space) and, when asked, its
// four side colliders and a checklist.
struct LadderRig : vrs::test::ContentRig {
    LadderRotation* ladder = nullptr;
    SceneObject* root = nullptr;
    CanvasGroup* turnButtons = nullptr;
    BoxCollider* tipCollider = nullptr;
    Text* worldLabel = nullptr;
    Text* screenLabel = nullptr;
    SceneObject* sides[4] = {};
    LadderCheckScript* checklist = nullptr;
    SceneObject* up = nullptr;
    SceneObject* right = nullptr;

    explicit LadderRig(const std::string& platform = "Quest", bool withSides = true,
                       float animationTime = 1.0f)
        : ContentRig(platform) {
        begin();
        up = &object("Up", nullptr, {0, 0.8f, 0.4f});
        up->transform().setEulerAngles({-70, 0, 0});
        SceneObject& down = object("Down");
        right = &object("Right", nullptr, {2, 0, 0});
        right->transform().setEulerAngles({0, 30, 0});
        SceneObject& buttons = object("RotationButtons");
        SceneObject& turns = object("LeftRight", &buttons);
        turnButtons = &turns.addComponent<CanvasGroup>();
        SceneObject& tip = object("Tip", &buttons);
        tipCollider = &tip.addComponent<BoxCollider>();
        worldLabel = &label("Label", &tip);
        SceneObject& ss = object("SS_RotationButtons");
        screenLabel = &label("Label", &ss);
        buttons.setActive(false);
        ss.setActive(false);
        root = &object("Ladder");
        // The order of creation matters: Model becomes child 0, then Items, Colliders and Shoes
        // children 1 to 3. The side colliders below and the opening test reach them by index.
        object("Model", root).setActive(false);
        for (const char* name : {"Items", "Colliders", "Shoes"})
            object(name, root).setActive(false);
        SceneObject& list = object("Checklist");
        object("Panel", &list).setActive(false);
        checklist = &list.addComponent<LadderCheckScript>();
        checklist->DSB = driver;
        checklist->ladder = root->child(0);
        checklist->itemCount = {1};
        auto& l = root->addComponent<LadderRotation>();
        ladder = &l;
        l.animationTime = animationTime;
        l.ladderUpTransform = up;
        l.ladderDownTransform = &down;
        l.ladderRightTransform = right;
        l.rotationButtonsParent = &buttons;
        l.SS_RotationButtons = &ss;
        l.leftRightButtonsParent = &turns;
        l.rotationButtonCollider = tipCollider;
        l.buttonText = worldLabel;
        l.SS_buttonText = screenLabel;
        l.checkList = &list;
        if (withSides) {
            const char* names[] = {"Front", "Back", "Left", "Right"};
            for (int i = 0; i < 4; ++i)
                sides[i] = &object(names[i], root->child(2));
            l.frontCollider = sides[0];
            l.backCollider = sides[1];
            l.leftCollider = sides[2];
            l.rightCollider = sides[3];
        }
        finishAndStep();
    }

    float yaw() const { return root->transform().eulerAngles().y; }
    bool moving() const { return ladder->currentlyRotating; }
    // The result of stepUntil is dropped, so a motion still running after five seconds shows up in
    // the caller's next checks and not here.
    void settle() {
        stepUntil([this] { return !moving(); }, 5.0);
    }
    // Front/back shown, left/right shown.
    std::pair<bool, bool> shownSides() const { return {sides[0]->activeSelf(), sides[2]->activeSelf()}; }
};

// The dot product of two unit quaternions is the cosine of half the angle between them: 90 degrees
// apart gives 0.7071, acos gives 45, doubled 90. abs is needed since q and -q are the same
// rotation, and min keeps a product rounded just above 1 from making acos return NaN.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

struct TurnCase {
    const char* name;
    std::vector<bool> rightTurns; // true: right, false: left
    // From yaw 0 a right turn goes to -90, read as 270, and a left turn to 90.
    float yaw;                    // expected, degrees in [0, 360)
    bool sideways;                // isSideways after the turns
};

TEST(LadderTurns, QuarterTurnsComposeInTheLaddersOwnFrameAndSwapTheSideColliders) {
    const TurnCase cases[] = {
        {"right", {true}, 270.0f, true},
        {"left", {false}, 90.0f, true},
        {"right then left", {true, false}, 0.0f, false},
        {"left then right", {false, true}, 0.0f, false},
        {"two rights", {true, true}, 180.0f, false},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        LadderRig r;
        r.root->transform().setEulerAngles({0, 0, 0});
        const glm::quat start = r.root->transform().rotation();
        for (bool rightTurn : c.rightTurns) {
            if (rightTurn)
                r.ladder->StartRotateRight();
            else
                r.ladder->StartRotateLeft();
            r.settle();
        }
        EXPECT_NEAR(std::fmod(r.yaw() + 360.0f, 360.0f), c.yaw, 0.01f);
        // Turns that cancel must restore the whole rotation; yaw alone would not show a tilt left
        // behind.
        if (c.yaw == 0.0f) {
            EXPECT_LT(angleBetween(r.root->transform().rotation(), start), 0.01f);
        }
        EXPECT_EQ(r.ladder->isSideways, c.sideways);
        // Sideways: the left and right colliders are the current pair; else the front and back ones.
        EXPECT_EQ(r.shownSides(), std::make_pair(!c.sideways, c.sideways));
    }
}

TEST(LadderTurns, AQuarterTurnTakesAnimationTimeAfterItsFirstFrame) {
    LadderRig r("Quest", true, 1.0f);
    const double pressed = r.now();
    r.ladder->StartRotateRight();
    const double done = r.stepUntil([&] { return !r.moving(); }, 5.0);
    // One frame's wait, then the turn's own second.
    EXPECT_NEAR(done - pressed, 1.0 + 0.02, 1e-6);
    EXPECT_NEAR(r.yaw(), 270.0f, 0.01f);
}

struct RefusalCase {
    const char* name;
    bool tippedUp;   // the ladder is up when the turn is asked for
    bool duringTurn; // another turn runs
    bool rightTurn;
};

TEST(LadderTurns, ATurnIsRefusedWhileTheLadderIsUpOrAnotherMotionRuns) {
    const RefusalCase cases[] = {
        {"right while up", true, false, true},
        {"left while up", true, false, false},
        {"right during a turn", false, true, true},
        {"left during a turn", false, true, false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        LadderRig r;
        if (c.tippedUp) {
            r.ladder->RotateUpOrDown();
            r.settle();
            ASSERT_TRUE(r.ladder->currentlyRotatedUp);
        }
        // Taken after the tip, so the raised pose counts as zero and a refused turn must measure 0
        // degrees from it.
        const glm::quat before = r.root->transform().rotation();
        const bool sidewaysBefore = r.ladder->isSideways;
        if (c.duringTurn) {
            r.ladder->StartRotateLeft();
            // Ten frames of 0.02 s reach 0.2 s into a turn of about 1.02 s, so the second request
            // lands while the first is running.
            r.world.steps(10);
            ASSERT_TRUE(r.moving());
        }
        if (c.rightTurn)
            r.ladder->StartRotateRight();
        else
            r.ladder->StartRotateLeft();
        r.settle();
        // Extra frames would reveal a request that was queued behind the first turn instead of
        // dropped.
        r.world.steps(5);
        // During a turn the first left turn alone may count: 90 degrees and one flip of
        // isSideways. An accepted second request would flip it back.
        const float expected = c.duringTurn ? 90.0f : 0.0f;
        EXPECT_NEAR(angleBetween(r.root->transform().rotation(), before), expected, 0.01f);
        EXPECT_EQ(r.ladder->isSideways, c.duringTurn ? !sidewaysBefore : sidewaysBefore);
    }
}

TEST(LadderTip, TheTurnButtonsFadeOverOneSecondAndTheTipLabelChangesOnThePlatformsText) {
    for (const char* platform : {"WebGL", "Quest", "Cardboard"}) {
        SCOPED_TRACE(platform);
        const bool browser = std::string(platform) == "WebGL";
        LadderRig r(platform);
        Text* used = browser ? r.screenLabel : r.worldLabel;
        Text* other = browser ? r.worldLabel : r.screenLabel;
        r.ladder->RotateUpOrDown();
        const double pressed = r.now();
        EXPECT_FALSE(r.tipCollider->enabled()); // not pressable while the ladder moves
        // One frame of waiting plus 25 frames of 0.02 s is half of the one-second fade, so alpha
        // is 1 - 0.5.
        r.world.steps(26);
        EXPECT_NEAR(r.turnButtons->alpha, 0.5f, 1e-4f);
        const double faded = r.stepUntil([&] { return r.turnButtons->alpha <= 0.0f; }, 3.0);
        EXPECT_NEAR(faded - pressed, 1.02, 1e-6);
        EXPECT_EQ(used->text, "Return Ladder To Ground");
        EXPECT_EQ(other->text, "");
        EXPECT_TRUE(r.tipCollider->enabled());
        EXPECT_FALSE(r.moving());
        // The ladder eases towards the marker, f/5 of the way left each frame.
        EXPECT_GT(glm::distance(r.root->transform().position(), glm::vec3(0)), 0.5f);

        r.ladder->RotateUpOrDown();
        EXPECT_FALSE(r.tipCollider->enabled());
        const double back = r.now();
        const double shown = r.stepUntil([&] { return r.turnButtons->alpha >= 1.0f; }, 3.0);
        EXPECT_NEAR(shown - back, 1.02, 1e-6);
        EXPECT_EQ(used->text, "Inspect Ladder Shoes");
        EXPECT_TRUE(r.tipCollider->enabled());
        EXPECT_FALSE(r.ladder->currentlyRotatedUp);
        // Tipping down faces the trainee with the front and back colliders.
        EXPECT_EQ(r.shownSides(), std::make_pair(true, false));
        EXPECT_FALSE(r.ladder->isSideways);
    }
}

TEST(LadderTip, APressDuringATipIsIgnored) {
    LadderRig r;
    // The extra presses come after 3 and 23 frames, inside a tip of about 51. One that was taken
    // could leave the ladder lowered or a second routine running.
    r.ladder->RotateUpOrDown();
    r.world.steps(3);
    r.ladder->RotateUpOrDown();
    r.world.steps(20);
    r.ladder->RotateUpOrDown();
    r.settle();
    EXPECT_TRUE(r.ladder->currentlyRotatedUp);
    EXPECT_EQ(r.worldLabel->text, "Return Ladder To Ground");
    EXPECT_FLOAT_EQ(r.turnButtons->alpha, 0.0f);
    EXPECT_EQ(r.ladder->runningRoutineCount(), 0u);
}

TEST(LadderSlide, TheSlideEasesOnAThreeSecondBaseAndEndsAtTheMarker) {
    LadderRig r("Quest", true, 1.0f);
    // The rig hides these buttons, so they are switched on first; otherwise the check that the
    // slide hides them would prove nothing.
    r.ladder->rotationButtonsParent->setActive(true);
    r.ladder->StartMoveLadderToRight();
    EXPECT_TRUE(r.logged("Here"));
    EXPECT_FALSE(r.ladder->rotationButtonsParent->activeSelf());
    // A frame's wait, a first frame at f = 0, then f = t / 3 of what is left each frame.
    r.world.step();
    // The ladder starts at the origin and the marker stands at x = 2. Frame k keeps 1 - k * 0.02 /
    // 3 of the gap: 2 * 0.99333 = 1.98667 for k = 1, then * 0.98667 = 1.96018 for k = 2.
    float expected = 2.0f;
    for (int k = 1; k <= 5; ++k) {
        r.world.step();
        expected *= 1.0f - static_cast<float>(k) * 0.02f / 3.0f;
        EXPECT_NEAR(glm::distance(r.root->transform().position(), r.right->transform().position()), expected,
                    1e-4f);
    }
    const double arrived = r.stepUntil([&] { return r.ladder->runningRoutineCount() == 0; }, 5.0);
    ASSERT_GT(arrived, 0.0);
    // arrived is a clock time, not a duration, so the allowance past three seconds has to cover
    // the frames spent before the slide got going as well.
    EXPECT_LE(arrived, 3.0 + 0.06 + r.world.time().fixedDeltaTime());
    EXPECT_LT(glm::distance(r.root->transform().position(), r.right->transform().position()), 1e-5f);
    // acos is steep near 1: a single float step in the dot product already reads as about 0.04
    // degrees, so the angle needs a wider limit than the distance.
    EXPECT_LT(angleBetween(r.root->transform().rotation(), r.right->transform().rotation()), 0.1f);
    // The side colliders and the world-space buttons go with the slide.
    for (SceneObject* s : r.sides)
        EXPECT_FALSE(s->activeSelf());
}

TEST(LadderOpening, WithSideCollidersTheChecklistOpensAndThePanelHidesElseTheScenarioMovesOn) {
    for (bool sides : {true, false}) {
        for (const char* platform : {"WebGL", "Quest"}) {
            SCOPED_TRACE(std::string(sides ? "side colliders " : "no side colliders ") + platform);
            LadderRig r(platform, sides);
            r.driver->currentPhaseIndex = 0;
            const int before = r.driver->currentPhaseIndex;
            r.ladder->StartLadderScenario();
            EXPECT_TRUE(r.logged("FadingOut"));
            // 1.4 s and then 1.6 s after the start bracket the moment the model appears, without
            // tying the test to an exact frame.
            r.world.stepSeconds(1.4);
            EXPECT_FALSE(r.root->child(0)->activeSelf());
            r.world.stepSeconds(0.2);
            EXPECT_TRUE(r.root->child(0)->activeSelf());
            const bool browser = std::string(platform) == "WebGL";
            EXPECT_EQ(r.ladder->SS_RotationButtons->activeSelf(), browser);
            EXPECT_EQ(r.ladder->rotationButtonsParent->activeSelf(), !browser);
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(r.root->child(i)->activeSelf(), sides);
            EXPECT_EQ(r.checklist->sceneObject().child(0)->activeSelf(), sides && !browser);
            EXPECT_EQ(r.driver->currentPhaseIndex, sides ? before : before + 1);
            // Clearing drops earlier entries, so FadingIn has to be logged in the 1.5 s that
            // follow.
            r.log.clear();
            r.world.stepSeconds(1.5);
            EXPECT_TRUE(r.logged("FadingIn"));
        }
    }
}

TEST(LadderView, TheRigTurnsLevelByTheAmountFromWhereTheHeadFacesAfterOneSecond) {
    LadderRig r;
    // The head's yaw of 30 plus the requested 45 gives the rig 75. The pitch of 20 is there to
    // prove that it is left out of the turn.
    r.head->transform().setLocalEulerAngles({20, 30, 0});
    r.ladder->CameraRotate(45.0f);
    r.world.stepSeconds(0.98);
    EXPECT_NEAR(r.rig->transform().eulerAngles().y, 0.0f, 1e-3f);
    r.world.stepSeconds(0.04);
    const glm::vec3 e = r.rig->transform().eulerAngles();
    EXPECT_NEAR(e.y, 75.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(e.x + 360.0f, 360.0f), 0.0f, 1e-3f);
}

TEST(LadderValidation, AnUnusableSetUpIsRejectedByField) {
    vrs::test::ContentRig r("Quest");
    r.begin();
    auto& l = r.object("Ladder").addComponent<LadderRotation>();
    l.animationTime = 0.0f;
    auto faults = r.finish();
    std::vector<std::string> fields;
    for (auto& f : faults)
        fields.push_back(f.field);
    // Looks for these names among the faults and tolerates others, so a new check on another field
    // does not break the test.
    for (const char* field : {"animationTime", "ladderUpTransform", "ladderDownTransform",
                              "ladderRightTransform", "leftRightButtonsParent"})
        EXPECT_NE(std::find(fields.begin(), fields.end(), field), fields.end()) << field;
}

} // namespace
