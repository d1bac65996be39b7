// The free debug cameras and the small facing behaviours, driven by scripted keys and mouse motion
// on a fixed step.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "interaction/cameras/DebugCameras.h"
#include "interaction/cameras/FacingBehaviours.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A bare world held in its loading phase. A test adds its objects and sets their fields first,
// then calls finish(), which ends the load and runs one step. Input is scripted after that.
struct Bench {
    World world;
    Scene* scene = nullptr;
    Bench() {
        vrs::registerAllTypes();
        scene = &world.createScene("Debug");
        world.beginLoad();
    }
    SceneObject& object(const std::string& name, glm::vec3 at = glm::vec3(0.0f)) {
        SceneObject& o = scene->createObject(name);
        o.transform().setPosition(at);
        return o;
    }
    // The step here counts as a frame: anything that changes per frame has already changed once
    // when the test goes on.
    void finish() {
        world.endLoad(scene->rootObjects());
        world.step();
    }
    ScriptedInput input() { return ScriptedInput(world); }
};

// A Fly ten metres up with no ground below, so a walker has nothing to land on. The mode and the
// CharacterController are set before finish(), so they are in place for the first step.
struct FlyBench : Bench {
    Fly* fly = nullptr;
    explicit FlyBench(bool walker = false) {
        SceneObject& o = object("Fly", {0, 10, 0});
        if (walker) o.addComponent<CharacterController>();
        fly = &o.addComponent<Fly>();
        fly->walkerMode = walker;
        finish();
    }
    glm::vec3 at() const { return fly->transform().position(); }
};

TEST(Fly, StartsWithItsCharacterControllerAndALockedCursor) {
    FlyBench b(true);
    EXPECT_EQ(b.fly->controller.get(), b.fly->getComponent<CharacterController>());
    EXPECT_EQ(input(b.world).cursorLockState(), CursorLockMode::Locked);
}

// Three seconds of Shift bring totalRun to about 4. After release it goes to 2 and then 1; the
// next halving would give 0.5, but the floor holds it at 1.
TEST(Fly, AfterShiftIsReleasedTotalRunHalvesEachStepButNeverBelowOne) {
    FlyBench b;
    auto in = b.input();
    in.pressKey(KeyCode::LeftShift);
    b.world.stepSeconds(3.0);
    EXPECT_NEAR(b.fly->totalRun, 4.0f, 0.03f);
    in.releaseKey(KeyCode::LeftShift);
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        b.world.step();
        seen.push_back(b.fly->totalRun);
    }
    EXPECT_NEAR(seen[0], 2.0f, 0.02f);
    for (float v : {seen[1], seen[2], seen[3], seen[4]})
        EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST(Fly, ShiftAccelerationIsCappedPerComponent) {
    FlyBench b;
    // Set directly to stand for a long run with Shift, so that one step is enough to reach the
    // cap.
    b.fly->totalRun = 10.0f;
    auto in = b.input();
    in.pressKey(KeyCode::LeftShift);
    in.pressKey(KeyCode::R);
    const float y0 = b.at().y;
    b.world.step();
    // 10 s x 25 would be 250 m/s; the cap holds it at 100.
    EXPECT_NEAR(b.at().y - y0, 100.0f * 0.02f, 1e-3f);
}

struct Vertical {
    const char* name;
    bool f, r;
    // Speed 10 for 0.02 seconds gives 0.2.
    float perStep; // metres per step at speed 10
};

class FlyVertical : public ::testing::TestWithParam<Vertical> {};

// F and R act as opposite pushes of the same size, so holding both cancels out. Ten steps add up
// to 2 metres for a single key.
TEST_P(FlyVertical, FDescendsRAscendsBothOrNeitherHold) {
    const Vertical& c = GetParam();
    FlyBench b;
    auto in = b.input();
    in.setKey(KeyCode::F, c.f);
    in.setKey(KeyCode::R, c.r);
    const float y0 = b.at().y;
    b.world.steps(10);
    EXPECT_NEAR(b.at().y - y0, 10 * c.perStep, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Keys, FlyVertical,
                         ::testing::Values(Vertical{"F", true, false, -0.2f},
                                           Vertical{"R", false, true, 0.2f},
                                           Vertical{"FAndR", true, true, 0.0f},
                                           Vertical{"Neither", false, false, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// R alone would climb 0.2 metres a step, so an unchanged height shows that Space suppresses the
// climb.
TEST(Fly, JumpHoldsTheHeightWhileFlying) {
    FlyBench b;
    auto in = b.input();
    in.pressKey(KeyCode::R);
    in.pressKey(KeyCode::Space);
    const float y0 = b.at().y;
    b.world.steps(5);
    EXPECT_FLOAT_EQ(b.at().y, y0);
}

// Upward mouse motion raises rotationY, and it is checked after each step so that even a brief
// overshoot would fail. The second loop has to cross the whole 180 degrees from one limit to the
// other.
TEST(Fly, PitchStaysWithinItsLimitsHoweverFarTheMouseMoves) {
    FlyBench b;
    auto in = b.input();
    for (int i = 0; i < 30; ++i) {
        in.moveMouseBy({0, 400});
        b.world.step();
        EXPECT_LE(b.fly->rotationY, 90.0f);
    }
    EXPECT_FLOAT_EQ(b.fly->rotationY, 90.0f);
    EXPECT_NEAR(b.fly->transform().forward().y, 1.0f, 1e-4f); // looking straight up
    for (int i = 0; i < 30; ++i) {
        in.moveMouseBy({0, -400});
        b.world.step();
    }
    EXPECT_FLOAT_EQ(b.fly->rotationY, -90.0f);
}

TEST(Fly, TheWalkerFallsAtGravityAndMovesAlongItsOwnHeading) {
    FlyBench b(true);
    // With yaw 90 the walker's forward is world +x, so W must show up in x and leave z alone.
    b.fly->transform().setEulerAngles({0, 90, 0});
    auto in = b.input();
    in.pressKey(KeyCode::W);
    in.pressKey(KeyCode::R);  // no flying up on foot
    b.world.stepSeconds(0.5); // the axis has ramped up to 1
    const glm::vec3 p0 = b.at();
    b.world.step();
    const glm::vec3 d = b.at() - p0;
    // Half a second into the fall the speed is 20 m/s, or 0.4 metres a step. R is held too but
    // must not slow the fall.
    EXPECT_NEAR(d.y, -20.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(d.x, 10.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(d.z, 0.0f, 1e-4f);
}

// The mode changes when the key comes up, not when it goes down, so holding Q does not flip it
// back and forth.
TEST(Fly, ReleasingQTogglesTheWalker) {
    FlyBench b;
    auto in = b.input();
    in.pressKey(KeyCode::Q);
    b.world.step();
    EXPECT_FALSE(b.fly->walkerMode);
    in.releaseKey(KeyCode::Q);
    b.world.step();
    EXPECT_TRUE(b.fly->walkerMode);
}

TEST(DIFDemoCameraFlight, MovesAlongItsAxesAndTurnsOnlyWhileFire2IsHeld) {
    Bench b;
    auto& cam = b.object("Cam").addComponent<DIFDemoCameraFlight>();
    b.finish();
    auto in = b.input();
    in.pressKey(KeyCode::W);
    b.world.stepSeconds(0.5); // the axis has ramped up to 1
    const glm::vec3 p0 = cam.transform().position();
    b.world.step();
    EXPECT_NEAR(cam.transform().position().z - p0.z, 12.0f * 0.02f, 1e-4f);
    in.releaseKey(KeyCode::W);
    b.world.stepSeconds(0.5);
    in.moveMouseBy({100, 0});
    b.world.step();
    // The same 100 units of mouse motion turn the camera below, so an untouched identity rotation
    // here shows that the button is what matters.
    EXPECT_EQ(cam.transform().rotation(), glm::quat(1, 0, 0, 0));
    in.setMouseButton(1, true);
    in.moveMouseBy({100, 0});
    b.world.step();
    EXPECT_NEAR(cam.transform().eulerAngles().y, 30.0f, 1e-3f); // 100 x 0.1 x 3 degrees
}

// The trainee is placed far above, far below and level with the sign. The sign stands at x and z
// of 0, so dropping the height from the trainee's position gives the expected heading directly.
TEST(FacingBehaviours, TheBillboardTurnsOnlyAboutTheVerticalAxis) {
    Bench b;
    auto& sign = b.object("Sign", {0, 1, 0}).addComponent<Billboard>();
    SceneObject& trainee = b.object("Trainee", {10, 30, 10});
    sign.characterController = &trainee;
    b.finish();
    for (glm::vec3 at : {glm::vec3(10, 30, 10), glm::vec3(-5, -40, 0), glm::vec3(0, 1, -3)}) {
        trainee.transform().setPosition(at);
        b.world.step();
        const glm::vec3 f = sign.transform().forward();
        EXPECT_NEAR(f.y, 0.0f, 1e-5f);
        EXPECT_NEAR(sign.transform().up().y, 1.0f, 1e-5f);
        const glm::vec3 flat = glm::normalize(glm::vec3(at.x, 0, at.z));
        EXPECT_NEAR(glm::dot(f, flat), 1.0f, 1e-5f);
    }
}

// The target is as far up as it is forward, so the marker must pitch by 45 degrees, unlike the
// billboard. The single step in finish() is enough to turn it.
TEST(FacingBehaviours, LookAtFacesItsPlayerFully) {
    Bench b;
    auto& marker = b.object("Marker").addComponent<lookAt>();
    SceneObject& player = b.object("Player", {0, 5, 5});
    marker.player = &player;
    b.finish();
    EXPECT_NEAR(glm::dot(marker.transform().forward(), glm::normalize(glm::vec3(0, 5, 5))), 1.0f, 1e-5f);
}

// The turn is per frame, not per second: one frame in finish() and nine more make ten, so z
// reaches -30, read back as 330. The starting yaw of 40 must survive.
TEST(FacingBehaviours, TheRotationScriptSpinsThreeDegreesBackEveryFrame) {
    Bench b;
    auto& spin = b.object("Spin").addComponent<RotationScript>();
    spin.transform().setLocalEulerAngles({0, 40, 0});
    b.finish(); // one frame
    b.world.steps(9);
    const glm::vec3 e = spin.transform().localEulerAngles();
    EXPECT_NEAR(e.z, 330.0f, 1e-3f);
    EXPECT_NEAR(e.y, 40.0f, 1e-3f);
}

} // namespace
