// The stand-ins for phone services: run-time permissions, the host activity and a gyroscope where
// the machine has none.
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/DeviceServices.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

TEST(Permissions, GrantedUnlessATestSaysTheUserRefuses) {
    World world;
    Permissions& p = Permissions::of(world);
    std::vector<std::string> granted, denied;
    p.permissionGranted.add([&](const std::string& n) { granted.push_back(n); });
    p.permissionDenied.add([&](const std::string& n) { denied.push_back(n); });
    EXPECT_TRUE(p.hasUserAuthorizedPermission("android.permission.READ_EXTERNAL_STORAGE"));
    p.requestUserPermission("android.permission.READ_EXTERNAL_STORAGE");

    p.setAnswer("android.permission.CAMERA", false);
    EXPECT_FALSE(p.hasUserAuthorizedPermission("android.permission.CAMERA"));
    p.requestUserPermission("android.permission.CAMERA");
    EXPECT_FALSE(p.hasUserAuthorizedPermission("android.permission.CAMERA"));
    // The user changes their mind in the settings; the next request asks again.
    p.setAnswer("android.permission.CAMERA", true);
    EXPECT_FALSE(p.hasUserAuthorizedPermission("android.permission.CAMERA"));
    p.requestUserPermission("android.permission.CAMERA");
    EXPECT_TRUE(p.hasUserAuthorizedPermission("android.permission.CAMERA"));

    EXPECT_EQ(granted, (std::vector<std::string>{"android.permission.READ_EXTERNAL_STORAGE",
                                                 "android.permission.CAMERA"}));
    EXPECT_EQ(denied, std::vector<std::string>{"android.permission.CAMERA"});
    EXPECT_EQ(p.requests().size(), 3u);
}

TEST(HostActivity, SendingToTheBackgroundIsCounted) {
    World world;
    HostActivity::of(world).moveTaskToBack(true);
    HostActivity::of(world).moveTaskToBack(true);
    EXPECT_EQ(HostActivity::of(world).movedToBack(), 2);
}

TEST(InputGyro, WithoutAGyroscopeAnEnabledOneReportsAPhoneHeldUprightFacingForward) {
    World world;
    Input& in = input(world);
    in.gyro().enabled = true;
    world.step();
    EXPECT_FALSE(in.gyro().supported);
    // Turned into a view as the phone views do: straight ahead, level.
    glm::quat view = quatFromEuler({90, 180, 0}) * in.gyro().attitude * quatFromEuler({0, 0, 180});
    glm::vec3 forward = view * glm::vec3(0, 0, 1), up = view * glm::vec3(0, 1, 0);
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    // A phone turned 30 degrees to the right reports the attitude that turns the view with it.
    glm::quat turned = quatFromEuler({0, 30, 0});
    ScriptedInput(world).setGyro(phoneAttitudeFacing(turned));
    world.step();
    glm::quat seen = quatFromEuler({90, 180, 0}) * in.gyro().attitude * quatFromEuler({0, 0, 180});
    EXPECT_NEAR(std::abs(glm::dot(seen, turned)), 1.0f, 1e-5f);
}
