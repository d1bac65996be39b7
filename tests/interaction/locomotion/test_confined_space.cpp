// The scripted silo visits on a real scenario driver: their step times, where the rig stands, the
// gas, the fades and the phase each one ends in.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "interaction/cameras/WebGLCameraDrag.h"
#include "interaction/locomotion/ConfinedSpaceTeleporter.h"
#include "scenario/driver/test_driver_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::DriverScene;
using vrs::test::json;
using vrs::test::ref;
using vrs::test::titlePhase;

namespace {

// The two places differ in x and z, so each jump of the rig shows up in a plain position
// comparison.
const glm::vec3 kHome{2.0f, 0.0f, -3.0f};
const glm::vec3 kInside{0.0f, 0.0f, 6.0f};

// A safe visit ends on index 3 and a failed one on the last index, 4, so five phases keep the two
// outcomes apart.
json fivePhases() {
    return json::array({titlePhase("Silo entry"), titlePhase("The silo"), titlePhase("At the door"),
                        titlePhase("Well done"), titlePhase("Finished", json::array(), "Final")});
}

// Edits the scene description that DriverScene is given, so the silo is loaded along with the
// driver's own objects.
void addSilo(json& scene) {
    // Taken by reference so the new position lands in the scene itself. The loop ends before
    // anything is appended, since growing the array would invalidate its iterators.
    for (auto& o : scene["objects"])
        if (o["name"] == "Rig") o["transform"] = {{"position", {kHome.x, kHome.y, kHome.z}}};
    scene["objects"].push_back(
        {{"name", "Inside"}, {"transform", {{"position", {kInside.x, kInside.y, kInside.z}}}}});
    // Starts inactive and without playOnAwake, so gas or sound seen later comes from the visit.
    scene["objects"].push_back(
        {{"name", "Gas"},
         {"active", false},
         {"components", json::array({{{"type", "AudioSource"}, {"playOnAwake", false}}})}});
    scene["objects"].push_back({{"name", "Silo"},
                                {"components", json::array({{{"type", "ConfinedSpaceTeleporter"},
                                                             {"MPControllers", ref("Rig")},
                                                             {"teleportLocation", ref("Inside")},
                                                             {"GasAndSound", ref("Gas")}}})}});
}

// What one frame of a visit looked like.
struct Frame {
    double at = 0; // seconds since the start
    glm::vec3 rig{0.0f};
    // 1 is fully black, 0 is a clear view.
    float fade = 0;
    bool gas = false;
    bool sounding = false;
};

struct Silo : DriverScene {
    ConfinedSpaceTeleporter* silo = nullptr;
    Fader* fader = nullptr;
    double started = 0;
    std::vector<Frame> frames;

    explicit Silo(json phases = fivePhases(), const std::string& platform = "Quest")
        : DriverScene(platform, std::move(phases), addSilo) {
        silo = obj("Silo")->getComponent<ConfinedSpaceTeleporter>();
        fader = obj("Fade")->getComponent<Fader>();
        // 960000 samples at 48000 per second last 20 seconds, longer than the gas is out, so
        // silence after the visit cannot come from the clip running out.
        obj("Gas")->getComponent<AudioSource>()->clip = AudioClip::create("hiss", 48000 * 20, 1, 48000);
        world.stepSeconds(2.0); // past the start-up fade-in
    }
    // Starts a visit and records every frame until it has run its course.
    void visit(bool safe, double seconds = 11.0) {
        // Taken before the start call, because "teleport begin" is logged within that call and has
        // to come out at 0.0.
        started = world.time().timeAsDouble();
        safe ? silo->StartTeleportSuccess() : silo->StartTeleportFailure();
        // 11 seconds at 0.02 per frame give 550 frames, enough to outlast the failure visit, whose
        // phase change comes at 9.52 and whose view is checked at 10.9.
        const int n = static_cast<int>(seconds / 0.02);
        for (int i = 0; i < n; ++i) {
            world.step();
            Frame f;
            f.at = world.time().timeAsDouble() - started;
            f.rig = obj("Rig")->transform().position();
            f.fade = fader->alpha();
            f.gas = obj("Gas")->activeSelf();
            f.sounding = obj("Gas")->getComponent<AudioSource>()->isPlaying();
            // Frames are appended and not cleared, so a second visit on the same Silo would leave
            // at() finding frames of the first.
            frames.push_back(f);
        }
    }
    // Seconds from the start of the visit to the first matching message. Messages from before the
    // start are passed over, with a small margin so that one logged at the very start still
    // counts. The -1 for no match fails every expected time, as none is negative.
    double loggedAt(const std::string& message) const {
        for (auto& e : log.entries())
            if (e.message == message && e.time >= started - 1e-9) return e.time - started;
        return -1;
    }
    // The first frame at or after the given time; the margin absorbs rounding from adding up 0.02
    // steps. A time past the end gives the last frame, so visit() must have run first, or back()
    // would be called on an empty list.
    const Frame& at(double seconds) const {
        for (auto& f : frames)
            if (f.at >= seconds - 1e-6) return f;
        return frames.back();
    }
};

struct StepRow {
    const char* message;
    double at;
};

void expectRows(const Silo& s, const std::vector<StepRow>& rows) {
    // The tolerance is far below one 0.02 frame, so a step that comes a single frame late fails.
    for (const StepRow& r : rows)
        EXPECT_NEAR(s.loggedAt(r.message), r.at, 1e-6) << r.message;
}

TEST(ConfinedSpace, TheSafeVisitGoesInAndBackAndMovesTheScenarioToPhaseThree) {
    Silo s;
    auto& drag = s.obj("Silo")->addComponent<WebGLCameraDrag>();
    // Switched on first, so that finding it off at the end is the visit's doing.
    drag.canDrag = true;
    s.visit(true);
    expectRows(s, {{"teleport begin", 0.0},
                   {"teleport move", 1.52},
                   {"teleport 5s", 2.02},
                   {"teleport change phase", 9.02}});
    // Neighbouring frames pin the jump to one frame: still home at 1.50, inside at 1.52. The
    // return is pinned the same way between 8.50 and 8.52, half a second before the phase change
    // at 9.02.
    EXPECT_EQ(s.at(1.50).rig, kHome);
    EXPECT_EQ(s.at(1.52).rig, kInside);
    EXPECT_FLOAT_EQ(s.at(1.52).fade, 1.0f); // moved while black
    EXPECT_FLOAT_EQ(s.at(4.0).fade, 0.0f);  // inside and in view
    EXPECT_EQ(s.at(8.50).rig, kInside);
    EXPECT_EQ(s.at(8.52).rig, kHome);
    EXPECT_FLOAT_EQ(s.at(8.52).fade, 1.0f);
    EXPECT_FLOAT_EQ(s.at(10.5).fade, 0.0f);
    EXPECT_FALSE(s.at(4.0).gas);
    EXPECT_EQ(s.dsb->currentPhaseIndex, 3);
    EXPECT_TRUE(s.shown(3));
    EXPECT_FALSE(drag.canDrag);
}

TEST(ConfinedSpace, TheGasVisitReleasesGasAndEndsOnTheLastPanelWithTheFailureText) {
    Silo s;
    s.visit(false);
    expectRows(s, {{"teleport begin", 0.0},
                   {"teleport move", 1.52},
                   {"teleport 5s", 2.52},
                   {"teleport change phase", 9.52}});
    EXPECT_EQ(s.at(1.52).rig, kInside);
    // The gas appears in the same frame as the "teleport 5s" message, which comes half a second
    // later than in the safe visit.
    EXPECT_FALSE(s.at(2.50).gas);
    EXPECT_TRUE(s.at(2.52).gas);
    EXPECT_TRUE(s.at(2.52).sounding);
    EXPECT_TRUE(s.at(8.50).gas);
    EXPECT_EQ(s.at(8.50).rig, kInside);
    EXPECT_FALSE(s.at(9.02).gas);
    EXPECT_FALSE(s.at(9.02).sounding);
    // Home again and black, half a second before the phase change at 9.52.
    EXPECT_EQ(s.at(9.02).rig, kHome);
    EXPECT_FLOAT_EQ(s.at(9.02).fade, 1.0f);
    EXPECT_FLOAT_EQ(s.at(10.9).fade, 0.0f);

    const int last = 4;
    EXPECT_EQ(s.dsb->phaseList[last].panelText, ConfinedSpaceTeleporter::kFailureMessage);
    EXPECT_EQ(s.dsb->panelTo, last);
    EXPECT_EQ(s.dsb->currentPhaseIndex, last);
    ASSERT_TRUE(s.shown(last));
    // The panel was built from its own text at start; it shows the failure now.
    EXPECT_EQ(s.panel(last)->findChild("Body_Text")->getComponent<TextMesh>()->text,
              ConfinedSpaceTeleporter::kFailureMessage);
    // The last phase is entered once, not again for the new text.
    EXPECT_EQ(s.count("Changing phase to 4"), 1);
}

TEST(ConfinedSpace, TheFailureTextReachesAScreenSpacePanelInTheBrowserBuild) {
    Silo s(fivePhases(), "WebGL");
    s.visit(false);
    ASSERT_TRUE(s.shown(4));
    // In this build the body is a Text component; on the headset platform above it is a TextMesh.
    EXPECT_EQ(s.panel(4)->findChild("Body_Text")->getComponent<Text>()->text,
              ConfinedSpaceTeleporter::kFailureMessage);
}

TEST(ConfinedSpace, ASecondStartDuringAVisitIsIgnoredSoTheTraineeComesHome) {
    Silo s;
    s.started = s.world.time().timeAsDouble();
    s.silo->StartTeleportSuccess();
    // Three seconds in lies between the arrival at 1.52 and the return at 8.52, the stretch where
    // a restart could leave the rig inside.
    s.world.stepSeconds(3.0); // inside now
    s.silo->StartTeleportFailure();
    s.silo->StartTeleportSuccess();
    EXPECT_EQ(s.log.count("a visit is already running"), 2u);
    s.world.stepSeconds(8.0);
    EXPECT_EQ(s.obj("Rig")->transform().position(), kHome);
    EXPECT_EQ(s.count("teleport begin"), 1);
    // No gas: the refused failure start did not take over the running visit.
    EXPECT_FALSE(s.obj("Gas")->activeSelf());
    EXPECT_EQ(s.dsb->currentPhaseIndex, 3);
    // Once it is over, a new visit may start.
    s.silo->StartTeleportFailure();
    // The count rises without a step, since the start call logs at once.
    EXPECT_EQ(s.count("teleport begin"), 2);
}

TEST(ConfinedSpace, AFailureWithoutPhasesLogsAnErrorButStillBringsTheTraineeBackIntoView) {
    Silo s;
    s.dsb->phaseList.clear(); // the driver's own checks refuse a scene without phases
    s.visit(false);
    EXPECT_EQ(s.log.count(LogKind::Error), 1u);
    EXPECT_TRUE(s.log.contains("no phase to show the failure on"));
    EXPECT_EQ(s.obj("Rig")->transform().position(), kHome);
    // A clear view shows that the sequence ran on to its final fade after the error.
    EXPECT_FLOAT_EQ(s.fader->alpha(), 0.0f);
}

TEST(ConfinedSpace, TheSafeVisitInAShortScenarioLeavesThePhaseAsTheDriverChecksTheIndex) {
    // Only indices 0 and 1 exist, so the visit's request for phase 3 is out of range. The driver
    // turns it down and stays on 0, while the rig still comes home.
    Silo s(json::array({titlePhase("Only"), titlePhase("Two")}));
    s.visit(true);
    EXPECT_EQ(s.obj("Rig")->transform().position(), kHome);
    EXPECT_EQ(s.dsb->currentPhaseIndex, 0);
    EXPECT_TRUE(s.log.contains("ChangePhaseTo"));
}

} // namespace
