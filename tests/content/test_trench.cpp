/*
 * Runs the two trench collapse sequences in a simulated scene and checks what has happened at
 * given world seconds. The shared fixture builds the scene between begin() and finishAndStep(),
 * lets the opening fade pass and starts the phase timer. A test then starts the collapse by a call
 * or by moving a walker into the trigger volume, steps the world to just before and just after an
 * expected moment, and reads active flags, rock constraints, log lines and recorded events. The
 * tests of rejected scenes and of the short collapse build smaller scenes of their own on the
 * plain content rig.
 */
#include "content/trench/TrenchCollapse.h"

#include "ContentRig.h"
#include "engine/physics/CharacterController.h"
#include "scenario/core/ScenarioTimer.h"

#include <set>

using namespace engine;

namespace {

// The trench: a floor, loose rocks above it, the collapse trigger in the trench, the effects and the
// two markers, with the phase timer running.
struct TrenchRig : vrs::test::ContentRig {
    TrenchCollapse* collapse = nullptr;
    ScenarioTimer* timer = nullptr;
    SceneObject *dust = nullptr, *sounds = nullptr, *smoke = nullptr, *inTrench = nullptr, *after = nullptr;
    std::vector<SceneObject*> rocks;
    // Holds "start <seconds>" and "complete <seconds>" in the order the events were raised. Tests
    // cut the time back out of the text, so the prefixes are part of the format.
    std::vector<std::string> events;

    explicit TrenchRig(const std::string& platform = "Cardboard") : ContentRig(platform, 7, 8) {
        timer = &object("Timer").addComponent<ScenarioTimer>();
        context->scenarioTimer = timer;
        begin();
        SceneObject& floor = object("Floor", nullptr, {0, -0.5f, 0});
        // The box is 1 high around y -0.5, which puts its top face at y 0. The falling test relies
        // on that height.
        floor.addComponent<BoxCollider>().setSize({20, 1, 20});
        dust = &object("Dust");
        sounds = &object("Sounds");
        smoke = &object("Smoke");
        inTrench = &object("InTrench", nullptr, {0, -1.5f, 8});
        // The yaw differs from the rig's so that a test can tell that the marker's rotation is
        // taken over and not just its position.
        inTrench->transform().setEulerAngles({0, 90, 0});
        after = &object("After", nullptr, {-3, 0, 2});
        SceneObject& trench = object("Trench", nullptr, {0, 1, 8});
        auto& volume = trench.addComponent<BoxCollider>();
        // Around (0, 1, 8) this spans z 7 to 9 and y 0 to 2, well away from the rocks at z 0.
        volume.setSize({2, 2, 2});
        volume.setTrigger(true);
        collapse = &trench.addComponent<TrenchCollapse>();
        collapse->collapsePosition = inTrench;
        collapse->postCollapsePosition = after;
        collapse->collapseAudiosParent = sounds;
        collapse->dustParticlesParent = dust;
        collapse->cameraSmokeScreen = smoke;
        collapse->Player_m = driver;
        for (int i = 0; i < 4; ++i) {
            // Rocks stand at x -1.5, -0.5, 0.5 and 1.5, which leaves 0.6 between neighbouring 0.4
            // boxes, so they can drop side by side.
            SceneObject& rock = object("Rock" + std::to_string(i), nullptr, {-1.5f + i, 2.0f + 0.3f * i, 0});
            auto& box = rock.addComponent<BoxCollider>();
            box.setSize(glm::vec3(0.4f));
            auto& rb = rock.addComponent<Rigidbody>();
            collapse->rocks.emplace_back(&rb);
            collapse->rockColliders.emplace_back(&box);
            rocks.push_back(&rock);
        }
        // Both handlers capture the rig's address, so the rig has to stay where it was constructed
        // while the world can still raise these events.
        collapse->StartCollapse.add([this] { events.push_back("start " + std::to_string(now())); });
        collapse->CollapseComplete.add([this] { events.push_back("complete " + std::to_string(now())); });
        finishAndStep();
        world.stepSeconds(1.5); // past the fader's own fade-in at the start of the scene
        timer->StartTimer(120);
    }

    // rfind with position 0 matches only at the start of the text, so this counts the entries with
    // that prefix; each comparison adds 0 or 1.
    int completes() const {
        int n = 0;
        for (auto& e : events)
            n += e.rfind("complete", 0) == 0;
        return n;
    }
};

TEST(TrenchCollapseTest, TheDefaultCollapseRunsAtTenThirteenFourteenSeventeenAndTwentyOneSeconds) {
    TrenchRig r;
    EXPECT_FALSE(r.dust->activeSelf());
    EXPECT_FALSE(r.sounds->activeSelf());
    EXPECT_FALSE(r.smoke->activeSelf());
    // The fixture leaves m_Player unset, so the component has to have filled it in by the time the
    // scene has started.
    EXPECT_EQ(r.collapse->m_Player.get(), r.head);
    const double t0 = r.now();
    // Takes seconds since t0 and steps only what is still left, so rounding in one call does not
    // pile up in the next. Targets must rise: at(9.98) after at(1.04) steps about 8.94 s.
    auto at = [&](double s) { r.world.stepSeconds(t0 + s - r.now()); };
    r.log.clear();
    r.collapse->SetTrenchCollapsible();
    EXPECT_TRUE(r.logged("FadingOut"));
    // The fade into the trench: the start event, then the rig placed and faded in.
    at(1.04);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_LT(glm::distance(r.rig->transform().position(), r.inTrench->transform().position()), 1e-5f);
    EXPECT_NEAR(r.rig->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(r.logged("FadingIn"));
    at(9.98);
    EXPECT_TRUE(r.timer->isCounting);
    at(10.02);
    EXPECT_FALSE(r.timer->isCounting);
    at(12.98);
    EXPECT_FALSE(r.dust->activeSelf());
    // The fixture sets no constraints on the rocks, so being frozen here is the component's doing.
    EXPECT_EQ(r.rocks[0]->getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
    at(13.02);
    EXPECT_TRUE(r.dust->activeSelf());
    EXPECT_TRUE(r.sounds->activeSelf());
    EXPECT_EQ(r.rocks[0]->getComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
    EXPECT_FALSE(r.smoke->activeSelf());
    at(14.02);
    EXPECT_TRUE(r.smoke->activeSelf());
    // The fade into the trench already logged "FadingOut"; without clearing the log, the check at
    // 16.98 would find that old line.
    r.log.clear();
    at(16.98);
    EXPECT_FALSE(r.logged("FadingOut"));
    at(17.02);
    EXPECT_TRUE(r.logged("FadingOut"));
    at(18.02);
    EXPECT_FALSE(r.dust->activeSelf());
    EXPECT_FALSE(r.sounds->activeSelf());
    EXPECT_FALSE(r.smoke->activeSelf());
    at(20.98);
    EXPECT_EQ(r.completes(), 0);
    at(21.02);
    EXPECT_EQ(r.completes(), 1);
    // Runs on far beyond the end to show that completion is raised once and not again.
    at(40.0);
    EXPECT_EQ(r.completes(), 1);
}

TEST(TrenchCollapseTest, OnlyTheWalkingRigsBodyStartsTheCollapse) {
    struct Case {
        const char* name;
        bool characterController;
        bool starts;
    };
    const Case cases[] = {{"character controller", true, true}, {"kinematic sphere", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrenchRig r;
        // Opens the running scene again for one more object; finishAndStep() below closes it.
        r.begin();
        SceneObject& walker = r.object("Walker", nullptr, {0, 1, 4});
        if (c.characterController) {
            auto& cc = walker.addComponent<CharacterController>();
            cc.setHeight(1.0f);
            cc.setRadius(0.3f);
        } else {
            walker.addComponent<SphereCollider>().setRadius(0.3f);
            walker.addComponent<Rigidbody>().isKinematic = true;
        }
        r.finishAndStep();
        // Thirty moves of 0.2 carry the walker from z 4 to z 10, right through the volume at z 7
        // to 9. The move is much smaller than the volume, so the walker cannot jump over it
        // between two steps.
        for (int i = 0; i < 30; ++i) {
            walker.transform().setPosition(walker.transform().position() + glm::vec3(0, 0, 0.2f));
            r.world.step();
        }
        EXPECT_EQ(r.collapse->collapsing(), c.starts);
        // The timer stops when the collapse starts, so it must still be counting after the body
        // that is ignored has passed.
        EXPECT_EQ(r.timer->isCounting, !c.starts);
    }
}

TEST(TrenchCollapseTest, AWalkIntoTheTriggerReplacesTheDelayedStartSoOneCollapseRuns) {
    TrenchRig r;
    const double t0 = r.now();
    r.collapse->SetTrenchCollapsible();
    // Four seconds lie inside the ten second delay, so the delayed start is still pending when the
    // walker appears.
    r.world.stepSeconds(4.0);
    r.begin();
    SceneObject& walker = r.object("Walker", nullptr, {0, 1, 8});
    auto& cc = walker.addComponent<CharacterController>();
    cc.setHeight(1.0f);
    cc.setRadius(0.3f);
    r.finishAndStep();
    r.world.step();
    EXPECT_TRUE(r.collapse->collapsing());
    // Taken right after the walker is noticed, as seconds since the delayed start was requested.
    const double started = r.now() - t0;
    // Walking out and in again changes nothing while the collapse runs.
    walker.transform().setPosition({0, 1, 0});
    r.world.steps(3);
    walker.transform().setPosition({0, 1, 8});
    r.world.steps(3);
    r.world.stepSeconds(30.0);
    EXPECT_EQ(r.completes(), 1);
    ASSERT_EQ(r.events.size(), 2u);
    // substr(9) drops "complete " and leaves the number. The 11 seconds are the span from start to
    // completion in the default run, 21 - 10. A delayed start that still fired would bring a later
    // or second completion.
    EXPECT_NEAR(std::stod(r.events[1].substr(9)) - t0, started + 11.0, 0.05);
}

TEST(TrenchCollapseTest, RocksFallWhileFreeAndHoldStillOnceFrozenAgain) {
    TrenchRig r;
    std::vector<glm::vec3> start;
    for (auto* rock : r.rocks)
        start.push_back(rock->transform().position());
    r.world.stepSeconds(1.0);
    for (std::size_t i = 0; i < r.rocks.size(); ++i)
        EXPECT_LT(glm::distance(r.rocks[i]->transform().position(), start[i]), 1e-5f); // frozen at start
    r.collapse->SetTrenchCollapsible();
    // Just past 18 s, when the closing fade has ended and the effects are off again.
    r.world.stepSeconds(18.1);
    std::vector<glm::vec3> settled;
    for (std::size_t i = 0; i < r.rocks.size(); ++i) {
        settled.push_back(r.rocks[i]->transform().position());
        // The lowest rock starts at y 2.0 and comes to rest with its centre near 0.2, a drop of
        // about 1.8, so a limit of 1 leaves room for all four.
        EXPECT_LT(settled[i].y, start[i].y - 1.0f) << "rock " << i << " fell";
        EXPECT_GT(settled[i].y, 0.0f) << "rock " << i << " lies on the floor";
        // With its collider off, a free rock would sink through the floor. Holding still for the
        // next five seconds therefore shows that the constraints are back.
        EXPECT_FALSE(r.rocks[i]->getComponent<BoxCollider>()->enabled());
    }
    r.world.stepSeconds(5.0);
    for (std::size_t i = 0; i < r.rocks.size(); ++i)
        EXPECT_LT(glm::distance(r.rocks[i]->transform().position(), settled[i]), 1e-5f) << "rock " << i;
}

TEST(TrenchCollapseTest, AfterTheCollapseTheUiRigStandsAtItsPlace) {
    TrenchRig r;
    // Calls the final handler directly, so the placement is checked without running the sequence
    // first.
    r.collapse->OnCollapseComplete();
    EXPECT_LT(glm::distance(r.rig->transform().position(), r.after->transform().position()), 1e-5f);
}

TEST(TrenchCollapseTest, WithoutTheScenariosFaderTheCollapseIsRejected) {
    for (bool noContext : {true, false}) {
        vrs::test::ContentRig r("Quest");
        // The two cases differ in whether the whole context object is gone or only its fader is
        // null. Both are reported on the same field but with different reasons.
        if (noContext)
            r.world.destroyImmediate(r.context->sceneObject());
        else
            r.context->OVRFader = nullptr;
        r.begin();
        auto& t = r.object("Trench").addComponent<TrenchCollapse>();
        t.Player_m = r.driver;
        t.collapsePosition = &r.object("In");
        auto faults = r.finish();
        // The player and the collapse position are set above so that the fader is the one thing
        // left to complain about.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].field, "scenarioController");
        EXPECT_NE(faults[0].why.find(noContext ? "there is none" : "OVRFader"), std::string::npos)
            << faults[0].why;
    }
}

// ---- the short collapse ---------------------------------------------------------------------

TEST(NewTrenchCollapseTest, TheShortCollapseDropsTheTrainePlaysTheSoundsAndJumpsToPhaseSix) {
    vrs::test::ContentRig r("WebGL", 7, 8);
    r.begin();
    SceneObject& at = r.object("TrenchSpot", nullptr, {4, -2, 6});
    SceneObject& smoke = r.object("Smoke");
    smoke.setActive(false);
    SceneObject& holder = r.object("ShortCollapse");
    std::vector<AudioSource*> sounds;
    for (int i = 0; i < 3; ++i) {
        auto& s = holder.addComponent<AudioSource>();
        s.playOnAwake = false;
        // 80000 samples at 8000 per second last 10 s, so a sound that has started is still playing
        // at the later checks.
        s.clip = AudioClip::create("rumble", 80000, 1, 8000);
        sounds.push_back(&s);
    }
    SceneObject& rock = r.object("Rock", nullptr, {4, 3, 6});
    rock.addComponent<BoxCollider>();
    auto& body = rock.addComponent<Rigidbody>();
    body.constraints = RigidbodyConstraints::FreezeAll;
    auto& c = holder.addComponent<NewTrenchCollapse>();
    c.trenchTeleport = &at;
    c.smokeParent = &smoke;
    c.rocks.emplace_back(&body);
    r.finishAndStep();
    // Neither the sounds nor DSB is assigned above; the component has to collect the three sources
    // on its own object and find the driver.
    EXPECT_EQ(c.trenchSounds.size(), 3u);
    EXPECT_EQ(c.DSB.get(), r.driver);
    const double t0 = r.now();
    auto when = [&](double s) { r.world.stepSeconds(t0 + s - r.now()); };
    r.log.clear();
    c.StartCollapse();
    EXPECT_TRUE(r.logged("FadingOut"));
    when(1.48);
    // The rig is expected at y -0.5, which is 1.5 above the marker at y -2. Just before the jump
    // it must still be well away from there.
    EXPECT_GT(glm::distance(r.rig->transform().position(), glm::vec3(4, -0.5f, 6)), 1.0f);
    when(1.52);
    EXPECT_LT(glm::distance(r.rig->transform().position(), glm::vec3(4, -0.5f, 6)), 1e-5f);
    when(4.48);
    EXPECT_FALSE(sounds[0]->isPlaying());
    when(4.52);
    EXPECT_TRUE(sounds[0]->isPlaying());
    EXPECT_TRUE(smoke.activeSelf());
    EXPECT_FALSE(sounds[1]->isPlaying());
    when(7.52);
    EXPECT_TRUE(sounds[1]->isPlaying());
    EXPECT_TRUE(sounds[2]->isPlaying());
    EXPECT_EQ(body.constraints, RigidbodyConstraints::None);
    // Makes sure that phase 6 is not already current, or the last phase check would prove nothing.
    EXPECT_NE(r.driver->currentPhaseIndex, 6);
    when(13.52);
    EXPECT_EQ(r.driver->currentPhaseIndex, 6);
    EXPECT_LT(rock.transform().position().y, 3.0f);
}

TEST(NewTrenchCollapseTest, FewerThanThreeSoundsAreRejected) {
    vrs::test::ContentRig r("WebGL");
    r.begin();
    SceneObject& holder = r.object("ShortCollapse");
    // Two sources are one short of the three needed. The teleport spot is set so that no second
    // fault appears.
    holder.addComponent<AudioSource>();
    holder.addComponent<AudioSource>();
    auto& c = holder.addComponent<NewTrenchCollapse>();
    c.trenchTeleport = &r.object("Spot");
    auto faults = r.finish();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].field, "trenchSounds");
}

} // namespace
