#include "ControllerFixture.h"

#include "interaction/pointers/ArmModel.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using Veyrig::ArmModel;
using Veyrig::InputManager;
using vrs::test::ControllerScene;
using vrs::test::FakeController;

namespace {

// A manager with a controller backend, an arm model on a controller object, and a head pose.
struct Arm {
    ControllerScene s;
    InputManager* manager = nullptr;
    std::shared_ptr<FakeController> controller;
    ArmModel* arm = nullptr;
    explicit Arm(Veyrig::Handedness hand = Veyrig::Handedness::Right, glm::quat head = {1, 0, 0, 0},
                 std::function<void(ArmModel&)> configure = {}) {
        manager = &s.object("Input").addComponent<InputManager>();
        manager->currentHand = hand;
        controller = s.controller();
        s.in.setHeadPose({0, 1.6f, 0}, head);
        s.world.step(); // the head pose is read in the next input pass
        auto& model = s.object("Controller");
        model.setActive(false);
        arm = &model.addComponent<ArmModel>();
        if (configure) configure(*arm);
        s.finish();
        model.setActive(true);
    }
    void pitchUp(float degrees) {
        controller->orientation = glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0));
    }
};

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct ExtensionCase {
    float pitch;
    float ratio;
};

class ArmExtension : public ::testing::TestWithParam<ExtensionCase> {};

// The elbow moves along the extension offset by the extension ratio: 0 up to 7 degrees above the
// horizontal, 1 from 60 degrees, linear between.
TEST_P(ArmExtension, TheElbowShiftFollowsThePitchAboveTheHorizontal) {
    Arm a;
    a.pitchUp(GetParam().pitch);
    a.s.world.step();
    const glm::vec3 rest{0.195f, -0.5f, 0.005f}, offset{-0.13f, 0.14f, 0.08f};
    expectNear(a.arm->elbowPosition(), rest + offset * GetParam().ratio);
}

INSTANTIATE_TEST_SUITE_P(ArmModel, ArmExtension,
                         ::testing::Values(ExtensionCase{-20, 0}, ExtensionCase{5, 0}, ExtensionCase{7, 0},
                                           ExtensionCase{33.5f, 0.5f}, ExtensionCase{60, 1},
                                           ExtensionCase{80, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ArmModelTest, TheRestElbowIsMirroredForTheLeftHandAndCentredWithoutOne) {
    struct Case {
        Veyrig::Handedness hand;
        float x;
    };
    for (const Case& c : {Case{Veyrig::Handedness::Right, 0.195f}, Case{Veyrig::Handedness::Left, -0.195f},
                          Case{Veyrig::Handedness::None, 0.0f}}) {
        Arm a(c.hand);
        a.s.world.step();
        SCOPED_TRACE(static_cast<int>(c.hand));
        expectNear(a.arm->elbowPosition(), {c.x, -0.5f, 0.005f});
        expectNear(a.arm->wristPosition(), {c.x, -0.5f, 0.255f});
        expectNear(a.arm->controllerPositionFromHead(), {c.x, -0.5f, 0.305f});
        // The object is placed after the frame.
        expectNear(a.arm->transform().localPosition(), a.arm->controllerPositionFromHead());
    }
}

// Rest positions that put the controller 10 cm before the eyes: inside the face zone.
void intoTheFace(ArmModel& arm) {
    arm.elbowRestPosition = glm::vec3(0);
    arm.wristRestPosition = glm::vec3(0);
    arm.controllerRestPosition = {0, 0, 0.1f};
}

TEST(ArmModelTest, TheControllerFadesInAQuarterSecondAndOutAgainBeforeTheFace) {
    Arm a;
    EXPECT_GT(a.arm->preferredAlpha(), 0.0f); // enabling runs one update
    float alpha = a.arm->preferredAlpha();
    int frames = 0;
    while (alpha < 1.0f) {
        a.s.world.step();
        alpha = std::min(1.0f, alpha + 0.02f * 4.0f);
        ++frames;
        EXPECT_FLOAT_EQ(a.arm->preferredAlpha(), alpha);
    }
    EXPECT_EQ(frames, 12); // with the enabling update: 13 steps of 0.08
    intoTheFace(*a.arm);
    for (int i = 1; i <= 13; ++i) {
        a.s.world.step();
        EXPECT_NEAR(a.arm->preferredAlpha(), std::max(0.0f, 1.0f - i * 0.08f), 1e-5f) << i;
    }
    EXPECT_EQ(a.arm->preferredAlpha(), 0.0f);
    // A long frame with three physics steps: each applies the whole frame's step.
    a.arm->controllerRestPosition = {0, 0, 0.5f};
    a.s.world.frame(secondsToTicks(0.06));
    EXPECT_NEAR(a.arm->preferredAlpha(), 3 * 0.06f * 4.0f, 1e-5f);
}

struct TooltipCase {
    int maxAngle;
    float directionY; // of the controller seen from the neck, below the eyes
    bool shows;
};

class Tooltip : public ::testing::TestWithParam<TooltipCase> {};

// With the controller upright, -(up . direction) is how far below the eyes it is held; tooltips
// show from (maxAngle - 90) / -90 on: 1/9 for 80 degrees.
TEST_P(Tooltip, TooltipsShowOnlyPastTheAngleThreshold) {
    const TooltipCase c = GetParam();
    const float z = 0.3f, y = c.directionY * z / std::sqrt(1 - c.directionY * c.directionY);
    Arm a(Veyrig::Handedness::Right, {1, 0, 0, 0}, [&](ArmModel& arm) {
        arm.elbowRestPosition = glm::vec3(0);
        arm.wristRestPosition = glm::vec3(0);
        arm.controllerRestPosition = {0, y, z};
        arm.tooltipMaxAngleFromCamera = c.maxAngle;
    });
    a.s.world.steps(3);
    EXPECT_EQ(a.arm->tooltipAlphaValue() > 0.0f, c.shows);
}

INSTANTIATE_TEST_SUITE_P(ArmModel, Tooltip,
                         ::testing::Values(TooltipCase{80, -0.12f, true}, TooltipCase{80, -0.10f, false},
                                           TooltipCase{70, -0.12f, false}, TooltipCase{70, -0.23f, true},
                                           TooltipCase{90, 0.05f, false}),
                         [](const auto& info) {
                             return "angle" + std::to_string(info.param.maxAngle) +
                                    (info.param.shows ? "_shows" : "_hidden") + std::to_string(info.index);
                         });

TEST(ArmModelTest, ALookStraightUpKeepsTheTorsoAndGivesNoNaN) {
    Arm a(Veyrig::Handedness::Right, glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    a.controller->gyro = {0, 20, 0};
    a.s.world.steps(5);
    expectNear(a.arm->torsoDirection(), {0, 0, 1});
    for (const glm::vec3& v :
         {a.arm->elbowPosition(), a.arm->wristPosition(), a.arm->controllerPositionFromHead()})
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    const glm::quat q = a.arm->controllerRotationFromHead();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x));
    EXPECT_TRUE(std::isfinite(a.arm->preferredAlpha()) && std::isfinite(a.arm->tooltipAlphaValue()));
}

TEST(ArmModelTest, TheTorsoTurnsTowardsTheHeadOnlyWhileTheControllerMoves) {
    Arm a(Veyrig::Handedness::Right, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Enabling sets the torso to the head's direction at once.
    expectNear(a.arm->torsoDirection(), {1, 0, 0});
    a.s.in.setHeadPose({0, 1.6f, 0}, glm::quat(1, 0, 0, 0));
    a.s.world.steps(3);
    expectNear(a.arm->torsoDirection(), {1, 0, 0}); // a still controller: no turn
    a.controller->gyro = {0, 10, 0};                // t = min(0.1, (10 - 0.2) / 45) = 0.1
    a.s.world.step();
    expectNear(a.arm->torsoDirection(), {std::cos(glm::radians(9.0f)), 0, std::sin(glm::radians(9.0f))});
}

} // namespace
