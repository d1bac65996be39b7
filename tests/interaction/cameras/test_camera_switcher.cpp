// The camera switcher on a real driver scene: rig moves per platform, cuts with and without a
// camera's own fader, the camera in use, refused indices, and the timeline it freezes.
#include "engine/anim/Timeline.h"
#include "interaction/cameras/CameraSwitcher.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/driver/test_driver_fixture.h"
#include "support/CoreFixtures.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::DriverScene;
using vrs::test::json;
using vrs::test::ref;
using vrs::test::titlePhase;

namespace {

// Builds an object with an Image and a Fader on it, used as a child of a camera or screen.
json fader(const std::string& name) {
    return {{"name", name}, {"components", json::array({{{"type", "Image"}}, {{"type", "Fader"}}})}};
}

// Cameras: A with its own fader, B without, Home (the spawn camera) with one. Places: North (yaw 0)
// and East (yaw 90), both tilted a little. The phone viewer's rig sits under a base turned 30 degrees.
void addSwitcher(json& scene) {
    // A reference into the caller's scene, so the insertions and edits below change the scene that
    // is then loaded.
    auto& objects = scene["objects"];
    // Before the context, so the context picks its fader after the switcher started.
    json switcher = {{"type", "CameraSwitcher"},
                     {"cameras", json::array({ref("CamA"), ref("CamB"), ref("Home")})},
                     {"locations", json::array({ref("North"), ref("East")})}};
    json holder = json::object();
    holder["name"] = "Switcher";
    holder["components"] = json::array({switcher});
    objects.insert(objects.begin(), holder);
    objects.push_back({{"name", "CamA"}, {"active", false}, {"children", json::array({fader("Fade")})}});
    objects.push_back({{"name", "CamB"}, {"active", false}});
    objects.push_back({{"name", "Home"}, {"children", json::array({fader("Fade")})}});
    // The fader that the context hands out, kept apart from the cameras' own so that a test can
    // tell which one is in use.
    objects.push_back(
        {{"name", "Screens"},
         {"children", json::array({{{"name", "XR"}, {"children", json::array({fader("Fade")})}}})}});
    objects.push_back(
        {{"name", "North"}, {"transform", {{"position", {0, 0.5, 10}}, {"rotation", {0, 0, 0}}}}});
    objects.push_back(
        {{"name", "East"}, {"transform", {{"position", {10, 0.5, 0}}, {"rotation", {0, 90, 0}}}}});
    // The 30 degree turn makes the rig's local and world headings differ, so a move that mixes
    // them up lands with the wrong yaw.
    objects.push_back({{"name", "PhoneBase"},
                       {"transform", {{"rotation", {0, 30, 0}}}},
                       {"children", json::array({{{"name", "PhoneRig"}}})}});
    // Setup and Context already exist in the driver scene, so they are found by name and patched
    // in place. Both edits rely on the wanted component being the first one on its object.
    for (auto& o : objects) {
        if (o["name"] == "Setup") {
            auto& setup = o["components"][0];
            setup["CameraSpawnTransform"] = ref("Home");
            // Both phone platforms share one rig, so the Cardboard and iOS cases can check the
            // same object.
            setup["m_CardboardPlatform"] = {{"m_PlatformObjects", json::array({ref("PhoneBase/PhoneRig")})}};
            setup["m_iOSCardboardPlatform"] = {
                {"m_PlatformObjects", json::array({ref("PhoneBase/PhoneRig")})}};
        }
        // All three fields point at one fader, so the tests can watch Screens/XR/Fade on whichever
        // platform they run.
        if (o["name"] == "Context")
            for (const char* f : {"OVRFader", "cardboardFader", "webGLFader"})
                o["components"][0][f] = ref("Screens/XR/Fade");
    }
}

// A driver scene with the switcher added. addSwitcher is passed to the base as a hook that edits
// the scene data, so the objects must be in place before the constructor body looks up Switcher.
// The two seconds stepped here mean that each test begins with the opening fades finished.
struct Switch : DriverScene {
    CameraSwitcher* sw = nullptr;
    explicit Switch(const std::string& platform = "Quest")
        : DriverScene(platform, json::array({titlePhase("Only")}), addSwitcher) {
        sw = obj("Switcher")->getComponent<CameraSwitcher>();
        world.stepSeconds(2.0); // past the start-up fades
    }
    // The path must name an existing object, as the result of the lookup is dereferenced at once.
    Fader* faderOf(const std::string& path) const { return obj(path)->getComponent<Fader>(); }
    Transform& t(const std::string& path) const { return obj(path)->transform(); }
};

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Heading in degrees about the vertical axis, with x given first so that +z is 0 and +x is 90. A
// forward of (1, 0, 0) gives atan2(1, 0), which is 90, the yaw of the place East.
float yawOf(const glm::vec3& forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

TEST(CameraSwitcher, StartsOnTheSpawnCameraAndReReadsTheContextsFaderAtTheEndOfTheFirstFrame) {
    Switch s;
    EXPECT_EQ(s.sw->baseCamera.get(), s.obj("Home"));
    // Home has a fader of its own, but at the start the context's fader wins. A later cut to Home
    // picks Home/Fade instead.
    EXPECT_EQ(s.sw->baseFader.get(), s.faderOf("Screens/XR/Fade"));
    EXPECT_EQ(s.count("MPS Camera Spawn Transform is Home and base camera is Home"), 1);
    EXPECT_EQ(s.count("Base fader is Screens"), 1);
}

struct MoveCase {
    const char* platform;
    const char* rig;     // the object that is moved
    glm::vec3 landing;   // for the place North at (0, 0.5, 10)
    bool headFacesPlace; // else the rig itself takes the heading
    // Log lines that must each appear exactly once during the move.
    std::vector<std::string> lines;
};

class RigMoves : public ::testing::TestWithParam<MoveCase> {};

// Brackets the moment of the move: nothing has moved 1.48 seconds after the call, and the rig has
// landed by 1.52. The move therefore falls at about 1.5 seconds, when the screen is already black.
TEST_P(RigMoves, LandTheRigPerPlatformBehindTheFade) {
    const MoveCase& c = GetParam();
    Switch s(c.platform);
    // The trainee looks 90 degrees to the left inside the rig.
    s.t("Rig/Offset/Body/Neck/Head").setLocalEulerAngles({0, -90, 0});
    // Body and head are turned differently, so on headset platforms giving the body the place's
    // yaw is not enough: the body also has to make up for the head's turn before the view faces
    // the place.
    s.t("Rig/Offset/Body").setLocalEulerAngles({0, 45, 0});
    s.log.clear();
    s.sw->TeleportPlayerFromList(0);
    EXPECT_TRUE(s.log.contains("FadingOut"));
    // Taken after the call but before any step, so it also serves as the position to hold all
    // through the fade-out.
    const glm::vec3 before = s.t(c.rig).position();
    s.world.stepSeconds(1.48);
    EXPECT_EQ(s.t(c.rig).position(), before);
    // The fader is fully opaque before the rig jumps, so the trainee never sees the jump.
    EXPECT_NEAR(s.faderOf("Screens/XR/Fade")->alpha(), 1.0f, 1e-5f);
    s.world.stepSeconds(0.04);
    expectNear(s.t(c.rig).position(), c.landing);
    const std::string& head = "Rig/Offset/Body/Neck/Head";
    // For headsets the trainee's view must face the place. For the other platforms the rig itself
    // is measured, whatever the head is doing inside it.
    const float yaw = yawOf(c.headFacesPlace ? s.t(head).forward() : s.t(c.rig).forward());
    EXPECT_NEAR(yaw, 0.0f, 1e-3f);
    for (const auto& line : c.lines)
        EXPECT_EQ(s.count(line), 1) << line;
    s.world.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(s.faderOf("Screens/XR/Fade")->alpha(), 0.0f);
}

// The Cardboard lines show the correction for the turned base: the place has yaw 0 and the base
// 30, so the local yaw is 0 - 30 = -30, written as 330.
INSTANTIATE_TEST_SUITE_P(
    Platforms, RigMoves,
    ::testing::Values(MoveCase{"Cardboard",
                               "PhoneBase/PhoneRig",
                               {0, 2.0f, 10},
                               false,
                               {"PhoneRig", "The original value from Player Position Parent is 0",
                                "The adjusted value from Player Position Parent is 330"}},
                      MoveCase{"iOS", "PhoneBase/PhoneRig", {0, 2.0f, 10}, false, {"PhoneRig"}},
                      MoveCase{"WebGL", "Rig/Offset/Body/Neck", {0, 2.0f, 10}, false, {}},
                      MoveCase{"Quest",
                               "Rig/Offset/Body",
                               {0, 0.5f, 10},
                               true,
                               {"The original value from Player Position Parent is 20",
                                "The adjusted value from Player Position Parent is 20"}},
                      MoveCase{"Rift", "Rig/Offset/Body", {0, 0.5f, 10}, true, {}},
                      MoveCase{"SteamVR", "Rig/Offset/Body", {0, 0.5f, 10}, true, {}},
                      MoveCase{"Go", "Rig/Offset/Body", {0, 0.5f, 10}, true, {}}),
    [](const auto& info) { return std::string(info.param.platform); });

// The platform cases above compare yaw only, so this one pitches the place by 10 degrees to show
// that the pitch is carried over too.
TEST(CameraSwitcher, ATiltedPlaceTurnsTheWebGLRigToItsWholeRotation) {
    Switch s("WebGL");
    s.t("North").setEulerAngles({10, 0, 0});
    s.sw->TeleportPlayerFromList(0);
    s.world.stepSeconds(1.52);
    const glm::quat q = s.t("Rig/Offset/Body/Neck").rotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(q, s.t("North").rotation())), 1.0f, 1e-5f);
}

// East is at (10, 0.5, 0) with yaw 90, so the rig lands 1.5 higher at 2.0 and faces 90 in world
// terms although its base is turned by 30. The move by list index logs the rig's name on this
// platform; this one must not.
TEST(CameraSwitcher, TheCustomMoveTakesAnyPlaceAndLogsNoRigName) {
    Switch s("Cardboard");
    s.sw->TeleportPlayerCustom(s.obj("East"));
    s.world.stepSeconds(1.52);
    expectNear(s.t("PhoneBase/PhoneRig").position(), {10, 2.0f, 0});
    EXPECT_NEAR(yawOf(s.t("PhoneBase/PhoneRig").forward()), 90.0f, 1e-3f);
    EXPECT_EQ(s.count("PhoneRig"), 0);
}

TEST(CameraSwitcher, AnOtherPlatformIdOnlyFadesOutAndIn) {
    Switch s("Quest");
    // Changed after the scene has started, so the switcher has to read the platform when it
    // teleports. The assertion below makes sure the new id is what the world reports.
    s.obj("Setup")->getComponent<MultiplatformSetup>()->platformStringID = "Kiosk";
    ASSERT_EQ(platformId(s.world), "Kiosk");
    const glm::vec3 before = s.t("Rig/Offset/Body").position();
    s.log.clear();
    s.sw->TeleportPlayerFromList(1);
    s.world.stepSeconds(1.52);
    // No rig belongs to this id, so the fade runs its whole course and nothing moves. Exact
    // equality is right here because the position must not be touched at all.
    EXPECT_EQ(s.t("Rig/Offset/Body").position(), before);
    EXPECT_EQ(s.log.count("FadingOut"), 1u);
    EXPECT_EQ(s.log.count("FadingIn"), 1u);
    s.world.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(s.faderOf("Screens/XR/Fade")->alpha(), 0.0f);
}

// Three cuts in a row, each starting from the state the last one left: to CamA with a fader, to
// CamB without, then back to Home. The fader kept from CamA is what makes the third cut behave
// differently.
TEST(CameraSwitcher, CutsWithAndWithoutAFaderAndBackTakeTheirFadersAndWarnings) {
    Switch s;
    Fader* screens = s.faderOf("Screens/XR/Fade");
    s.sw->ChangeCameraFromList(0);
    s.world.stepSeconds(1.48);
    // Just before the 1.5 second mark the old camera is still on and the next one still off; both
    // flip together within the next 0.04 seconds.
    EXPECT_TRUE(s.obj("Home")->activeSelf());
    EXPECT_FALSE(s.obj("CamA")->activeSelf());
    s.world.stepSeconds(0.04);
    EXPECT_FALSE(s.obj("Home")->activeSelf());
    EXPECT_TRUE(s.obj("CamA")->activeSelf());
    EXPECT_EQ(s.sw->baseCamera.get(), s.obj("CamA"));
    EXPECT_EQ(s.sw->baseFader.get(), s.faderOf("CamA/Fade"));
    s.world.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(s.faderOf("CamA/Fade")->alpha(), 0.0f);
    EXPECT_NEAR(screens->alpha(), 1.0f, 1e-5f); // the old view's fader stays black

    s.sw->ChangeCameraFromList(1);
    s.world.stepSeconds(1.52);
    EXPECT_TRUE(s.obj("CamB")->activeSelf());
    EXPECT_FALSE(s.obj("CamA")->activeSelf());
    // The number in the warning is the index in the camera list, where CamB is 1.
    EXPECT_EQ(s.count("Warning: Fader not found on CamB, May appear without fade in, which is camera 1"), 1);
    EXPECT_EQ(s.sw->baseCamera.get(), s.obj("CamB"));
    EXPECT_EQ(s.sw->baseFader.get(), s.faderOf("CamA/Fade")); // kept, on the camera switched off

    s.log.clear();
    s.sw->ChangeCameraFromList(2);
    // baseFader still belongs to CamA, which is now switched off, so there is no fade-out to run.
    // The cut keeps its 1.5 second wait all the same, as the checks at 1.48 and 1.52 show.
    EXPECT_TRUE(s.log.contains("CamA/Fade is inactive; its fade-out is skipped"));
    EXPECT_FALSE(s.log.contains("FadingOut"));
    s.world.stepSeconds(1.48);
    EXPECT_TRUE(s.obj("CamB")->activeSelf());
    s.world.stepSeconds(0.04);
    EXPECT_FALSE(s.obj("CamB")->activeSelf());
    EXPECT_TRUE(s.obj("Home")->activeSelf());
    EXPECT_EQ(s.sw->baseFader.get(), s.faderOf("Home/Fade"));
}

// Home is already in use and is also index 2 in the list, so the old and the next camera are the
// same object. The order matters: off and then on leaves it active, while the reverse would leave
// the trainee without a camera.
TEST(CameraSwitcher, CuttingToTheCameraInUseSwitchesItOffAndOnAndFadesInWithItsOwnFader) {
    vrs::test::Journal journal; // outlives the scene, whose teardown still reports to it
    Switch s;
    s.obj("Home")->addComponent<vrs::test::Recorder>(&journal, "Home");
    journal.lines.clear();
    s.sw->ChangeCameraFromList(2);
    s.world.stepSeconds(1.48);
    // The filter "able" matches both onDisable and onEnable, so an empty result means that Home
    // was not toggled during the fade-out.
    EXPECT_TRUE(journal.only("able").empty());
    // Cleared just before the switch, so the fade-in counted below is the one that follows it.
    s.log.clear();
    s.world.stepSeconds(0.04);
    EXPECT_EQ(journal.only("able"), (std::vector<std::string>{"Home:onDisable", "Home:onEnable"}));
    EXPECT_TRUE(s.obj("Home")->activeSelf());
    EXPECT_EQ(s.sw->baseFader.get(), s.faderOf("Home/Fade"));
    EXPECT_EQ(s.log.count("FadingIn"), 1u);
}

TEST(CameraSwitcher, ACustomCutHidesTheNextCameraAtOnceButNotTheOneInUse) {
    Switch s;
    // CamA starts inactive, so it is switched on first; otherwise the check that the cut hides it
    // would prove nothing.
    s.obj("CamA")->setActive(true);
    s.sw->ChangeCameraCustom(s.obj("CamA"));
    EXPECT_FALSE(s.obj("CamA")->activeSelf()); // hidden during the fade-out
    EXPECT_FALSE(s.log.contains("Fader not found on next camera"));
    s.world.stepSeconds(1.52);
    EXPECT_TRUE(s.obj("CamA")->activeSelf());
    EXPECT_FALSE(s.obj("Home")->activeSelf());
    EXPECT_EQ(s.sw->baseFader.get(), s.faderOf("CamA/Fade"));

    // CamA is now the camera in use. Hiding it at once, as was done for it as the next camera,
    // would blank the view before the fade had run.
    s.sw->ChangeCameraCustom(s.obj("CamA"));
    EXPECT_TRUE(s.obj("CamA")->activeSelf()); // the view being faded out stays on
    s.world.stepSeconds(0.5);
    EXPECT_TRUE(s.obj("CamA")->activeSelf());
    // 0.5 and 1.02 add up to 1.52 seconds, just past the switch, so CamA is on before, during and
    // after the cut.
    s.world.stepSeconds(1.02);
    EXPECT_TRUE(s.obj("CamA")->activeSelf());

    s.sw->ChangeCameraCustom(s.obj("CamB"));
    EXPECT_EQ(s.count("Warning: Fader not found on next camera. May appear without fade in."), 1);
    s.world.stepSeconds(1.52);
    EXPECT_TRUE(s.obj("CamB")->activeSelf());
    // CamB has no fader, so the one from CamA is kept, as in a cut from the list.
    EXPECT_EQ(s.sw->baseFader.get(), s.faderOf("CamA/Fade"));
}

// The lists hold three cameras and two places, so 3 and 2 are the first indices past the end. Each
// of the five calls must give one warning and start no routine; stepping two more seconds shows
// that nothing was left to run later.
TEST(CameraSwitcher, IndicesOutsideTheListsAndMissingTargetsStartNoFade) {
    Switch s;
    s.log.clear();
    s.sw->ChangeCameraFromList(3);
    s.sw->ChangeCameraFromList(-1);
    s.sw->TeleportPlayerFromList(2);
    s.sw->TeleportPlayerCustom(nullptr);
    s.sw->ChangeCameraCustom(nullptr);
    EXPECT_EQ(s.log.count(LogKind::Warning), 5u);
    EXPECT_FALSE(s.log.contains("FadingOut"));
    EXPECT_EQ(s.sw->runningRoutineCount(), 0u);
    s.world.stepSeconds(2.0);
    EXPECT_FLOAT_EQ(s.faderOf("Screens/XR/Fade")->alpha(), 0.0f);
    EXPECT_TRUE(s.obj("Home")->activeSelf());
}

// Ten seconds is longer than the tests play it for, so a timeline never reaches its end while its
// time is being compared.
std::shared_ptr<TimelineAsset> tenSeconds() {
    auto a = std::make_shared<TimelineAsset>();
    a->name = "Ten";
    a->duration = 10;
    return a;
}

TEST(CameraSwitcher, FreezeHoldsTheTimelineAndBeginResumesItWhereItStood) {
    Switch s;
    auto& tl = s.obj("CamB")->addComponent<Timeline>();
    // CamB is inactive in the scene and carries the timeline, so it is switched on before play.
    s.obj("CamB")->setActive(true);
    tl.playableAsset = tenSeconds();
    tl.play();
    s.sw->timeline = &tl;
    s.world.stepSeconds(1.0);
    s.sw->FreezeTimeline();
    const double held = tl.time();
    s.world.stepSeconds(1.0);
    EXPECT_DOUBLE_EQ(tl.time(), held);
    // A frozen timeline still counts as playing: it is held at speed 0, not stopped, which is why
    // it can go on from the same time.
    EXPECT_TRUE(tl.isPlaying());
    s.sw->BeginTimeline();
    s.world.stepSeconds(1.0);
    // The tolerance is one 0.02 second step plus a little rounding.
    EXPECT_NEAR(tl.time(), held + 1.0, 0.021);
}

// Both timelines start together, and only the second is frozen. The first keeps speed 1 and so
// gets ahead, which shows that changing the timeline leaves the earlier one running.
TEST(CameraSwitcher, ChangingTheTimelineBeforeAFreezeFreezesOnlyTheNewOne) {
    Switch s;
    s.obj("CamB")->setActive(true);
    auto& first = s.obj("CamB")->addComponent<Timeline>();
    auto& second = s.obj("Home")->addComponent<Timeline>();
    for (Timeline* t : {&first, &second}) {
        t->playableAsset = tenSeconds();
        t->play();
    }
    s.sw->timeline = &first;
    s.sw->ChangeTimeline(&second);
    // The log names the object that carries the timeline, here Home.
    EXPECT_EQ(s.count("CALLOUT: Changing timeline to Home"), 1);
    s.sw->FreezeTimeline();
    s.world.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(second.speed(), 0.0f);
    EXPECT_FLOAT_EQ(first.speed(), 1.0f);
    EXPECT_GT(first.time(), second.time());
}

} // namespace
