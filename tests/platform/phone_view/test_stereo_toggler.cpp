// The older stereo toggler: its device retry, the stereo step, the drag and motion while stereo is
// off, the back key and the single instance.
#include "PhoneViewFixture.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceServices.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/XRDevices.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "platform/phone_view/ToggleStereo.h"

#include <gtest/gtest.h>

#include <vector>

using vrs::test::PhoneViewWorld;

namespace {

// A scene with a camera, and the toggler on its own object; the library it leads to has a camera too.
struct Toggler : PhoneViewWorld {
    ToggleStereo* toggle = nullptr;
    engine::Camera* camera = nullptr;
    // The device list is written before the toggler is first asked for, so its first request
    // already meets the devices of the case. No scene here holds a ToggleStereo, so the Instance
    // call is what makes it.
    explicit Toggler(std::vector<std::string> devices = {"daydream", "cardboard"}) {
        memory->files["Library.scene.json"] =
            R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"}]}]})";
        engine::xrDevices(world).settings().supportedDevices = std::move(devices);
        engine::Scene& scene = world.createScene("Menu");
        world.setActiveScene(scene);
        camera = &scene.createObject("Camera").addComponent<engine::Camera>();
        toggle = &ToggleStereo::Instance(world);
        stepFor(0.6); // past the camera look-up
    }
    engine::XRDevices& xr() { return engine::xrDevices(world); }
};

} // namespace

TEST(StereoToggler, RetriesTheSecondDeviceOnceAndAlwaysEndsInTheLibrary) {
    // Attempts counts the logged device tries and stereoSteps the logged stereo switches. The
    // fields loaded and enabled are the device state left after the library has come up.
    struct Case {
        const char* name;
        std::vector<std::string> devices;
        bool stereo;
        int attempts, stereoSteps;
        const char* loaded;
        bool enabled;
    };
    // With only "cardboard" supported, the first try asks for "daydream" and fails, and the second
    // loads "cardboard": two attempts, one stereo step. With no device both tries fail, the stereo
    // step is left out, and the library must load all the same.
    const Case cases[] = {
        {"first device", {"daydream", "cardboard"}, true, 1, 1, "daydream", true},
        {"second device", {"cardboard"}, true, 2, 1, "cardboard", true},
        {"no device", {}, true, 2, 0, "", false},
        {"stereo off", {"daydream", "cardboard"}, false, 1, 1, "daydream", false},
        {"stereo off, second device", {"cardboard"}, false, 2, 1, "cardboard", false},
    };
    for (const Case& c : cases) {
        Toggler w(c.devices);
        // The time is taken just before the request, so the counts below leave out lines logged
        // during set-up.
        double t0 = w.now();
        w.toggle->SetStereo(c.stereo);
        auto library = w.stepUntil([&] { return w.activeScene() == "Library"; });
        ASSERT_TRUE(library) << c.name;
        w.stepFor(0.5);
        EXPECT_EQ(w.count("toggle VR +++++++++++++++++++++++++++++", t0), c.attempts) << c.name;
        EXPECT_EQ(w.count("Switch Stereo +++++++++++++++++++++++++++++", t0), c.stereoSteps) << c.name;
        EXPECT_EQ(w.xr().settings().loadedDeviceName(), c.loaded) << c.name;
        EXPECT_EQ(w.xr().enabled(), c.enabled) << c.name;
        // The name follows the last try, not the last success: in the "no device" case it ends as
        // "cardboard" although nothing was loaded.
        EXPECT_EQ(w.toggle->platformName, c.attempts == 2 ? "cardboard" : "daydream") << c.name;
        // Both callback lists must be empty once a request is over, or a later request would run
        // the handlers of this one again.
        EXPECT_TRUE(w.toggle->StereoSwitchComplete.empty()) << c.name;
        EXPECT_TRUE(w.toggle->VRSwitchComplete.empty()) << c.name;
    }
}

TEST(StereoToggler, EveryRequestGetsItsOwnTries) {
    Toggler w(std::vector<std::string>{});
    w.toggle->SetStereo(true);
    w.stepUntil([&] { return w.activeScene() == "Library"; });
    // Giving up leaves the counter at 2, so the next request has to start its own count for the
    // new device to be tried.
    EXPECT_EQ(w.toggle->triesToInitiate, 2);
    // The device turns up; the next request tries it instead of giving up at once.
    w.xr().settings().supportedDevices = {"cardboard"};
    double t0 = w.now();
    w.toggle->SetStereo(true);
    // The active scene is already "Library", so waiting for that name would return at once; a
    // fixed second gives the request time to run.
    w.stepFor(1.0);
    EXPECT_EQ(w.count("toggle VR +++++++++++++++++++++++++++++", t0), 1);
    EXPECT_EQ(w.count("Switch Stereo +++++++++++++++++++++++++++++", t0), 1);
    EXPECT_TRUE(w.xr().enabled());
    // A success leaves the counter at 0, even though one try was logged.
    EXPECT_EQ(w.toggle->triesToInitiate, 0);
}

TEST(StereoToggler, WhileStereoIsOffTheDragAndThePhonesMotionTurnTheCamera) {
    Toggler w;
    w.toggle->SetStereo(false);
    w.stepUntil([&] { return w.activeScene() == "Library"; });
    w.stepFor(0.6); // the library's camera is looked up
    ASSERT_EQ(w.xr().settings().loadedDeviceName(), "daydream");
    ASSERT_FALSE(w.xr().enabled());
    engine::ScriptedInput in(w.world);
    glm::quat attitude = glm::angleAxis(0.4f, glm::normalize(glm::vec3(0, 1, 1)));
    in.setGyro(attitude);
    // The finger goes down in one frame and moves 100 pixels to the right in the next, so the
    // second frame has an earlier position to measure from.
    in.touch(0, {200, 300});
    w.world.step();
    in.touch(0, {300, 300});
    w.world.step();
    EXPECT_FLOAT_EQ(w.toggle->dragYawDegrees, 290.0f);
    // Read from the right: a half turn about z, the phone's attitude, a quarter turn about x, and
    // last the drag's yaw with its sign reversed.
    glm::quat expected = engine::quatFromEuler({0, -290, 0}) * engine::quatFromEuler({90, 0, 0}) * attitude *
                         engine::quatFromEuler({0, 0, 180});
    ASSERT_TRUE(w.toggle->cam);
    // A quaternion and its negative are the same rotation, so the dot product may come out near 1
    // or -1; the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(w.toggle->cam->transform().localRotation(), expected)), 1.0f, 1e-6f);
    // In stereo, or with another device loaded, they leave the camera to the headset.
    w.xr().settings().setEnabled(true);
    // Another 100 pixels with stereo on must leave the yaw at 290.
    in.touch(0, {400, 300});
    w.world.step();
    EXPECT_FLOAT_EQ(w.toggle->dragYawDegrees, 290.0f);
}

TEST(StereoToggler, TheBackKeyLeavesStereoOrSendsTheApplicationToTheBackground) {
    Toggler w;
    w.toggle->SetStereo(true);
    w.stepUntil([&] { return w.activeScene() == "Library"; });
    w.stepFor(0.1);
    ASSERT_TRUE(w.xr().enabled());
    engine::ScriptedInput in(w.world);
    in.pressKey(engine::KeyCode::Escape);
    w.world.step();
    // The key has to come up first, so that the later press counts as a new one. The first press
    // only ends stereo; the second finds stereo off and moves the application back.
    in.releaseKey(engine::KeyCode::Escape);
    w.stepFor(0.1);
    EXPECT_FALSE(w.xr().enabled());
    EXPECT_EQ(w.activeScene(), "Library");
    EXPECT_EQ(engine::HostActivity::of(w.world).movedToBack(), 0);
    in.pressKey(engine::KeyCode::Escape);
    w.world.step();
    EXPECT_EQ(engine::HostActivity::of(w.world).movedToBack(), 1);
}

TEST(StereoToggler, OneInstanceSurvivesAndEachNewSceneGetsAnEventSystem) {
    Toggler w;
    EXPECT_EQ(w.toggle->sceneObject().name(), "_StereoController");
    // Lying in the persistent scene is what lets the toggler outlive the load of "Yard" below.
    EXPECT_TRUE(w.toggle->sceneObject().scene()->isPersistent());
    EXPECT_EQ(&ToggleStereo::Instance(w.world), w.toggle);
    // A second toggler in a later scene goes.
    w.load("Yard");
    w.world.activeScene()->createObject("Another").addComponent<ToggleStereo>();
    w.world.step();
    EXPECT_EQ(w.world.findAll<ToggleStereo>(true).size(), 1u);
    EXPECT_EQ(&ToggleStereo::Instance(w.world), w.toggle);
    // "Yard" has none of its own, so one was made for it; its camera is looked up again.
    w.stepFor(0.6);
    bool found = false;
    // Only root objects are looked at, so the event system must sit on a root of the active scene,
    // not on a child or in the persistent scene.
    for (auto* root : w.world.activeScene()->rootObjects())
        found = found || root->getComponent<engine::EventSystem>();
    EXPECT_TRUE(found);
    EXPECT_FALSE(w.toggle->cam) << "Yard has no camera";
}
