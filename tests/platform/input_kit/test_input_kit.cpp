// The input kit's platform manager, its error relay and its diagnostic screen.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/pointers/InputManager.h"
#include "platform/input_kit/DemoManager.h"
#include "platform/input_kit/PlatformManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Kit {
    World world;
    LogCapture log{world.log()};
    Scene& scene = world.createScene("Kit");
    Kit() { vrs::registerAllTypes(); }

    Veyrig::PlatformManager& manager(const std::string& name = "Platform") {
        return scene.createObject(name).addComponent<Veyrig::PlatformManager>();
    }
};

// The diagnostic screen with its eight labels and permission button, on a kit with or without its
// managers.
struct Demo : Kit {
    Veyrig::DemoManager* demo = nullptr;
    std::vector<Text*> labels;
    SceneObject* permission = nullptr;
    Veyrig::InputManager* input = nullptr;
    explicit Demo(bool managers = true) {
        if (managers) {
            manager();
            input = &scene.createObject("Input").addComponent<Veyrig::InputManager>();
        }
        SceneObject& screen = scene.createObject("Demo");
        permission = &scene.createObject("Permission", &screen);
        demo = &screen.addComponent<Veyrig::DemoManager>();
        for (auto* field : {&demo->platform, &demo->status, &demo->button, &demo->controller, &demo->touch,
                            &demo->acc, &demo->rot, &demo->gyro}) {
            Text& t = scene.createObject("Label", &screen, true).addComponent<Text>();
            t.text = "unset";
            *field = &t;
            labels.push_back(&t);
        }
        demo->btnPermission = permission;
        world.step();
    }
};

} // namespace

TEST(InputKit, ASecondManagerDestroysItselfAndTheFirstStays) {
    Kit k;
    auto& first = k.manager("First");
    k.world.step();
    auto& second = k.manager("Second");
    k.world.step();
    EXPECT_EQ(Veyrig::PlatformManager::Instance(k.world), &first);
    EXPECT_EQ(k.world.findAll<Veyrig::PlatformManager>(true).size(), 1u);
    EXPECT_NE(k.world.findAll<Veyrig::PlatformManager>(true).front(), &second);
    EXPECT_TRUE(k.scene.find("Second")) << "only the component goes";
}

TEST(InputKit, OnCardboardTheObjectsOfTheOtherKitPlatformsGo) {
    Kit k;
    SceneObject& gear = k.scene.createObject("GearOnly");
    SceneObject& daydream = k.scene.createObject("DaydreamOnly");
    SceneObject& both = k.scene.createObject("CardboardAndDaydream");
    SceneObject& cardboard = k.scene.createObject("CardboardOnly");
    SceneObject& holder = k.scene.createObject("Platform");
    holder.setActive(false);
    auto& m = holder.addComponent<Veyrig::PlatformManager>();
    m.gearVROnlyObjects = {&gear};
    m.daydreamOnlyObjects = {&daydream, &both, nullptr};
    m.cardboardOnlyObjects = {&cardboard, &both};
    holder.setActive(true);
    k.world.step();
    for (const char* gone : {"GearOnly", "DaydreamOnly", "CardboardAndDaydream"})
        EXPECT_FALSE(k.scene.find(gone)) << gone;
    EXPECT_TRUE(k.scene.find("CardboardOnly"));
    EXPECT_EQ(Veyrig::PlatformManager::CurrentPlatform(), Veyrig::Platform::Cardboard);
}

TEST(InputKit, AUserIsPresentOnceTheManagerHasRunAFrame) {
    Kit k;
    k.manager();
    EXPECT_FALSE(Veyrig::PlatformManager::IsUserPresent(k.world));
    k.world.step();
    EXPECT_TRUE(Veyrig::PlatformManager::IsUserPresent(k.world));
}

TEST(InputKit, ErrorsAreLoggedAndRelayedToTheDemoScreen) {
    struct Case {
        int code;
        const char* status;
    };
    for (const Case& c : {Case{2, "Permission request error."}, Case{3, "Permission denied."}, Case{7, ""}}) {
        Demo d;
        std::vector<int> codes;
        int sender = 0;
        Veyrig::PlatformManager::ErrorOccurred(d.world).add(
            [&](const void* from, const Veyrig::ErrorArgs& a) {
                EXPECT_EQ(from, &sender);
                codes.push_back(a.code);
                EXPECT_EQ(a.message, "Storage");
            });
        Veyrig::PlatformManager::ErrorHandler(d.world, &sender, c.code, "Storage");
        EXPECT_TRUE(d.log.contains("Storage Error code: " + std::to_string(c.code)));
        EXPECT_EQ(codes, std::vector<int>{c.code});
        EXPECT_EQ(d.demo->status->text, c.status) << c.code;
    }
}

TEST(InputKit, TheDemoButtonCountsItsPresses) {
    Demo d;
    EXPECT_EQ(d.demo->status->text, "");
    d.demo->ButtonTest();
    EXPECT_EQ(d.demo->status->text, "Button pressed!1");
    d.demo->ButtonTest();
    EXPECT_EQ(d.demo->status->text, "Button pressed!2");
}

TEST(InputKit, OnCardboardThePermissionButtonIsHiddenAndDoesNothing) {
    Demo d;
    d.scene.createObject("Requester").addComponent<Veyrig::PermissionRequester>();
    EXPECT_EQ(d.demo->platform->text, "Cardboard");
    EXPECT_FALSE(d.permission->activeSelf());
    d.demo->PermissionRequest();
    EXPECT_EQ(d.demo->status->text, "");
}

TEST(InputKit, TheDemoScreenReadsTheInputManager) {
    Demo d;
    EXPECT_EQ(d.demo->controller->text, "Controller disconnected");
    EXPECT_EQ(d.demo->touch->text, "Touch position: (0.0, 0.0)");
    EXPECT_EQ(d.demo->rot->text, "Controller orientation: (0.0, 0.0, 0.0, 1.0)");
    EXPECT_EQ(d.demo->gyro->text, "Gyroscope: (0.0, 0.0, 0.0)");
    EXPECT_EQ(d.demo->acc->text, "Accelerometer: (0.0, 0.0, 0.0)");
    // No input method answers, so the input label keeps its text.
    EXPECT_EQ(d.demo->button->text, "unset");
    d.input->currentController = Veyrig::Controller::TouchController;
    d.world.step();
    EXPECT_EQ(d.demo->controller->text, "Controller connected");
}

// A controller backend answering fixed values, the first input method held being Button2Down.
struct FixedController : Veyrig::ControllerSource {
    glm::quat Orientation() override { return glm::quat(0.5f, 0.5f, 0.5f, 0.5f); }
    glm::vec3 Gyro() override { return {1.0f, 2.0f, 3.0f}; }
    glm::vec3 Acceleration() override { return {0.0f, -9.8f, 0.0f}; }
    glm::vec2 TouchPos() override { return {0.3f, 0.8f}; }
    bool GetInput(Veyrig::InputMethod m) override {
        return m == Veyrig::InputMethod::Button2Down || m == Veyrig::InputMethod::SwipeLeft;
    }
    Veyrig::DaydreamControllerVisualData GetDaydreamControllerVisualData() override { return {}; }
};

TEST(InputKit, TheDemoScreenShowsWhatTheControllerBehindTheManagerAnswers) {
    Demo d;
    Veyrig::InputManager::SetControllerSource(d.world, std::make_shared<FixedController>());
    d.world.step();
    EXPECT_EQ(d.demo->touch->text, "Touch position: (0.3, 0.8)");
    EXPECT_EQ(d.demo->rot->text, "Controller orientation: (0.5, 0.5, 0.5, 0.5)");
    EXPECT_EQ(d.demo->gyro->text, "Gyroscope: (1.0, 2.0, 3.0)");
    EXPECT_EQ(d.demo->acc->text, "Accelerometer: (0.0, -9.8, 0.0)");
    EXPECT_EQ(d.demo->button->text, "Input: Button2Down");
}

TEST(InputKit, WithoutItsManagersTheDemoScreenTurnsItsLabelsOff) {
    Demo d(false);
    for (Text* t : d.labels) {
        EXPECT_FALSE(t->enabled());
        EXPECT_EQ(t->text, "unset");
    }
    EXPECT_FALSE(d.permission->activeSelf());
}

TEST(InputKit, ASecondInputManagerDestroysItself) {
    Kit k;
    auto& first = k.scene.createObject("A").addComponent<Veyrig::InputManager>();
    k.scene.createObject("B").addComponent<Veyrig::InputManager>();
    k.world.step();
    EXPECT_EQ(Veyrig::InputManager::Instance(k.world), &first);
    EXPECT_EQ(k.world.findAll<Veyrig::InputManager>(true).size(), 1u);
}

TEST(InputKit, TheShippedDemoScreenCountsPressesOfItsButton) {
    World world;
    vrs::registerAllTypes();
    auto& scenes = SceneManager::of(world);
    scenes.addFolder(Paths::findAssetsDir() / "scenes");
    std::string error;
    ASSERT_TRUE(scenes.loadNow("InputKitDemo", LoadSceneMode::Single, &error)) << error;
    world.step();
    Scene& scene = *world.activeScene();
    auto label = [&](const char* name) {
        return scene.find(std::string("Canvas/") + name)->getComponent<Text>()->text;
    };
    EXPECT_EQ(label("Platform"), "Cardboard");
    EXPECT_EQ(label("Controller"), "Controller disconnected");
    EXPECT_FALSE(scene.find("Canvas/PermissionButton")->activeSelf());
    Button* test = scene.find("Canvas/TestButton")->getComponent<Button>();
    test->press();
    EXPECT_EQ(label("Status"), "Button pressed!1");
    test->press();
    EXPECT_EQ(label("Status"), "Button pressed!2");
}
