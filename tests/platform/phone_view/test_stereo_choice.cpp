// The stereo-choice scene "ToggleStereo" as the application ships it: what each choice leads to and
// when, the start-up panel when nothing waits to be played, and presses that must change nothing.
#include "PhoneViewFixture.h"
#include "engine/input/XRDevices.h"
#include "engine/ui/Selectable.h"
#include "platform/phone_view/CardboardMagicWindowToggle.h"
#include "platform/phone_view/ToggleStereoSceneScript.h"

#include <gtest/gtest.h>

using vrs::test::PhoneViewWorld;

namespace {

// The object must be active in the hierarchy, so a button on a hidden panel fails here instead of
// being pressed. A failed ASSERT_TRUE leaves only this helper; the calling test carries on.
void press(PhoneViewWorld& w, const std::string& button) {
    engine::SceneObject* o = w.find("Canvas/Choices/" + button);
    ASSERT_TRUE(o && o->activeInHierarchy()) << button;
    o->getComponent<engine::Button>()->press();
}

// The stereo-choice scene once it has faded in, with content waiting as the case sets it.
struct Choice : PhoneViewWorld {
    // The store is filled before the scene loads, because the scene shows its choices or its
    // start-up panel according to what is waiting there.
    explicit Choice(void (*pending)(DataManager&)) {
        pending(store());
        load("ToggleStereo");
        stepFor(2.0);
    }
};

void launchCode360(DataManager& d) {
    d.cameFromLaunchCode = true;
    d.isVid360 = true;
    d.launchCodeVideoName = "walkaround360.webm";
}
void launchCodeScene(DataManager& d) {
    d.cameFromLaunchCode = true;
    d.isVid360 = false;
    d.launchCodeModuleName = "Yard";
}
void libraryModule(DataManager& d) {
    auto m = std::make_shared<Module>();
    m->modTypeString = "Vid2D";
    d.selectedModule = m;
    d.cameFromLaunchCode = false;
}
void nothing(DataManager&) {}

} // namespace

TEST(StereoChoice, ThePhoneChoiceLoadsTheLaunchCodesContentTwoSecondsAfterThePress) {
    struct Case {
        const char* name;
        void (*pending)(DataManager&);
        const char* scene;
        const char* logged; // nullptr: nothing
    };
    for (const Case& c : {Case{"360 video", launchCode360, "Vid360LaunchCode", nullptr},
                          Case{"scene", launchCodeScene, "Yard", "Loading Yard"}}) {
        Choice w(c.pending);
        double pressed = w.now();
        press(w, "PhoneButton");
        EXPECT_TRUE(w.timeOf("FadingOut", pressed)) << c.name;
        // The result is the world time of the first frame with the new scene active, or nothing
        // after ten seconds, which the assertion below catches before the value is read.
        auto loaded = w.stepUntil([&] { return w.activeScene() == c.scene; });
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_NEAR(*loaded - pressed, 2.0, 1e-6) << c.name;
        if (c.logged) {
            // Both sides are world times compared without a tolerance, so the message has to be
            // written in the very frame in which the scene becomes active.
            EXPECT_EQ(w.timeOf(c.logged), loaded) << c.name;
        }
        EXPECT_FALSE(w.active("Canvas/Loading")) << c.name;
        // The phone choice leaves the view as it was.
        EXPECT_FALSE(engine::xrDevices(w.world).enabled()) << c.name;
        EXPECT_FALSE(w.timeOf("Initializing XR...")) << c.name;
    }
}

TEST(StereoChoice, ThePhoneChoiceFromTheLibraryShowsTheLoadingIndicatorBetweenTheFadesAndLoadsAtFour) {
    Choice w(libraryModule);
    double pressed = w.now();
    press(w, "PhoneButton");
    auto shown = w.stepUntil([&] { return w.active("Canvas/Loading"); });
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown - pressed, 2.0, 1e-6);
    // Shown after the fade-out and as the fade-in starts.
    EXPECT_NEAR(*w.timeOf("FadingOut", pressed) - pressed, 0.0, 1e-6);
    // The search starts half a 0.02 s step after the press, so a message from the press's own
    // frame cannot be taken for the fade-in at two seconds.
    EXPECT_NEAR(*w.timeOf("FadingIn", pressed + 0.01) - pressed, 2.0, 1e-6);
    auto loaded = w.stepUntil([&] { return w.activeScene() == "Vid2D"; });
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(*loaded - pressed, 4.0, 1e-6);
}

TEST(StereoChoice, TheHeadsetChoiceStartsStereoAndOpensTheAcceptScreenWhenTheFadeOutEnds) {
    Choice w(libraryModule);
    auto* toggle = CardboardMagicWindowToggle::Instance(w.world);
    ASSERT_TRUE(toggle);
    double pressed = w.now();
    press(w, "HeadsetButton");
    // No step has run since the press, so the switch and startingVR must both be set within the
    // press itself.
    EXPECT_TRUE(toggle->switching());
    EXPECT_TRUE(w.find("StereoChoice")->getComponent<ToggleStereoSceneScript>()->startingVR);
    auto loaded = w.stepUntil([&] { return w.activeScene() == "CardboardAcceptScreen"; });
    ASSERT_TRUE(loaded);
    // The fade-out ends on the first frame after its second.
    EXPECT_NEAR(*loaded - pressed, 1.02, 1e-6);
    // The switch outlives the choice scene and finishes in the next one.
    EXPECT_EQ(CardboardMagicWindowToggle::Instance(w.world), toggle);
    // The accept screen is up after 51 steps of 0.02 s (1.02), but XR starts only after 63 (1.26),
    // twelve frames into the new scene. These three seconds let the switch finish there.
    w.stepFor(3.0);
    EXPECT_NEAR(*w.timeOf("Initializing XR...", pressed) - pressed, 1.26, 1e-6);
    EXPECT_TRUE(engine::xrDevices(w.world).enabled());
    EXPECT_TRUE(toggle->_isVrModeEnabled());
    EXPECT_FALSE(w.active("Players/PhonePlayer/Rotator/Head/PhoneUI"));
    EXPECT_TRUE(w.active("Players/PhonePlayer/Rotator/Head/VRCamUI"));
}

TEST(StereoChoice, ASecondPressWhileAChoiceRunsIsIgnored) {
    for (auto [first, second] :
         {std::pair{"PhoneButton", "PhoneButton"}, std::pair{"PhoneButton", "HeadsetButton"},
          std::pair{"HeadsetButton", "HeadsetButton"}}) {
        Choice w(libraryModule);
        double pressed = w.now();
        press(w, first);
        // At half a second neither choice has left the scene yet (1.02 s for the headset, 4 s for
        // the phone), so the second button can still be pressed. The further 0.6 s leads to 1.1 s,
        // past the end of the first fade-out.
        w.stepFor(0.5);
        press(w, second);
        w.stepFor(0.6);
        EXPECT_EQ(w.count("FadingOut", pressed), 1) << first << " then " << second;
        EXPECT_EQ(w.count("A view has been chosen already"), 1) << first << " then " << second;
        // The std::string makes this a comparison of text; == between two const char* would
        // compare addresses.
        std::string expected = std::string(first) == "PhoneButton" ? "Vid2D" : "CardboardAcceptScreen";
        auto loaded = w.stepUntil([&] { return w.activeScene() == expected; });
        EXPECT_TRUE(loaded) << first << " then " << second;
        // A second press that did start the four-second phone choice would load its scene 4.5 s
        // after the first press. This wait reaches beyond that for both expected scenes.
        w.stepFor(4.0);
        EXPECT_EQ(w.activeScene(), expected) << "one scene load only";
        // None is expected when the phone choice came first, one when the headset choice did.
        EXPECT_LE(w.count("Initializing XR..."), 1);
    }
}

TEST(StereoChoice, WithNothingToPlayTheStartUpPanelShowsAndAChoiceChangesNothing) {
    Choice w(nothing);
    EXPECT_FALSE(w.active("Canvas/Choices"));
    EXPECT_TRUE(w.active("Canvas/StartUp"));
    auto* script = w.find("StereoChoice")->getComponent<ToggleStereoSceneScript>();
    double pressed = w.now();
    // The panel with the buttons is hidden, so press() would fail its check; the handlers are
    // called directly instead.
    script->ButtonNo();
    script->ButtonYes();
    // Five seconds outlast the slowest choice, the four-second library load, so a load that
    // started after all would show.
    w.stepFor(5.0);
    EXPECT_TRUE(w.errorLogged("there is nothing to play"));
    EXPECT_EQ(w.activeScene(), "ToggleStereo");
    EXPECT_FALSE(w.timeOf("FadingOut", pressed));
    EXPECT_FALSE(w.timeOf("Initializing XR...", pressed));
    EXPECT_FALSE(w.active("Canvas/Loading"));
}

TEST(StereoChoice, WithContentWaitingTheChoicesShow) {
    for (auto pending : {launchCode360, launchCodeScene, libraryModule}) {
        Choice w(pending);
        EXPECT_TRUE(w.active("Canvas/Choices"));
        EXPECT_FALSE(w.active("Canvas/StartUp"));
        EXPECT_TRUE(w.timeOf("fader = Screen (Fader)"));
    }
}
