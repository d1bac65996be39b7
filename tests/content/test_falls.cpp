/*
 * Drives the fall and harness scripts through a small scene on simulated time and checks what they
 * leave behind. FallRig builds the scene and takes a first step. A test then starts a sequence, by
 * moving a body into the trigger or by calling the harness, and steps the clock to just before and
 * just after a moment to pin it down. The scripts share the chosen rig's audio source, so the clip
 * one of them leaves there is what the other plays. The rope tests need none of this and use a
 * bare content rig.
 */
#include "content/falls/FallingScript.h"
#include "content/falls/HarnessScript.h"
#include "content/falls/LinearRope.h"

#include "ContentRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"
#include "interaction/locomotion/NavigationController.h"
#include "interaction/pointers/LaserPointer.h"
#include "support/MemorySource.h"

#include <cmath>
#include <set>

using namespace engine;

namespace {

// The block falls 6 m in a second once "CubeFall" is set.
constexpr const char* kBlockController = R"({
  "parameters": [{"name": "CubeFall", "type": "trigger"}],
  "layers": [{"name": "Base", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": {"name": "idle", "length": 1, "curves": []}},
    {"name": "Fall", "clip": {"name": "fall", "length": 1, "curves": [
      {"property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, -6, 0]}]}]}}],
   "transitions": [{"from": "Idle", "to": "Fall", "conditions": [{"param": "CubeFall", "mode": "If"}],
                    "duration": 0}]}]
})";

// One player's objects as plain pointers, filled by makeRig. The audio source sits on the
// container, while the camera and the hook hang under the root, so turning or moving the root
// carries both.
struct Rig {
    SceneObject* container = nullptr;
    SceneObject* root = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* hook = nullptr;
    AudioSource* audio = nullptr;
};

// The fall scene: three rigs under one parent, planks over a drop, the falling block, the landing
// place and the finish panel, a laser pointer and a walking control; the harness beside the fall.
struct FallRig : vrs::test::ContentRig {
    FallingScript* fall = nullptr;
    HarnessScript* harness = nullptr;
    SceneObject* players = nullptr;
    SceneObject* block = nullptr;
    SceneObject* landing = nullptr;
    SceneObject* finish = nullptr;
    SceneObject* harnessFinish = nullptr;
    SceneObject* hookPanel = nullptr;
    SceneObject* choicePanel = nullptr;
    SceneObject* laser = nullptr;
    SceneObject* warpPoints = nullptr;
    AudioSource* planksAudio = nullptr;
    NavigationController* nav = nullptr;
    // Plank bodies in order of x, kept so that a test can watch each one drop.
    std::vector<SceneObject*> planks;
    Rig quest, phone, web;
    // Ten seconds of silence each, so that a playing clip shows as playing.
    std::shared_ptr<AudioClip> impact = AudioClip::create("impact", 80000, 1, 8000);
    // Handed to the harness as its fall sound. It differs from clipOn, so a test can tell which
    // clip the rig's audio source holds.
    std::shared_ptr<AudioClip> scream = AudioClip::create("scream", 80000, 1, 8000);
    std::shared_ptr<AudioClip> clipOn = AudioClip::create("clip on", 80000, 1, 8000);
    vrs::test::MemorySource source;

    // Objects and references must be in place before finishAndStep at the end, because the scripts
    // pick their rig while the world starts. A test that notes the time after construction
    // therefore measures from a world that is already running.
    explicit FallRig(const std::string& platform = "Quest", bool withLaser = true) : ContentRig(platform) {
        begin();
        players = &object("MultiPlayers");
        quest = makeRig("QuestPlayer");
        phone = makeRig("PhonePlayer");
        web = makeRig("WebGLPlayer");
        if (withLaser) {
            laser = &object("Laser", quest.root);
            laser->addComponent<LineRenderer>();
            laser->addComponent<Veyrig::LaserPointer>();
        }
        nav = &object("Walker").addComponent<NavigationController>();
        // Starts off so that the timeline test can see the fall turn movement on. A test that
        // needs the opposite start sets it itself.
        nav->allowMovement = false;
        warpPoints = &object("WarpPoints");
        // Hidden at first, so that finding them active after WarpMovementSwitch shows that the
        // switch did it.
        warpPoints->setActive(false);
        SceneObject& planksParent = object("Planks", nullptr, {0, 10, 4});
        for (int i = 0; i < 3; ++i) {
            // Positions are in world space: the parent is already at height 10 and the planks are
            // given 10 too. The x values come out as -0.5, 0 and 0.5, which leaves gaps of 0.1
            // between planks 0.4 wide.
            SceneObject& p = object("Plank" + std::to_string(i), &planksParent, {-0.5f + 0.5f * i, 10, 4});
            p.addComponent<BoxCollider>().setSize({0.4f, 0.05f, 2});
            auto& rb = p.addComponent<Rigidbody>();
            // Kinematic and without gravity, the planks hang in place until the fall frees them.
            // The gravity test checks both flags.
            rb.isKinematic = true;
            rb.useGravity = false;
            planks.push_back(&p);
        }
        planksAudio = &planksParent.addComponent<AudioSource>();
        planksAudio->playOnAwake = false;
        planksAudio->clip = AudioClip::create("planks", 80000, 1, 8000);
        block = &object("Block", nullptr, {0, 9.5f, 0});
        auto& animator = block->addComponent<Animator>();
        ReadContext ctx;
        animator.controller = parseAnimatorController(Json::parse(kBlockController), source, "block", ctx);
        // EXPECT rather than ASSERT, since ASSERT returns from the function and cannot be used in
        // a constructor. A bad controller is reported with its first parse error and building goes
        // on.
        EXPECT_TRUE(animator.controller) << (ctx.errors().empty() ? "" : ctx.errors().front());
        landing = &object("Landing", nullptr, {5, 0, -3});
        finish = &object("FinishPanel", nullptr, {9, 1.5f, 1});
        finish->setActive(false);
        harnessFinish = &object("HarnessFinish", nullptr, {-4, 2, -8});
        harnessFinish->setActive(false);
        hookPanel = &object("HookPanel");
        choicePanel = &object("ChoicePanel");
        choicePanel->setActive(false);
        // Above the planks, which are bodies too.
        SceneObject& trigger = object("FallTrigger", nullptr, {0, 11, 4});
        auto& box = trigger.addComponent<BoxCollider>();
        // Spans heights 10.5 to 11.5 and z from 3 to 5. The plank tops end at 10.025, so the
        // resting planks do not touch the trigger and cannot start the fall.
        box.setSize({2, 1, 2});
        box.setTrigger(true);
        fall = &trigger.addComponent<FallingScript>();
        fall->multiplatformCharacterParent = players;
        fall->warpPointsParent = warpPoints;
        fall->OVRController = quest.root;
        fall->OVRCamera = quest.camera;
        fall->cardboardController = phone.root;
        fall->cardboardCamera = phone.camera;
        fall->webGLController = web.root;
        fall->webGLCamera = web.camera;
        fall->hitGround = impact;
        fall->fallingCube = block;
        fall->teleportLocation = landing;
        fall->FinishPanel = finish;
        // The script gets the parent, not the planks, and has to reach the bodies through it.
        fall->fallingPlanks = &planksParent;
        fall->planksAudio = planksAudio;
        SceneObject& h = object("Harness");
        harness = &h.addComponent<HarnessScript>();
        harness->hookPanel = hookPanel;
        harness->choicePanel = choicePanel;
        harness->OVRHookPoint = quest.hook;
        harness->cardboardHookPoint = phone.hook;
        harness->webGLHookpoint = web.hook;
        harness->finishPanel = harnessFinish;
        // The harness is given no landing place here, yet the platform test finds one in its
        // teleportLocation. It comes by way of this reference, so the fall's own teleportLocation
        // has to be set.
        harness->fallingScript = fall;
        harness->fallingAudio = scream;
        finishAndStep();
    }

    // Builds container, root, then camera and hook. The containers share the players object as
    // parent, so hanging that one object on the block carries whichever rig is in use.
    Rig makeRig(const std::string& name) {
        Rig r;
        r.container = &object(name, players);
        r.audio = &r.container->addComponent<AudioSource>();
        r.audio->playOnAwake = false;
        r.audio->clip = clipOn;
        r.root = &object("Rig", r.container);
        r.camera = &object("Head", r.root);
        r.camera->transform().setLocalPosition({0, 1.6f, 0});
        r.hook = &object("Hook", r.root);
        return r;
    }
    // Maps the controller the fall script picked back to its rig by comparing roots. It also
    // returns the quest rig when nothing was picked, so a test of an unknown platform must not
    // rely on it.
    Rig& chosen() {
        if (fall->playerController.get() == phone.root) return phone;
        if (fall->playerController.get() == web.root) return web;
        return quest;
    }
    // Enters the fall trigger with a kinematic body.
    void enterTrigger(const std::string& name = "Body") {
        // The centre of the trigger box. The step that follows lets physics notice the overlap, so
        // a start time read before this call includes that step.
        body(name, {0, 11, 4});
        world.step();
    }
    float fadeAlpha() const { return fader->alpha(); }
};

// Heading of the horizontal part of a direction, degrees.
float heading(const glm::vec3& d) {
    return glm::degrees(std::atan2(d.x, d.z));
}
// Angle between where the camera looks and where the target lies, from 0 to 180. Adding 540 keeps
// the argument of fmod positive, and taking off 180 afterwards centres the result on zero.
// Headings of 170 and -170 differ by 340: 340 + 540 = 880, the remainder by 360 is 160, less 180
// is -20, so the gap is 20 and not 340.
float headingGap(const SceneObject& camera, const SceneObject& target) {
    const glm::vec3 to = target.transform().position() - camera.transform().position();
    float gap = std::fmod(heading(camera.transform().forward()) - heading(to) + 540.0f, 360.0f) - 180.0f;
    return std::abs(gap);
}

TEST(FallTrigger, AWalkingBodyStartsTheFallOnceAndLaterBodiesOnlyLog) {
    FallRig r;
    vrs::test::ContentRig& base = r;
    // The building phase can be opened again after the constructor has closed it, as long as
    // another finishAndStep follows.
    base.begin();
    SceneObject& walker = r.object("Trainee", nullptr, {0, 11, 0});
    auto& cc = walker.addComponent<CharacterController>();
    cc.setHeight(1.0f);
    cc.setRadius(0.25f);
    base.finishAndStep();
    EXPECT_FALSE(r.logged("Fall Triggered. Have Fun!"));
    // The near face of the trigger is at z 3 and the controller's radius is 0.25, so contact comes
    // after about 14 moves of 0.2. The limit of 40 moves, 8 m, ends the loop if the fall never
    // starts.
    for (int i = 0; i < 40 && !r.fall->hasFallen; ++i) {
        cc.move({0, 0, 0.2f});
        r.world.step();
    }
    EXPECT_TRUE(r.fall->hasFallen);
    EXPECT_EQ(r.log.count("Fall Triggered. Have Fun!"), 1u);
    EXPECT_TRUE(r.planksAudio->isPlaying());
    r.enterTrigger("Second");
    EXPECT_EQ(r.log.count("Fall Triggered. Have Fun!"), 2u);
    // The second body adds a log line but no second routine. Two routines would run the whole
    // sequence twice on the same rig.
    EXPECT_EQ(r.fall->runningRoutineCount(), 1u);
}

TEST(FallSequence, FreedPlanksDropUnderGravityAsHalfGTSquared) {
    FallRig r;
    const double start = r.now();
    r.enterTrigger();
    auto* held = r.planks[0]->getComponent<Rigidbody>();
    // Returns the clock time at which the first plank came free, with 3 seconds as the limit. The
    // tolerance below leaves room for about one step.
    const double freed = r.stepUntil([&] { return !held->isKinematic; }, 3.0);
    EXPECT_NEAR(freed - start, 1.8, 0.021);
    EXPECT_FLOAT_EQ(r.planks[0]->transform().position().y, 10.0f); // the body turns dynamic at the next step
    r.world.stepSeconds(1.0);
    // Counted from the release, not from the entry. After one second the formula gives 4.905 m,
    // and the 5 per cent margin of about 0.25 m absorbs the error of moving in discrete steps.
    const double t = r.now() - freed;
    const double expected = 0.5 * 9.81 * t * t;
    for (SceneObject* p : r.planks) {
        const double drop = 10.0 - p->transform().position().y;
        EXPECT_NEAR(drop, expected, 0.05 * expected) << p->name();
        EXPECT_TRUE(p->getComponent<Rigidbody>()->useGravity);
    }
}

TEST(FallSequence, TheFallRunsOnItsTimeline) {
    // The laser pointer is optional, so the sequence has to keep the same times when there is none
    // to hide and show again.
    for (bool withLaser : {true, false}) {
        SCOPED_TRACE(withLaser ? "with a laser pointer" : "without one");
        FallRig r("Quest", withLaser);
        Rig& rig = r.chosen();
        ASSERT_EQ(&rig, &r.quest);
        const double start = r.now();
        r.enterTrigger();
        // Steps by whatever is left until the given time after start, so the step spent entering
        // the trigger does not shift later checks. Calls must come in rising order because the
        // clock cannot go back.
        auto at = [&](double seconds) { r.world.stepSeconds(start + seconds - r.now()); };
        EXPECT_TRUE(r.planksAudio->isPlaying());
        if (withLaser) {
            EXPECT_FALSE(r.laser->activeSelf());
        }
        at(0.98);
        // The first pair of checks brackets the one-second mark, when the players are hung on the
        // block and walking is allowed.
        EXPECT_EQ(r.players->parent(), nullptr);
        EXPECT_FALSE(r.nav->allowMovement);
        at(1.04);
        EXPECT_EQ(r.players->parent(), r.block);
        EXPECT_TRUE(r.nav->allowMovement);
        at(1.98);
        EXPECT_FALSE(rig.audio->isPlaying());
        EXPECT_FLOAT_EQ(r.block->transform().position().y, 9.5f);
        at(2.1);
        EXPECT_TRUE(rig.audio->isPlaying());
        EXPECT_EQ(rig.audio->clip, r.clipOn);
        EXPECT_LT(r.block->transform().position().y, 9.5f); // the block falls, the rig with it
        // Brings the alpha below 1 before the four-second mark, which the check at 3.98 confirms.
        // The full 1.0 at 4.04 then has to come from the fall itself.
        r.fader->StartFadeIn();
        at(3.98);
        EXPECT_LT(r.fadeAlpha(), 1.0f);
        at(4.04);
        EXPECT_FLOAT_EQ(r.fadeAlpha(), 1.0f);
        EXPECT_FALSE(r.finish->activeSelf());
        at(4.54);
        // By now the players must be off the block again, with the camera, not the rig root,
        // standing at the landing place.
        EXPECT_EQ(r.players->parent(), nullptr);
        EXPECT_TRUE(r.finish->activeSelf());
        EXPECT_LT(glm::distance(rig.camera->transform().position(), r.landing->transform().position()),
                  1e-4f);
        at(5.54);
        EXPECT_EQ(rig.audio->clip, r.impact);
        EXPECT_TRUE(rig.audio->isPlaying());
        // Drops what was logged so far, so that the entry looked for below must have been written
        // between 5.54 and 6.04.
        r.log.clear();
        at(6.04);
        if (withLaser) {
            EXPECT_TRUE(r.laser->activeSelf());
        }
        EXPECT_TRUE(r.logged("FadingIn"));
    }
}

// A head pose inside a rig that is itself turned. The offset and headYaw are local to the rig
// root, rigYaw is the root's own heading in degrees.
struct HeadCase {
    glm::vec3 offset;
    float headYaw;
    float rigYaw;
};

// Checks both ways of ending at the landing place. From there the finish panel lies at heading 45,
// since the offset is (4, 4) in x and z, and the harness panel at about -119. A head turned by
// -120 within the rig needs the root at 165 to look along 45, so copying the panel's heading to
// the root would fail.
TEST(FallEnd, TheCameraStandsAtTheLandingFacingThePanelWhateverTheHeadOffset) {
    const HeadCase cases[] = {{{0, 1.6f, 0}, 0, 0},
                              {{0.4f, 1.7f, -0.3f}, 35, 10},
                              {{-0.5f, 1.5f, 0.6f}, -120, 200},
                              {{1.1f, 1.2f, 0.9f}, 170, -45}};
    for (bool harness : {false, true}) {
        for (const HeadCase& c : cases) {
            SCOPED_TRACE(std::string(harness ? "harness end" : "fall") + " head yaw " +
                         std::to_string(c.headYaw));
            FallRig r("Quest");
            Rig& rig = r.chosen();
            rig.root->transform().setEulerAngles({0, c.rigYaw, 0});
            rig.camera->transform().setLocalPosition(c.offset);
            rig.camera->transform().setLocalEulerAngles({15, c.headYaw, 0});
            SceneObject* panel = harness ? r.harnessFinish : r.finish;
            if (harness) {
                r.harness->StartFadeAndTeleportToEnd();
                r.world.stepSeconds(2.1);
            } else {
                r.enterTrigger();
                // Past the move to the landing place, which the timeline test finds done at 4.54.
                // The harness end gets there within 2.1 seconds.
                r.world.stepSeconds(5.6);
            }
            EXPECT_TRUE(panel->activeSelf());
            EXPECT_LT(glm::distance(rig.camera->transform().position(), r.landing->transform().position()),
                      1e-4f);
            EXPECT_LT(headingGap(*rig.camera, *panel), 0.5f);
            // The rig stays level.
            const glm::vec3 up = rig.root->transform().up();
            // Allows a tilt of about a quarter of a degree. The head is pitched by 15, and none of
            // that may reach the rig when it is turned.
            EXPECT_GT(up.y, 0.99999f);
        }
    }
}

struct PlatformCase {
    const char* id;
    // A pointer to member rather than an address, because a new FallRig is built for each row and
    // the table exists before any of them.
    Rig FallRig::*rig; // null: none chosen
    bool warp;
    Rig FallRig::*hook;
};

TEST(FallPlatforms, EachPlatformTakesItsRigAndHookAndAnUnknownOneNone) {
    const PlatformCase cases[] = {
        {"Cardboard", &FallRig::phone, true, &FallRig::phone},
        {"iOS", &FallRig::phone, true, &FallRig::phone},
        {"Rift", &FallRig::quest, false, &FallRig::quest},
        {"Quest", &FallRig::quest, false, &FallRig::quest},
        {"Go", &FallRig::quest, false, &FallRig::quest},
        {"SteamVR", &FallRig::quest, false, &FallRig::quest},
        {"WebGL", &FallRig::web, false, &FallRig::web},
        {"NOPLATFORM", nullptr, false, nullptr},
    };
    for (const PlatformCase& c : cases) {
        SCOPED_TRACE(c.id);
        FallRig r(c.id);
        if (c.rig) {
            const Rig& rig = r.*(c.rig);
            EXPECT_EQ(r.fall->playerController.get(), rig.root);
            EXPECT_EQ(r.fall->playerCamera.get(), rig.camera);
            EXPECT_EQ(r.fall->playerAudio.get(), rig.audio);
            EXPECT_EQ(r.harness->playerController.get(), rig.root);
            EXPECT_EQ(r.harness->playerAudio.get(), rig.audio);
            EXPECT_EQ(r.harness->teleportLocation.get(), r.landing);
            EXPECT_EQ(r.harness->playerHookPoint.get(), (r.*(c.hook)).hook);
            EXPECT_FALSE(r.logged("WARNING Something went wrong"));
        } else {
            EXPECT_FALSE(r.fall->playerController);
            EXPECT_FALSE(r.harness->playerHookPoint);
            EXPECT_TRUE(r.logged("WARNING Something went wrong when selecting platform. Movement systems may "
                                 "be compromised."));
            EXPECT_TRUE(r.logged(
                "Warning: Harness Script did not find an active platform. Rope connection may have failed"));
            r.enterTrigger();
            EXPECT_TRUE(r.logged("no rig was chosen for platform 'NOPLATFORM'"));
            r.harness->StartFadeAndTeleportToEnd();
            EXPECT_EQ(r.log.count("no rig was chosen"), 2u);
            // Longer than the whole timeline, which ends at about 6 seconds, so a finish panel
            // that is still hidden shows that no sequence ran.
            r.world.stepSeconds(7.0);
            EXPECT_FALSE(r.finish->activeSelf());
        }
        EXPECT_EQ(r.fall->warpMovementEnabled, c.warp);
        EXPECT_FLOAT_EQ(XRSettings::of(r.world).eyeTextureResolutionScale,
                        std::string(c.id) == "Quest" ? 0.75f : 1.0f);
        // The switch shows the warp points just where warping is enabled, so on the other
        // platforms they stay hidden.
        r.fall->WarpMovementSwitch();
        EXPECT_EQ(r.warpPoints->activeSelf(), c.warp);
    }
}

TEST(HarnessAnchor, TheAnchorSequenceSwapsThePanelsShowsTheAnchorAndReadiesTheFallSound) {
    FallRig r("WebGL");
    r.begin();
    SceneObject& anchor = r.object("Anchor", nullptr, {1, 3, 1});
    anchor.setActive(false);
    auto& box = anchor.addComponent<BoxCollider>();
    r.finishAndStep();
    Rig& rig = r.chosen();
    // The rig is built with movement off. Without this line the check after the call would pass
    // even if the harness did nothing.
    r.nav->allowMovement = true;
    const double start = r.now();
    auto at = [&](double seconds) { r.world.stepSeconds(start + seconds - r.now()); };
    r.harness->StartFadeAndSpawnRope(&anchor);
    EXPECT_FALSE(r.nav->allowMovement);
    EXPECT_TRUE(rig.audio->isPlaying());
    EXPECT_TRUE(r.logged("FadingOut"));
    at(1.98);
    // The panels swap at two seconds and the anchor appears at three, with its collider still off.
    // At four the collider comes on and the rig's clip changes.
    EXPECT_TRUE(r.hookPanel->activeSelf());
    at(2.04);
    EXPECT_FALSE(r.hookPanel->activeSelf());
    EXPECT_TRUE(r.choicePanel->activeSelf());
    EXPECT_FALSE(anchor.activeSelf());
    at(3.04);
    EXPECT_TRUE(r.nav->allowMovement);
    EXPECT_TRUE(anchor.activeSelf());
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(rig.audio->clip, r.clipOn);
    at(4.04);
    EXPECT_TRUE(box.enabled());
    EXPECT_EQ(rig.audio->clip, r.scream);
    // The fall then plays the harness's fall sound.
    r.enterTrigger();
    r.world.stepSeconds(2.1);
    // In the plain timeline test the same moment plays clipOn. The fall plays the clip it finds on
    // the rig's audio source, so the harness chooses the sound by leaving its own there.
    EXPECT_EQ(rig.audio->clip, r.scream);
    EXPECT_TRUE(rig.audio->isPlaying());
}

TEST(LinearRopeTest, TheLineJoinsBothEndsEveryFrame) {
    vrs::test::ContentRig r;
    r.begin();
    SceneObject& a = r.object("A", nullptr, {0, 3, 0});
    SceneObject& b = r.object("B", nullptr, {1, 1, 2});
    SceneObject& ropeObject = r.object("Rope");
    auto& line = ropeObject.addComponent<LineRenderer>();
    auto& rope = ropeObject.addComponent<LinearRope>();
    rope.ropeStart = &a;
    rope.ropeEnd = &b;
    r.finishAndStep();
    // ASSERT, because the reads of points 0 and 1 below make no sense on a shorter line.
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.getPosition(0), glm::vec3(0, 3, 0));
    EXPECT_EQ(line.getPosition(1), glm::vec3(1, 1, 2));
    // One step must be enough for the line to follow a moved end.
    b.transform().setPosition({4, 0, -1});
    r.world.step();
    EXPECT_EQ(line.getPosition(1), glm::vec3(4, 0, -1));
    EXPECT_EQ(line.worldPositions()[1], glm::vec3(4, 0, -1));
}

TEST(LinearRopeTest, ARopeWithoutEndsOrLineIsRejected) {
    vrs::test::ContentRig r;
    r.begin();
    r.object("Rope").addComponent<LinearRope>();
    // Uses finish, which hands back the faults, instead of finishAndStep. Gathering the fields in
    // a set makes the order of the faults irrelevant.
    auto faults = r.finish();
    std::set<std::string> fields;
    for (auto& f : faults)
        fields.insert(f.field);
    EXPECT_EQ(fields, (std::set<std::string>{"ropeStart", "ropeEnd", "lineRenderer"}));
}

} // namespace
