/*
 * Runs the scenario driver inside a small simulated scene and checks what its phase moves and
 * scene operations leave behind. A test builds a DriverScene for one platform from JSON phases,
 * calls a driver method, then advances the world clock in steps chosen to land just before and
 * just after the expected delay. Results are read from phase index, transforms, active flags and
 * counted log lines. Parameter tables cover what differs by platform, so a new platform or rig
 * level usually means a new row. Operations that wait do nothing visible until the clock is
 * stepped.
 */
#include "engine/render/Screen.h"
#include "interaction/cameras/WebGLCameraDrag.h"
#include "platform/settings/SettingsManager.h"
#include "test_driver_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::call;
using vrs::test::DriverScene;
using vrs::test::json;
using vrs::test::ref;
using vrs::test::titlePhase;

namespace {

// Phase 1 takes the trainee to Target, at (10, 0, 5) turned 90 degrees.
json movingScenario(bool dontMovePanel = true) {
    // The runAfterPhase calls log "Debug called from after0", "after1" or "after2", so a test can
    // tell from the log which phase's event was raised.
    json first = titlePhase("First");
    first["runAfterPhase"] = json::array({call("DebugFunction", "after0")});
    json moving = titlePhase("There");
    moving["moveToThisLocation"] = ref("Target");
    moving["dontMovePanel"] = dontMovePanel;
    moving["runAfterPhase"] = json::array({call("DebugFunction", "after1")});
    json third = titlePhase("Third");
    third["runAfterPhase"] = json::array({call("DebugFunction", "after2")});
    return json::array({first, moving, third});
}

// Target lies at height 0, so a y of 1.5 in a row means the move adds eye height, while headset
// rows keep 0. For WebGL the yaw is compared in world space, for the others in local space.
struct MoveCase {
    const char* platform;
    const char* moved; // the rig object that moves
    glm::vec3 position;
    float yaw;        // its local yaw afterwards
    bool placesPanel; // outside the browser build
};

class FadeAndMove : public ::testing::TestWithParam<MoveCase> {};

// The head's world yaw is 30 (neck 20, head 10); the neck's local yaw is 20.
TEST_P(FadeAndMove, MovesTheRigLevelOfThePlatformBehindAFade) {
    const MoveCase& c = GetParam();
    DriverScene s(c.platform, movingScenario());
    // A scene that fails to load leaves dsb null; stopping here prints the load error instead of
    // dereferencing it.
    ASSERT_NE(s.dsb, nullptr) << s.error;
    const glm::vec3 before = s.obj(c.moved)->transform().position();
    // Loading writes log lines too, so the log is cleared to make the counts below cover this one
    // change.
    s.log.clear();
    s.dsb->ChangePhase(1);
    EXPECT_EQ(s.count("Teleport triggered"), 1);
    EXPECT_TRUE(s.dsb->isMoving);
    // The two steps bracket the switch: at 1.4 s the old phase must still be current, at 1.6 s the
    // new one. Changing the fade timing in the driver means changing both numbers.
    s.world.stepSeconds(1.4);
    // Still the previous phase, behind the fade, nothing moved yet.
    EXPECT_EQ(s.dsb->currentPhaseIndex, 0);
    EXPECT_GT(s.obj("Fade")->getComponent<Fader>()->alpha(), 0.0f);
    EXPECT_NEAR(glm::distance(s.obj(c.moved)->transform().position(), before), 0.0f, 1e-5f);
    s.world.stepSeconds(0.2);
    EXPECT_EQ(s.dsb->currentPhaseIndex, 1);
    EXPECT_FALSE(s.dsb->isMoving);
    const Transform& rig = s.obj(c.moved)->transform();
    EXPECT_NEAR(glm::distance(rig.position(), c.position), 0.0f, 1e-4f);
    // WebGL turns the neck itself to the 90 degrees of Target. The other platforms turn a parent
    // of the neck, and their expected local yaw is 80, ten degrees less than Target's.
    if (std::string(c.platform) == "WebGL")
        EXPECT_NEAR(rig.eulerAngles().y, c.yaw, 1e-3f);
    else
        EXPECT_NEAR(rig.localEulerAngles().y, c.yaw, 1e-3f);
    SceneObject* p = s.panel(1);
    EXPECT_TRUE(p->activeSelf());
    if (c.placesPanel) {
        // Fixed height even though the phase keeps its panel where it is.
        EXPECT_NEAR(p->transform().position().y, 1.5f, 1e-4f);
        EXPECT_EQ(p->parent(), s.obj("WorldCanvas"));
    } else {
        EXPECT_EQ(p->parent(), s.obj("ScreenCanvas"));
    }
    // ChangePhase asks for no event.
    EXPECT_EQ(s.count("Debug called from after0"), 0);
    EXPECT_EQ(s.count("Debug called from after1"), 0);
    // The two yaw messages belong to the branch that moves Body. Phones and the browser build move
    // another object and must not log them.
    const bool headset = std::string(c.moved) == "Rig/Offset/Body";
    EXPECT_EQ(s.count("The original value from Player Position Parent is 20"), headset ? 1 : 0);
    EXPECT_EQ(s.count("The adjusted value from Player Position Parent is 20"), headset ? 1 : 0);
}

// Three rig levels are covered: phones move the whole Rig, the browser build moves Neck, and
// headsets move Body. Only the WebGL row leaves the new panel on the screen canvas.
INSTANTIATE_TEST_SUITE_P(Table, FadeAndMove,
                         ::testing::Values(MoveCase{"Cardboard", "Rig", {10, 1.5f, 5}, 80.0f, true},
                                           MoveCase{"iOS", "Rig", {10, 1.5f, 5}, 80.0f, true},
                                           MoveCase{
                                               "WebGL", "Rig/Offset/Body/Neck", {10, 1.5f, 5}, 90.0f, false},
                                           MoveCase{"Rift", "Rig/Offset/Body", {10, 0, 5}, 80.0f, true},
                                           MoveCase{"Quest", "Rig/Offset/Body", {10, 0, 5}, 80.0f, true},
                                           MoveCase{"Go", "Rig/Offset/Body", {10, 0, 5}, 80.0f, true},
                                           MoveCase{"SteamVR", "Rig/Offset/Body", {10, 0, 5}, 80.0f, true}));

// The second request comes 0.5 s into a change that needs about 1.5 s. It must be dropped whole:
// one teleport in the log, phase 1 current and panel 2 still hidden. If it were queued instead,
// the 3 s step would be long enough for it to show.
TEST(FadeAndMove, ASecondMoveWhileOneRunsIsDroppedWithItsPanel) {
    DriverScene s("Rift", movingScenario());
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // This selects phase 1 as the one whose event is raised, which is why after1 is expected at
    // the end.
    s.dsb->SetPanelTo(1);
    s.dsb->FadeOutAndChangePhase(1);
    EXPECT_FALSE(s.shown(0));
    EXPECT_EQ(s.panel(0)->parent(), s.obj("ScenarioUI"));
    s.world.stepSeconds(0.5);
    s.dsb->FadeOutAndChangePhase(2);
    s.world.stepSeconds(3.0);
    EXPECT_EQ(s.count("Teleport triggered"), 1);
    EXPECT_EQ(s.dsb->currentPhaseIndex, 1);
    EXPECT_TRUE(s.shown(1));
    EXPECT_FALSE(s.shown(2));
    EXPECT_EQ(s.count("Debug called from after1"), 1);
}

// Without a SetPanelTo call the event comes from phase 0, although the change goes to phase 2.
// Together with the test above, this fixes that the event follows the panel setting and not the
// argument.
TEST(FadeAndMove, RaisesThePhaseAtPanelToNotTheTarget) {
    DriverScene s("Quest", movingScenario());
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->FadeOutAndChangePhase(2);
    s.world.stepSeconds(2.0);
    EXPECT_EQ(s.dsb->currentPhaseIndex, 2);
    EXPECT_TRUE(s.shown(2));
    EXPECT_EQ(s.count("Debug called from after0"), 1);
    EXPECT_EQ(s.count("Debug called from after2"), 0);
    // Phase 2 has no place of its own: nothing moved.
    EXPECT_NEAR(glm::length(s.obj("Rig/Offset/Body")->transform().position()), 0.0f, 1e-5f);
}

enum class Op { Activate, Deactivate };

struct DelayCase {
    Op op;
    const char* object;
    bool before; // active before the delay ends
    bool after;
};

class DelayedOps : public ::testing::TestWithParam<DelayCase> {};

// The checks fall at 1.45 s and 1.55 s, 50 ms either side of the 1.5 s delay, so a delay that
// drifts by more than that fails one of them.
TEST_P(DelayedOps, TakeEffectAfterOneAndAHalfSeconds) {
    const DelayCase& c = GetParam();
    DriverScene s("Rift", json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    SceneObject* o = s.obj(c.object);
    if (c.op == Op::Activate)
        s.dsb->SetActiveAfterDelay(o);
    else
        s.dsb->SetInactiveAfterDelay(o);
    s.world.stepSeconds(1.45);
    EXPECT_EQ(o->activeSelf(), c.before);
    s.world.stepSeconds(0.1);
    EXPECT_EQ(o->activeSelf(), c.after);
}

// Dummy starts inactive and Screen active, so both rows see a real change of state.
INSTANTIATE_TEST_SUITE_P(Table, DelayedOps,
                         ::testing::Values(DelayCase{Op::Activate, "Dummy", false, true},
                                           DelayCase{Op::Deactivate, "Screen", true, false}));

// Activation is due at 1.5 s. Deactivation is asked for at 1.0 s and so is due at 2.5 s. The
// checks at 1.6 s and 2.6 s see both take effect in turn; a shared timer that restarted would miss
// the first.
TEST(SceneOps, DelayedCallsDoNotCancelEachOther) {
    DriverScene s("Rift", json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    SceneObject* o = s.obj("Dummy");
    s.dsb->SetActiveAfterDelay(o);
    s.world.stepSeconds(1.0);
    s.dsb->SetInactiveAfterDelay(o);
    s.world.stepSeconds(0.6);
    EXPECT_TRUE(o->activeSelf());
    s.world.stepSeconds(1.0);
    EXPECT_FALSE(o->activeSelf());
}

// The scene callback edits the JSON before loading. The nested children[0] steps lead from Rig
// through Offset and Body to Neck, whose transform is replaced.
TEST(SceneOps, CameraRotateTurnsTheRigToTheHeadYawPlusTheAmount) {
    DriverScene s("Rift", json::array({titlePhase("First")}), [](json& scene) {
        // A pitched and rolled neck: the rig ends upright.
        for (auto& o : scene["objects"])
            if (o["name"] == "Rig")
                o["children"][0]["children"][0]["children"][0]["transform"] = {{"rotation", {10, 20, 5}}};
    });
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // Read before the rotation, because turning the neck also turns the head below it.
    const float headYaw = s.head()->transform().eulerAngles().y;
    s.dsb->CameraRotate(90.0f);
    s.world.stepSeconds(1.45);
    EXPECT_NEAR(s.obj("Rig/Offset/Body/Neck")->transform().eulerAngles().x, 10.0f, 1e-3f);
    s.world.stepSeconds(0.1);
    const glm::vec3 e = s.obj("Rig/Offset/Body/Neck")->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    // The sum is wrapped because Euler angles are compared within one turn: a head yaw of 300 plus
    // 90 gives 390, which must read as 30.
    EXPECT_NEAR(e.y, std::fmod(headYaw + 90.0f, 360.0f), 1e-3f);
}

TEST(SceneOps, ToggleFogInvertsAndTwiceRestores) {
    DriverScene s("Rift", json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // Both starting values are tried, so a toggle that merely sets a fixed value cannot pass.
    for (bool start : {false, true}) {
        RenderSettings::of(s.world).fog = start;
        s.dsb->ToggleFog();
        EXPECT_EQ(RenderSettings::of(s.world).fog, !start);
        s.dsb->ToggleFog();
        EXPECT_EQ(RenderSettings::of(s.world).fog, start);
    }
}

TEST(SceneOps, ClickDragSwitchesOnlyWhenTheSceneHasIt) {
    DriverScene s("WebGL", json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->EnableClickDrag(); // none in the scene: nothing happens
    s.dsb->DisableClickDrag();
    // The component is added after the driver has loaded, so the driver has to find it at the time
    // of the call; a lookup kept from load time would miss it.
    auto& drag = s.scene->createObject("Drag").addComponent<WebGLCameraDrag>();
    s.dsb->EnableClickDrag();
    EXPECT_TRUE(drag.canDrag);
    s.dsb->DisableClickDrag();
    EXPECT_FALSE(drag.canDrag);
    EXPECT_EQ(s.log.count(LogKind::Error), 0u);
}

struct RestartCase {
    const char* platform;
    bool settingsReset;
};

class Restart : public ::testing::TestWithParam<RestartCase> {};

// The first restart is asked for at 0 s and the second at 1.0 s. Nothing may load by 2.9 s, one
// load must have happened by 3.1 s, and there must still be one at 7.1 s, well after a separate
// second restart would have fired at 4.0 s.
TEST_P(Restart, TwoRestartsWithinThreeSecondsLoadOnce) {
    const RestartCase& c = GetParam();
    DriverScene s(c.platform, json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    int loads = 0;
    // Subscribed after the scene was first loaded, so the counter starts with the restart's own
    // load.
    SceneManager::of(s.world).sceneLoaded.add([&](Scene& scene, LoadSceneMode) {
        if (scene.name() == "Main") ++loads;
    });
    SettingsManager* settings = s.world.findFirst<SettingsManager>(true);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->sceneObject().name(), "_SettingsDataManager");
    // Large differs from the default Medium, which makes a reset visible after the reload.
    settings->localData.textSize = TextSize::Large;
    s.dsb->RestartScenario();
    EXPECT_TRUE(s.dsb->restartingScenario);
    s.world.stepSeconds(1.0);
    s.dsb->RestartScenario();
    s.world.stepSeconds(1.9);
    EXPECT_EQ(loads, 0);
    s.world.stepSeconds(0.2);
    EXPECT_EQ(loads, 1);
    s.world.stepSeconds(4.0);
    EXPECT_EQ(loads, 1);
    // The settings holder survives the reload; the browser build starts again from defaults.
    SettingsManager* after = s.world.findFirst<SettingsManager>(true);
    // Comparing pointers proves it is the same object and not an equal new one; the count of one
    // below rules out a second holder brought in by the reloaded scene.
    ASSERT_EQ(after, settings);
    EXPECT_EQ(after->localData.textSize, c.settingsReset ? TextSize::Medium : TextSize::Large);
    EXPECT_EQ(s.world.findAll<SettingsManager>(true).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, Restart,
                         ::testing::Values(RestartCase{"WebGL", true}, RestartCase{"Rift", false}));

// Five phases have no index 9, so the screen still goes off but the driver stays at phase 0 and
// logs an error. Eleven phases run from 0 to 10, so phase 9 is reached without an error.
TEST(SceneOps, SmoothScreenOffGoesToPhaseNineOnlyWhenTheSceneHasIt) {
    for (int phases : {5, 11}) {
        json list = json::array();
        for (int i = 0; i < phases; ++i)
            list.push_back(titlePhase("Phase " + std::to_string(i)));
        DriverScene s("Rift", list);
        ASSERT_NE(s.dsb, nullptr) << s.error;
        s.dsb->SmoothScreenOffWrapper();
        s.world.stepSeconds(0.1);
        EXPECT_TRUE(s.obj("Screen")->activeSelf());
        s.world.stepSeconds(8.0);
        EXPECT_FALSE(s.obj("Screen")->activeSelf());
        if (phases > 9) {
            EXPECT_EQ(s.dsb->currentPhaseIndex, 9);
            EXPECT_TRUE(s.shown(9));
            EXPECT_EQ(s.log.count(LogKind::Error), 0u);
        } else {
            EXPECT_EQ(s.dsb->currentPhaseIndex, 0);
            EXPECT_TRUE(s.shown(0));
            EXPECT_TRUE(s.log.contains("ChangePhaseTo: phase 9 is outside the phase list"));
        }
    }
}

// Screen stands in for a branching button here: the operation just deactivates the object it is
// given.
TEST(SceneOps, SmallOperations) {
    DriverScene s("Rift", json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->DebugFunction("marker");
    EXPECT_EQ(s.count("Debug called from marker"), 1);
    s.dsb->RemoveBranchingButton(s.obj("Screen"));
    EXPECT_FALSE(s.obj("Screen")->activeSelf());
    s.dsb->Enablewaypoints();
    EXPECT_TRUE(s.obj("WarpPoints")->activeSelf());
    s.dsb->DisableWaypoints();
    EXPECT_FALSE(s.obj("WarpPoints")->activeSelf());
    s.dsb->QuitApp();
    EXPECT_TRUE(s.world.quitRequested());
}

TEST(PopUpPanels, UnParentFacesAwayFromTheTraineeAndParentPutsBack) {
    DriverScene s("Rift", json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    SceneObject& pop = s.scene->createObject("Pop", s.head());
    // The tilt of 20 and roll of 10 make sure that UnParentUI has to turn the panel; its position
    // must survive the change of parent.
    pop.transform().setLocalPosition({0.0f, 0.0f, 2.0f});
    pop.transform().setLocalEulerAngles({20.0f, 0.0f, 10.0f});
    const glm::vec3 where = pop.transform().position();
    s.dsb->UnParentUI(&pop);
    EXPECT_EQ(pop.parent(), s.obj("WorldCanvas"));
    EXPECT_NEAR(glm::distance(pop.transform().position(), where), 0.0f, 1e-4f);
    const glm::vec3 away = glm::normalize(where - s.head()->transform().position());
    // Both vectors have unit length, so a dot product of 1 means the panel's forward axis points
    // straight from the head through the panel.
    EXPECT_NEAR(glm::dot(pop.transform().forward(), away), 1.0f, 1e-4f);
    s.dsb->ParentUI(&pop);
    EXPECT_EQ(pop.parent(), s.obj("ScenarioUI"));
    EXPECT_FALSE(pop.activeSelf());
    pop.setActive(true);
    s.dsb->ResetUILocation(&pop);
    EXPECT_EQ(s.count("BONK restting ui location"), 1);
    EXPECT_EQ(pop.parent(), s.obj("WorldCanvas"));
    // The reset place is given in the frame of ScenarioUI, so it follows that object and not the
    // head under which the panel was created.
    const glm::vec3 reset = s.obj("ScenarioUI")->transform().transformPoint({0.0f, 1.25f, 2.0f});
    EXPECT_NEAR(glm::distance(pop.transform().position(), reset), 0.0f, 1e-4f);
}

} // namespace
