/*
 * Drives the warp controller through whole moves and checks what the player would see, from
 * departure to landing. A typical test adds points and links to a WarpScene, sets controller
 * fields, calls finish() to start the scene, then uses select() and arrive() and reads the visible
 * points, rig position and event counters. Setup that Start has to see must come before finish().
 * Glides and floor changes are tested apart because they differ in lock, events and placement. The
 * validation tests at the end skip the fixture and load a scene from JSON text.
 */
#include "WarpFixture.h"

#include "app/AppTestUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderers.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneLoader.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/pointers/LaserPointerInteraction.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using vrs::test::WarpScene;

namespace {

void expectNear(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Four points: A at the start, B and C reachable from it, D only from B; B lists itself.
void graph(WarpScene& s) {
    // The links decide which points are shown after an arrival, not which ones select() accepts:
    // several tests go straight from the start to D, which A does not list.
    s.addPoint("A", {0, 0, 1});
    s.addPoint("B", {0, 0, 5});
    s.addPoint("C", {4, 0, 1});
    s.addPoint("D", {4, 0, 9});
    s.link("A", {"B", "C"});
    s.link("B", {"A", "B", "D"});
    s.link("C", {"A"});
    s.link("D", {"B"});
}

struct ArrivalCase {
    const char* name;
    const char* destination;
    // The complete expected list, in the order visible() reports it, so a point too many fails as
    // well as one missing.
    std::vector<std::string> visible;
};

class WarpArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(WarpArrival, ShowsTheDestinationsRoadmapAndHidesTheDestination) {
    const ArrivalCase& c = GetParam();
    WarpScene s;
    graph(s);
    auto& panels = s.scene->createObject("Panels");
    auto& panel = s.scene->createObject("Panel", &panels);
    auto& crate = s.scene->createObject("Crate");
    s.warp->panelParent = &panels;
    // Panel and crate are switched off by different routes: the panel as a child of panelParent,
    // the crate because the destination's own roadmap lists it.
    s.roadmap(c.destination).nearbyObjectsToTurnOff.emplace_back(&crate);
    int arrived = 0;
    // Counts the destination's own arrival event, apart from the controller-wide TravelComplete
    // behind s.completed. Each must fire once.
    s.roadmap(c.destination).runWhenArrive.add([&] { ++arrived; });
    s.finish();

    s.select(c.destination);
    EXPECT_TRUE(s.warp->isMoving);
    EXPECT_TRUE(s.visible().empty()) << "every point hides at departure";
    s.arrive();
    EXPECT_EQ(s.visible(), c.visible);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(crate.activeSelf());
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(s.completed, 1);
    EXPECT_GT(s.travelling, 0);
    EXPECT_EQ(s.warp->selectedWarpPoint.get(), &s.wp(c.destination));
    expectNear(s.rigPosition(), WarpScene::landing(s.point[c.destination]->transform().position(), 0));
}

INSTANTIATE_TEST_SUITE_P(Roadmaps, WarpArrival,
                         ::testing::Values(ArrivalCase{"ToB_ListsItselfYetStaysHidden", "B", {"A", "D"}},
                                           ArrivalCase{"ToC", "C", {"A"}}, ArrivalCase{"ToD", "D", {"B"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first arrival shows A and D. The second must leave B alone, so points shown by the previous
// roadmap may not linger.
TEST(WarpController, ThenRoadmapsDecideFromOnePointToTheNext) {
    WarpScene s;
    graph(s);
    s.finish();
    s.select("B");
    s.arrive();
    s.select("D");
    s.arrive();
    EXPECT_EQ(s.visible(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(s.completed, 2);
}

TEST(WarpController, APointWithoutRoadmapStillEndsTheGlide) {
    WarpScene s;
    s.addPoint("A", {0, 0, 1});
    // The last argument leaves the point without a roadmap. Arrival then has nothing to show, yet
    // it must still release isMoving, because a lock left set would make the controller ignore
    // later selections.
    s.addPoint("Bare", {0, 0, 3}, false);
    s.link("A", {"Bare"});
    s.finish();
    s.select("Bare");
    s.arrive();
    EXPECT_FALSE(s.warp->isMoving);
    EXPECT_TRUE(s.visible().empty());
    EXPECT_EQ(s.completed, 1);
}

TEST(WarpController, ASelectionDuringAGlideChangesNothing) {
    WarpScene s;
    graph(s);
    s.finish();
    s.select("B");
    // One step puts the glide under way before the second selection. The platform line being
    // logged once shows that the refused call stopped before that stage, and the landing at B
    // shows that the running glide kept its target.
    s.world.step();
    s.select("C");
    EXPECT_EQ(s.warp->selectedWarpPoint.get(), &s.wp("B"));
    EXPECT_EQ(s.log.count("WE ARE ON"), 1u);
    s.arrive();
    expectNear(s.rigPosition(), WarpScene::landing({0, 0, 5}, 0));
    EXPECT_EQ(s.completed, 1);
}

// isMoving doubles as a lock that other components may hold, so a refused selection must leave no
// trace. The hover tint is set beforehand because an accepted selection would reset it to white.
TEST(WarpController, ASelectionWhileAnotherComponentHoldsTheLockChangesNothing) {
    WarpScene s;
    graph(s);
    s.finish();
    s.point["B"]->setActive(true);
    s.wp("B").HandleOnOver();
    s.warp->isMoving = true; // an open panel's movement lock
    s.select("B");
    // Gives a glide that was started by mistake time to move the rig.
    s.steps(10);
    EXPECT_TRUE(s.point["B"]->activeSelf());
    EXPECT_EQ(s.tint("B"), Color(1, 0, 0, 1));
    expectNear(s.rigPosition(), {0, 0, 0});
    EXPECT_EQ(s.log.count("WE ARE ON"), 0u);
    EXPECT_EQ(s.completed, 0);

    // The same call succeeds once the lock is free, so the lock alone was what stopped it.
    s.warp->isMoving = false;
    s.select("B");
    EXPECT_TRUE(s.warp->isMoving);
    EXPECT_EQ(s.tint("B"), Color(1, 1, 1, 1)) << "a selected point goes back to the rest tint";
}

// With the rig already on the landing spot, length and duration are both 0, and a fraction of
// elapsed over duration would be 0 / 0. The arrival has to happen inside select(), before any
// step, so IsTraveling is not raised at all while TravelComplete still is.
TEST(WarpController, AZeroLengthGlideArrivesInTheSelectingCall) {
    WarpScene s;
    graph(s);
    s.finish("Quest");
    s.rig->transform().setPosition(WarpScene::landing({4, 0, 1}, 0));
    s.timer->PauseTimer();
    s.select("C");
    EXPECT_FALSE(s.warp->isMoving);
    EXPECT_EQ(s.completed, 1);
    EXPECT_EQ(s.travelling, 0);
    EXPECT_TRUE(s.timer->isCounting) << "resumed whether or not it counted before";
    const glm::vec3 p = s.rigPosition();
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
    expectNear(p, WarpScene::landing({4, 0, 1}, 0));
    EXPECT_EQ(s.visible(), (std::vector<std::string>{"A"}));
}

TEST(WarpController, TheGlideIsStraightAndEven) {
    WarpScene s;
    graph(s);
    s.finish();
    // The rig starts at the origin, so the landing spot is also the whole displacement, and the
    // position at fraction f is simply to * f.
    const glm::vec3 to = WarpScene::landing({0, 0, 5}, 0);
    const float length = glm::length(to);
    std::vector<glm::vec3> at;
    s.warp->IsTraveling.add([&] { at.push_back(s.rigPosition()); });
    s.select("B");
    s.arrive();
    // elapsed runs 0, dt, 2dt ... while below length / speed, each frame placed before it grows.
    const float duration = length / s.warp->moveSpeed;
    std::vector<float> fractions;
    // Adds the step repeatedly, as a running clock does, instead of multiplying an index. Rounding
    // then builds up the same way, which matters at the end, where a tiny difference could add or
    // drop a sample.
    for (float e = 0.0f; e < duration; e += WarpScene::kStep)
        fractions.push_back(e / duration);
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(at.size(), fractions.size());
    for (std::size_t i = 0; i < at.size(); ++i)
        expectNear(at[i], to * fractions[i]);
    expectNear(s.rigPosition(), to);
}

struct HeightCase {
    // Serves as the platform given to finish(), as the end of the expected log line and as the
    // name of the test case.
    const char* platform;
    float expected; // < 0: the scene's value
    const char* trace;
};

class WarpHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(WarpHeight, LandsTheHeadOverThePointAtThePlatformsHeight) {
    const HeightCase& c = GetParam();
    WarpScene s;
    graph(s);
    // The landing sits at y = 3, so the floor's own height and the player height can be told apart
    // in the result.
    auto& landingObject = s.scene->createObject("Landing");
    landingObject.transform().setPosition({10, 3, 10});
    landingObject.addComponent<WarpPointRoadmap>().nearbyPoints.emplace_back(s.point["A"]);
    s.warp->playerHeight = 1.2f;
    s.finish(c.platform);
    // Cardboard carries -1 and so expects the 1.2 set above; every other case overrides that value
    // with 0 or 1.5.
    const float h = c.expected < 0 ? 1.2f : c.expected;

    s.select("C");
    EXPECT_TRUE(s.log.contains(std::string("WE ARE ON ") + c.platform));
    EXPECT_TRUE(s.log.contains(c.trace));
    s.arrive();
    expectNear(s.rigPosition(), WarpScene::landing({4, 0, 1}, h));
    EXPECT_FLOAT_EQ(s.warp->playerHeight, h);

    // The floor change keeps the height the last selection chose.
    s.warp->SelectFloorChange(&landingObject);
    // The jump comes on step 100 after the call, so 101 is just past it. A floor change puts the
    // rig itself on the landing, without the horizontal head correction of a glide: on WebGL it
    // ends at (10, 3 + 1.5, 10).
    s.steps(101);
    expectNear(s.rigPosition(), glm::vec3(10, 3 + h, 10));
    EXPECT_EQ(s.visible(), (std::vector<std::string>{"A"}));
}

INSTANTIATE_TEST_SUITE_P(Platforms, WarpHeight,
                         ::testing::Values(HeightCase{"Quest", 0, "Setting player height to 0"},
                                           HeightCase{"Rift", 0, "Setting player height to 0"},
                                           HeightCase{"Go", 0, "Setting player height to 0"},
                                           HeightCase{"SteamVR", 0, "Setting player height to 0"},
                                           HeightCase{"Cardboard", -1, "Using public playerHeight"},
                                           HeightCase{"WebGL", 1.5f, "Setting player height to 1.5"},
                                           HeightCase{"iOS", 1.5f, "Setting player height to 1.5"}),
                         [](const auto& info) { return std::string(info.param.platform); });

TEST(WarpController, TheTimerPausesForTheGlideAndResumesOnArrival) {
    WarpScene s;
    graph(s);
    s.finish();
    s.timer->StartTimer(60);
    s.steps(10);
    const float before = s.timer->timePassed;
    s.select("D");
    EXPECT_FALSE(s.timer->isCounting);
    bool countedWhileGliding = false;
    // The flag latches, so a timer that ran for even one frame of the glide is caught. The
    // equality after arrival also shows that no time slipped in on the first or last frame.
    s.warp->IsTraveling.add([&] { countedWhileGliding |= s.timer->isCounting; });
    s.arrive();
    EXPECT_FALSE(countedWhileGliding);
    EXPECT_FLOAT_EQ(s.timer->timePassed, before);
    EXPECT_TRUE(s.timer->isCounting);
    s.world.step();
    EXPECT_GT(s.timer->timePassed, before);
}

// The timer stops in the call itself, but the rig stays put for 99 steps and moves on the 100th,
// the same step that resumes the timer. The glide counters stay at 0 because a floor change raises
// neither IsTraveling nor TravelComplete.
TEST(WarpController, TheFloorChangePausesTheTimerBehindTheFade) {
    WarpScene s;
    graph(s);
    auto& landing = s.scene->createObject("Landing");
    landing.transform().setPosition({0, 4, 0});
    s.finish();
    s.timer->StartTimer(60);
    s.warp->SelectFloorChange(&landing);
    EXPECT_FALSE(s.timer->isCounting);
    EXPECT_FALSE(s.warp->isMoving) << "the floor change takes no lock";
    s.steps(99);
    EXPECT_FALSE(s.timer->isCounting);
    expectNear(s.rigPosition(), {0, 0, 0});
    s.world.step();
    EXPECT_TRUE(s.timer->isCounting);
    expectNear(s.rigPosition(), {0, 4, 0});
    EXPECT_TRUE(s.visible().empty()) << "a landing without roadmap shows nothing";
    EXPECT_EQ(s.completed, 0);
    EXPECT_EQ(s.travelling, 0);
}

TEST(WarpController, TheVignetteDarkensForTheGlideAndClearsAfterIt) {
    WarpScene s;
    graph(s);
    s.finish("Quest");
    std::vector<float> during;
    s.warp->IsTraveling.add([&] { during.push_back(s.vignetteImage->color.w); });
    s.select("D");
    EXPECT_TRUE(s.vignette->isFaded);
    s.arrive();
    // 0.75 s is 37.5 steps of 0.02 s, so a glide of more than 40 frames has room to reach full
    // darkness before it ends.
    ASSERT_GT(during.size(), 40u) << "the glide outlasts the 0.75 s darkening";
    EXPECT_FLOAT_EQ(during.back(), 1.0f);
    // The overlay may hold its value or darken from one frame to the next, but not brighten before
    // the arrival.
    for (std::size_t i = 1; i < during.size(); ++i)
        EXPECT_GE(during[i], during[i - 1]);
    EXPECT_TRUE(s.vignette->isFaded) << "clearing has only begun";
    s.steps(30);
    EXPECT_FLOAT_EQ(s.vignetteImage->color.w, 0.0f);
    EXPECT_FALSE(s.vignette->isFaded);
}

// The listener samples every glide frame, since a brief darkening could be gone again by the time
// of the checks at the end.
TEST(WarpController, TheVignetteNeverDarkensInTheBrowser) {
    WarpScene s;
    graph(s);
    s.finish("WebGL");
    bool darkened = false;
    s.warp->IsTraveling.add([&] { darkened |= s.vignetteImage->color.w > 0.0f; });
    s.select("D");
    s.arrive();
    s.steps(30);
    EXPECT_FALSE(darkened);
    EXPECT_EQ(s.vignetteImage->color.w, 0.0f);
    EXPECT_FALSE(s.vignette->isFaded);
    EXPECT_EQ(s.completed, 1);
}

// Five steps after the first arrival the overlay is partly cleared. The second glide neither goes
// on clearing it nor darkens it again; it holds that value until its own arrival starts the
// clearing anew.
TEST(WarpController, AGlideStartedWhileTheVignetteClearsFreezesItUntilTheNextArrival) {
    WarpScene s;
    graph(s);
    s.finish("Quest");
    s.select("B");
    s.arrive();
    s.steps(5);
    const float reached = s.vignetteImage->color.w;
    // The value must lie strictly between the two ends, because an overlay already at 0 or 1 would
    // look frozen in any case.
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    s.select("D");
    for (int i = 0; i < 20; ++i) {
        s.world.step();
        EXPECT_FLOAT_EQ(s.vignetteImage->color.w, reached);
    }
    s.arrive();
    s.steps(30);
    EXPECT_FLOAT_EQ(s.vignetteImage->color.w, 0.0f);
    EXPECT_FALSE(s.vignette->isFaded);
}

// P1 and P2 are both 2 units from the origin, where the rig stands, and P1 is the earlier child.
// Each links to a different point, so the visible one tells which won: P3 for P1, P4 for P2.
TEST(WarpController, MoveRangeStartsFromTheNearestPointEarlierChildOnATie) {
    WarpScene s;
    s.addPoint("P1", {2, 0, 0});
    s.addPoint("P2", {-2, 0, 0});
    s.addPoint("P3", {0, 0, 6});
    s.addPoint("P4", {0, 0, -6});
    s.link("P1", {"P3"});
    s.link("P2", {"P4"});
    s.warp->useMoveRange = true;
    s.finish();
    EXPECT_EQ(s.visible(), (std::vector<std::string>{"P3"}));
}

// D is hidden before the start and must stay so, while the others stay shown: without
// useMoveRange, Start leaves the visibility alone.
TEST(WarpController, WithoutMoveRangeThePointsKeepTheirSceneVisibility) {
    WarpScene s;
    graph(s);
    s.point["D"]->setActive(false);
    s.finish();
    EXPECT_EQ(s.visible(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(WarpController, StartGivesEveryChildAPointWiredForGazeLaserAndTint) {
    WarpScene s;
    s.addPoint("A", {0, 0, 3});
    // A child of the points parent without a WarpPoint. Start has to add the component and keep
    // child order, so this one lands at index 1 behind A.
    auto& bare = s.scene->createObject("Bare", s.points);
    bare.transform().setPosition({0, 0, 6});
    auto& teleports = s.scene->createObject("Teleports");
    auto& spot = s.scene->createObject("Spot", &teleports);
    // Sits one level below a teleport spot. Spot is counted as the teleport point, whereas its
    // child Marker is switched off at the start.
    auto& marker = s.scene->createObject("Marker", &spot);
    s.warp->teleportPointsParent = &teleports;
    s.finish();

    ASSERT_EQ(s.warp->warpPoints.size(), 2u);
    ASSERT_NE(bare.getComponent<WarpPoint>(), nullptr);
    EXPECT_EQ(s.warp->warpPoints[1].get(), bare.getComponent<WarpPoint>());
    EXPECT_EQ(s.warp->teleportPoints.size(), 1u);
    EXPECT_FALSE(marker.activeSelf());
    WarpPoint& a = s.wp("A");
    EXPECT_NE(s.point["A"]->getComponent<Veyrig::LaserPointerInteraction>(), nullptr);
    ASSERT_NE(a.interactiveItem.get(), nullptr);
    EXPECT_EQ(a.sRadial.get(), s.radial);
    EXPECT_EQ(a.playerPosition.get(), s.head);
    EXPECT_EQ(s.tint("A"), Color(1, 1, 1, 1));

    a.interactiveItem->Over();
    EXPECT_EQ(s.tint("A"), Color(1, 0, 0, 1));
    a.interactiveItem->Out();
    EXPECT_EQ(s.tint("A"), Color(1, 1, 1, 1));
    a.interactiveItem->Click(); // a laser click
    EXPECT_TRUE(s.warp->isMoving);
}

// The dwell event belongs to the shared radial and names no point, so each point must remember
// whether the gaze is on it. Over() followed by a completed dwell selects C; for A the Out() in
// between clears that state and the same event does nothing.
TEST(WarpController, AFullDwellSelectsThePointGazedAt) {
    WarpScene s;
    graph(s);
    s.finish();
    s.wp("C").interactiveItem->Over();
    s.radial->OnSelectionComplete.invoke();
    EXPECT_TRUE(s.warp->isMoving);
    EXPECT_EQ(s.warp->selectedWarpPoint.get(), &s.wp("C"));
    s.wp("C").interactiveItem->Out();
    s.arrive();
    s.wp("A").interactiveItem->Over();
    s.wp("A").interactiveItem->Out();
    s.radial->OnSelectionComplete.invoke();
    EXPECT_FALSE(s.warp->isMoving) << "a dwell after the gaze left selects nothing";
}

// These messages are matched by method name, so renaming a handler breaks the desktop pointer
// without a compile error. Selection is reached in two ways: Click through the interactive item
// and HandleOnSelected on the point directly.
TEST(WarpController, TheDesktopPointersMessagesReachThePoint) {
    WarpScene s;
    graph(s);
    s.finish("WebGL");
    s.point["C"]->sendMessage("HandleOnOver");
    EXPECT_EQ(s.tint("C"), Color(1, 0, 0, 1));
    s.point["C"]->sendMessage("HandleOnOut");
    EXPECT_EQ(s.tint("C"), Color(1, 1, 1, 1));
    s.point["C"]->sendMessage("Click"); // the desktop camera's click lands on the interactive item
    EXPECT_EQ(s.warp->selectedWarpPoint.get(), &s.wp("C"));
    s.arrive();
    s.point["A"]->sendMessage("HandleOnSelected");
    EXPECT_EQ(s.warp->selectedWarpPoint.get(), &s.wp("A"));
}

TEST(WarpController, AShownPointTurnsToTheHeadAboutTheVerticalOnly) {
    WarpScene s;
    graph(s);
    s.finish();
    // Moving the rig cancels the head's sideways offset and puts the head right above the origin.
    // From C at (4, 0, 1) the flat direction is then (-4, 0, -1), and the 1.6 of height must not
    // tilt the point.
    s.rig->transform().setPosition({-0.3f, 0, 0.2f}); // head at (0, 1.6, 0)
    SceneObject& c = *s.point["C"];
    // The point turns when it is activated, so it has to go off and on again after the rig has
    // moved.
    c.setActive(false);
    c.setActive(true);
    const glm::vec3 e = c.transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    const glm::vec3 f = c.transform().forward();
    expectNear(f, glm::normalize(glm::vec3(-4, 0, -1)));
}

TEST(WarpController, ThePointArrivedAtIsHiddenAndTheOthersShownOnLanding) {
    WarpScene s;
    graph(s);
    auto& landing = s.scene->createObject("Landing");
    landing.addComponent<WarpPointRoadmap>().nearbyPoints = {s.point["C"], s.point["D"]};
    s.finish();
    // The landing lists C and D only, yet A and B remain: this call switches points on and hides
    // none. That is why the next check first calls DisableAllWarpPoints.
    s.warp->EnableNearSelected(nullptr, &landing);
    EXPECT_EQ(s.visible(), (std::vector<std::string>{"A", "B", "C", "D"}));
    s.warp->DisableAllWarpPoints(s.warp->warpPoints);
    s.warp->EnableNearSelected(&s.wp("A"), &landing);
    EXPECT_EQ(s.visible(), (std::vector<std::string>{"B", "C"})) << "the point wins over the landing";
    // With neither a point nor a landing the call has to return quietly; there is no result to
    // compare.
    s.warp->EnableNearSelected(nullptr, nullptr);
}

TEST(WarpController, HidesTheLaserLineAndMoveButtonsOnlyWhileGliding) {
    WarpScene s;
    graph(s);
    auto& laser = s.scene->createObject("Laser");
    auto& line = laser.addComponent<LineRenderer>();
    auto& buttons = s.scene->createObject("MoveButtons");
    s.warp->laserPointer = &laser;
    s.warp->moveButtonParent = &buttons;
    s.finish();
    bool shownDuring = false;
    s.warp->IsTraveling.add([&] { shownDuring |= line.enabled() || buttons.activeSelf(); });
    // Starts as true so that a listener that is never called fails the check below instead of
    // passing it.
    bool shownAtComplete = true;
    s.warp->TravelComplete.add([&] { shownAtComplete = line.enabled() || buttons.activeSelf(); });
    s.select("B");
    s.arrive();
    EXPECT_FALSE(shownDuring);
    EXPECT_FALSE(shownAtComplete) << "they come back after TravelComplete";
    EXPECT_TRUE(line.enabled());
    EXPECT_TRUE(buttons.activeSelf());
}

// The refusal must come before the controller takes the lock or hides the points. Otherwise the
// player would be left with no visible point and every later selection ignored.
TEST(WarpController, ARigThatIsNotSetRefusesTheMoveWithAnError) {
    WarpScene s;
    graph(s);
    s.warp->m_Player = nullptr;
    s.finish();
    s.select("B");
    EXPECT_FALSE(s.warp->isMoving);
    EXPECT_TRUE(s.point["B"]->activeSelf());
    EXPECT_EQ(s.log.count("m_Player is not set"), 1u);
}

struct BadScene {
    const char* name;
    // JSON text spliced in right after the component's type, hence the leading comma in each case.
    const char* fields;
    // Only the tail of the message. The test puts the scene, object and component names in front
    // and compares the whole text, so the loader's wording is part of what is checked.
    const char* error;
};

class WarpValidation : public ::testing::TestWithParam<BadScene> {};

TEST_P(WarpValidation, ASceneWithABadFieldDoesNotStart) {
    const BadScene& c = GetParam();
    // The loader looks components up by type name, so the types have to be registered before the
    // file is read.
    vrs::registerAllTypes();
    vrs::test::FreshDir dir;
    vrs::test::writeText(dir / "warp.scene.json",
                         std::string(R"({"objects": [{"name": "Points"}, {"name": "Warp", "components": [)") +
                             R"({"type": "WarpController")" + c.fields + "}]}]}");
    World world;
    std::string err;
    Scene* scene =
        loadSceneFile(world, std::make_shared<FolderSource>(dir.path()), "warp.scene.json", "Warp", err);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(err, std::string("Scene 'Warp', object 'Warp', component 'WarpController', ") + c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WarpValidation,
    ::testing::Values(BadScene{"ZeroSpeed", R"(, "warpPointsParent": {"ref": "Points"}, "moveSpeed": 0)",
                               "field 'moveSpeed': must be greater than 0"},
                      BadScene{"NegativeSpeed", R"(, "warpPointsParent": {"ref": "Points"}, "moveSpeed": -1)",
                               "field 'moveSpeed': must be greater than 0"},
                      BadScene{"NoPointsParent", R"(, "moveSpeed": 2)",
                               "field 'warpPointsParent': is required"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the rejected speeds: 0.5 shows that the limit is above 0 and not at 1. If
// loading fails, the loader's own error is printed.
TEST(WarpController, APositiveSpeedLoads) {
    vrs::registerAllTypes();
    vrs::test::FreshDir dir;
    vrs::test::writeText(
        dir / "warp.scene.json",
        R"({"objects": [{"name": "Points"}, {"name": "Warp", "components": [{"type": "WarpController", "warpPointsParent": {"ref": "Points"}, "moveSpeed": 0.5}]}]})");
    World world;
    std::string err;
    EXPECT_NE(
        loadSceneFile(world, std::make_shared<FolderSource>(dir.path()), "warp.scene.json", "Warp", err),
        nullptr)
        << err;
}

} // namespace
