/*
 * Checks how DaydreamControllerVisual turns button, touch and battery state into two shader
 * vectors and a battery colour, and that the renderer's property block receives them. A test edits
 * the fake controller's visual record, runs a frame or an immediate update, and then reads the
 * component's fields or the block. The ramps depend on frame time, so their tests choose exact
 * frame lengths, while the battery and colour tests use the ordinary step.
 */
#include "ControllerFixture.h"

#include "engine/render/Renderers.h"
#include "interaction/pointers/ArmModel.h"
#include "interaction/pointers/DaydreamControllerVisual.h"

#include <gtest/gtest.h>

using namespace engine;
using Veyrig::ControllerBatteryLevel;
using Veyrig::DaydreamControllerVisual;
using vrs::test::ControllerScene;
using vrs::test::FakeController;

namespace {

struct Visual {
    ControllerScene s;
    // Stays null when the rig is built without a backend, and arm stays null without an arm model,
    // so a test may use only what it asked for.
    std::shared_ptr<FakeController> controller;
    MeshRenderer* renderer = nullptr;
    DaydreamControllerVisual* visual = nullptr;
    Veyrig::ArmModel* arm = nullptr;
    explicit Visual(bool withBackend = true, bool withArm = false) {
        s.object("Input").addComponent<Veyrig::InputManager>();
        if (withBackend) controller = s.controller();
        auto& model = s.object("Model");
        renderer = &model.addComponent<MeshRenderer>();
        if (withArm) arm = &model.addComponent<Veyrig::ArmModel>();
        visual = &model.addComponent<DaydreamControllerVisual>();
        // A null arm model is a valid setting: the opacity is then 1 from the first update.
        visual->armModel = arm;
        s.finish();
    }
    // Runs one frame of the given length instead of the fixed step, so that a ramp can be stopped
    // at a known fraction.
    void frame(double seconds) { s.world.frame(secondsToTicks(seconds)); }
    // Reads the values sent to this renderer, not the component's fields, so a test can tell
    // whether an update has passed them on.
    glm::vec4 drawn(const char* property) const { return renderer->propertyBlock().getVector(property); }
    Color drawnColor(const char* property) const { return renderer->propertyBlock().getColor(property); }
};

TEST(ControllerVisualTest, ButtonsRampUpOverAPressAndDownOverARelease) {
    Visual v;
    v.controller->visual.clickButton = true;
    v.controller->visual.appButton = true;
    v.frame(0.05);
    // controllerShaderData2 holds opacity, click, app and home in x, y, z and w. A press takes
    // 0.111 s, so after 0.05 s the two pressed buttons stand at about 0.45.
    EXPECT_NEAR(v.visual->controllerShaderData2.y, 0.05f / 0.111f, 1e-5f);
    EXPECT_NEAR(v.visual->controllerShaderData2.z, 0.05f / 0.111f, 1e-5f);
    EXPECT_EQ(v.visual->controllerShaderData2.w, 0.0f); // home stays up
    // 0.05 + 0.061 makes the full 0.111 s, so the press is complete.
    v.frame(0.061);
    EXPECT_FLOAT_EQ(v.visual->controllerShaderData2.y, 1.0f);
    v.controller->visual.clickButton = false;
    v.frame(0.05);
    // A release is faster, 0.0909 s: after 0.05 s the click is back at about 0.45, and the further
    // 0.0409 s brings it to 0. The app button is still held and stays at 1.
    EXPECT_NEAR(v.visual->controllerShaderData2.y, 1.0f - 0.05f / 0.0909f, 1e-5f);
    v.frame(0.0409);
    EXPECT_NEAR(v.visual->controllerShaderData2.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v.visual->controllerShaderData2.z, 1.0f);
    // What the shader reads is what the component holds.
    EXPECT_EQ(v.drawn("_GvrControllerAlpha"), v.visual->controllerShaderData2);
    EXPECT_EQ(v.drawn("_GvrTouchInfo"), v.visual->controllerShaderData);
}

TEST(ControllerVisualTest, AnImmediateUpdateFinishesEveryRampAndTheTouchFade) {
    Visual v;
    v.controller->visual.homeButton = true;
    v.controller->visual.touching = true;
    v.controller->visual.touchPos = {0.25f, -0.5f};
    // No frame runs between the change and this call, so no ramp could advance by time; the true
    // argument alone takes them to their ends.
    v.visual->OnVisualUpdate(true);
    EXPECT_EQ(v.visual->controllerShaderData2, glm::vec4(1, 0, 0, 1)); // opacity 1 without an arm model
    // The components are the touch position in x and y, the touch fade in z and the battery
    // indicator's position in w.
    EXPECT_EQ(v.visual->controllerShaderData, glm::vec4(0.25f, -0.5f, 1, 0.525f));
    EXPECT_TRUE(v.visual->wasTouching);
    // Replacing the whole record releases the home button and the touch together, so the second
    // immediate update must run both fades back to 0.
    v.controller->visual = {};
    v.visual->OnVisualUpdate(true);
    EXPECT_EQ(v.visual->controllerShaderData2, glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(v.visual->touchTime, 0.0f);
    EXPECT_FALSE(v.visual->wasTouching);
}

TEST(ControllerVisualTest, TheTouchPointFadesInOverFifteenHundredthsOfASecond) {
    Visual v;
    v.controller->visual.clickButton = true; // a click shows the point too
    v.frame(0.075);
    // 0.075 s is half of the 0.15 s fade. The touching flag is never set here, so the click alone
    // drives it.
    EXPECT_NEAR(v.visual->touchTime, 0.5f, 1e-5f);
    v.frame(0.075);
    EXPECT_NEAR(v.visual->touchTime, 1.0f, 1e-5f);
}

// The sign of the position carries the charging state: Low sits at 0.325, and at -0.325 while
// charging. Charging also replaces the level's colour with the full one.
struct BatteryCase {
    ControllerBatteryLevel level;
    bool charging;
    float position;
    Color color;
};

class Battery : public ::testing::TestWithParam<BatteryCase> {};

TEST_P(Battery, TheIndicatorSitsAndIsColouredByTheChargeLevel) {
    const BatteryCase c = GetParam();
    Visual v;
    v.controller->visual.batteryLevel = c.level;
    v.controller->visual.batteryCharging = c.charging;
    v.s.world.step();
    EXPECT_FLOAT_EQ(v.visual->controllerShaderData.w, c.position);
    EXPECT_EQ(v.visual->currentBatteryColor, c.color);
    EXPECT_EQ(v.drawnColor("_GvrBatteryColor"), c.color);
}

using V = DaydreamControllerVisual;
// AlmostFull and Full share a colour and differ only in position. Error expects an all-zero colour
// because each case has a new rig, in which no earlier level has left a colour behind.
INSTANTIATE_TEST_SUITE_P(
    ControllerVisual, Battery,
    ::testing::Values(
        BatteryCase{ControllerBatteryLevel::CriticalLow, false, 0.425f, V::GVR_BATTERY_CRITICAL_COLOR},
        BatteryCase{ControllerBatteryLevel::Low, false, 0.325f, V::GVR_BATTERY_LOW_COLOR},
        BatteryCase{ControllerBatteryLevel::Medium, false, 0.225f, V::GVR_BATTERY_MED_COLOR},
        BatteryCase{ControllerBatteryLevel::AlmostFull, false, 0.125f, V::GVR_BATTERY_FULL_COLOR},
        BatteryCase{ControllerBatteryLevel::Full, false, 0.0f, V::GVR_BATTERY_FULL_COLOR},
        BatteryCase{ControllerBatteryLevel::Low, true, -0.325f, V::GVR_BATTERY_FULL_COLOR},
        BatteryCase{ControllerBatteryLevel::Error, false, 0.525f, Color(0)},
        BatteryCase{ControllerBatteryLevel::Unknown, true, -0.525f, V::GVR_BATTERY_FULL_COLOR}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ControllerVisualTest, AnUnknownLevelKeepsTheLastColourButMakesItTransparent) {
    Visual v;
    v.controller->visual.batteryLevel = ControllerBatteryLevel::Low;
    v.s.world.step();
    // The controller is not charging here. With charging on, an unknown level takes the full
    // colour instead, as the table above shows.
    v.controller->visual.batteryLevel = ControllerBatteryLevel::Unknown;
    v.s.world.step();
    Color faded = V::GVR_BATTERY_LOW_COLOR;
    // Only the alpha is cleared; red, green and blue must still be those of the low level.
    faded.w = 0;
    EXPECT_EQ(v.visual->currentBatteryColor, faded);
}

TEST(ControllerVisualTest, WithTheManagersEmptyRecordOnlyTheOpacityChangesFollowingTheArmModel) {
    Visual v(false, true);
    // The arm's alpha grows by 0.08 per 0.02 s step, so twenty steps cover both the fade-in and
    // the time after it has reached 1.
    for (int i = 0; i < 20; ++i) {
        v.s.world.step();
        EXPECT_FLOAT_EQ(v.visual->controllerShaderData2.x, v.arm->preferredAlpha());
        EXPECT_EQ(glm::vec3(v.visual->controllerShaderData2.y, v.visual->controllerShaderData2.z,
                            v.visual->controllerShaderData2.w),
                  glm::vec3(0));
        EXPECT_EQ(v.visual->controllerShaderData, glm::vec4(0, 0, 0, 0.525f));
        EXPECT_EQ(v.visual->currentBatteryColor.w, 0.0f);
    }
    EXPECT_FLOAT_EQ(v.arm->preferredAlpha(), 1.0f);
    // With the arm's alpha at 1, a maximum of 0.5 must bring the drawn opacity down to 0.5.
    v.visual->maximumAlpha = 0.5f;
    v.s.world.step();
    EXPECT_FLOAT_EQ(v.drawn("_GvrControllerAlpha").x, 0.5f);
}

TEST(ControllerVisualTest, TheButtonColoursReachTheRendererAndAColourSetLaterGoesWithTheNextUpdate) {
    Visual v;
    EXPECT_EQ(v.drawnColor("_GvrTouchPadColor"), v.visual->touchPadColor);
    EXPECT_EQ(v.drawnColor("_GvrSystemButtonColor"), Color(20 / 255.0f, 20 / 255.0f, 20 / 255.0f, 1));
    // The setter changes only the component. The block keeps the old colour until the next update,
    // which is why the check is made before and after the step.
    v.visual->SetAppButtonColor({1, 0, 0, 1});
    EXPECT_NE(v.drawnColor("_GvrAppButtonColor"), Color(1, 0, 0, 1));
    v.s.world.step();
    EXPECT_EQ(v.drawnColor("_GvrAppButtonColor"), Color(1, 0, 0, 1));
    // Nothing is copied: the renderer's shared material stays unset.
    EXPECT_EQ(v.renderer->sharedMaterial(), nullptr);
}

TEST(ControllerVisualTest, AModelWithoutARendererFailsValidationNamingTheField) {
    // The scene is built by hand because the Visual rig always adds a renderer, and because the
    // faults returned by endLoad are needed here.
    ControllerScene s;
    s.object("Model").addComponent<DaydreamControllerVisual>();
    auto faults = s.world.endLoad(s.scene->rootObjects());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].field, "controllerRenderer");
}

} // namespace
