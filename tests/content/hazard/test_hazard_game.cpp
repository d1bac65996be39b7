// The hazard game after a video: it starts when the video shows its last picture (in either update
// order beside the scenario driver that ends the phase in the same frame), counts the finds down,
// ignores a find while one is on show, and never starts on a paused video.
#include "content/hazard/HazardIdentification.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "scenario/driver/VideoPhaseScene.h"

#include <gtest/gtest.h>

using namespace vrs::test;

namespace {

// The game on the scene's video, with one hazard whose region sits in the hidden container and a
// counter two levels below its panel.
json hazardGame() {
    json game = {{"type", "HazardIdentification"},
                 {"m_VideoPlayer", vrs::test::ref("Screen")},
                 {"m_HazardsContainier", vrs::test::ref("Hazards")},
                 {"m_HazardsRemainingText", vrs::test::ref("Counter/Frame/Remaining")},
                 {"m_Hazards", json::array({{{"m_Name", "Loose ladder"},
                                             {"m_TriggerVolume", vrs::test::ref("Hazards/Ladder")}}})},
                 {"m_OnAllHazardsIdentified", json::array({call("DebugFunction", "all found")})}};
    return {{"name", "HazardGame"}, {"components", json::array({game})}};
}

// Edits the scene description before it is loaded. The container and the counter are appended
// either way, so the two variants differ only in where the game stands: at the very front of the
// object list, or at its end.
void addGame(json& scene, bool beforeTheDriver) {
    json region = {{"name", "Ladder"},
                   {"tag", "Panel"},
                   {"components", json::array({{{"type", "BoxCollider"}},
                                               {{"type", "Image"}},
                                               {{"type", "Button"}},
                                               {{"type", "HazardVolume"},
                                                {"thisButton", vrs::test::ref("Hazards/Ladder")}}})}};
    json objects = json::array();
    // Both objects begin inactive, so a test that later finds them active knows that the game
    // switched them on.
    objects.push_back({{"name", "Hazards"}, {"active", false}, {"children", json::array({region})}});
    objects.push_back({{"name", "Counter"},
                       {"active", false},
                       {"children", json::array({{{"name", "Frame"},
                                                  {"children", json::array({labelled("Remaining")})}}})}});
    // A reference, so that the insertions below change the caller's scene and not a copy.
    json& list = scene["objects"];
    for (json& o : objects)
        list.push_back(o);
    if (beforeTheDriver)
        list.insert(list.begin(), hazardGame());
    else
        list.push_back(hazardGame());
}

// Places the game in a scenario of title, video and title, then hands it materials and pictures
// made here. Every test checks dsb before it touches game.
struct GameScene : VideoPhaseScene {
    explicit GameScene(bool beforeTheDriver = false)
        : VideoPhaseScene("Rift",
                          json::array({titlePhase("First"), playbackPhase("short.mp4"), titlePhase("After")}),
                          [beforeTheDriver](json& scene) { addGame(scene, beforeTheDriver); }) {
        // With no driver there is no scene to search, so game stays null and the test's own
        // assertion reports the error.
        if (!dsb) return;
        game = world.findFirst<HazardIdentification>();
        // The fixture keeps its own shared pointers, so tests can tell the pictures apart by
        // identity and still read the material once the game is gone.
        inner = std::make_shared<engine::Material>();
        blank = std::make_shared<engine::Texture2D>();
        still = std::make_shared<engine::Texture2D>();
        game->m_InnerScreenMat = inner;
        game->m_BlankImage = blank;
        game->m_EndingFrame = still;
        game->m_SelectionScreenMat = std::make_shared<engine::Material>();
    }
    HazardIdentification* game = nullptr;
    std::shared_ptr<engine::Material> inner;
    std::shared_ptr<engine::Texture2D> blank, still;
};

TEST(HazardGame, StartsOnTheLastPictureCountsDownAndRaisesAllFoundThreeSecondsAfterTheLastFind) {
    GameScene s;
    ASSERT_NE(s.dsb, nullptr) << s.error;
    EXPECT_FALSE(s.obj("Hazards")->activeSelf());
    // Leaves the first title for the video. Nothing calls the game directly in this test: it has
    // to notice the last picture, frame 9, by itself.
    s.dsb->StartNextPhase();
    ASSERT_TRUE(s.stepUntil([&] { return s.game->m_IsRunning; }, 6.0));
    EXPECT_EQ(s.player()->frame(), 9);
    EXPECT_EQ(s.log.count("Starting Hazard Identification"), 1u);
    EXPECT_EQ(s.text("Counter/Frame/Remaining"), "Hazards Remaining: 1/1");
    EXPECT_TRUE(s.obj("Hazards")->activeSelf());
    EXPECT_TRUE(s.obj("Counter")->activeSelf());
    EXPECT_EQ(s.inner->mainTexture(), s.still);

    // The JSON for the ladder lists no VRInteractiveItem, so this line relies on loading to have
    // added one. The click takes the counter from 1/1 to 0/1, the second figure being the total.
    s.obj("Hazards/Ladder")->getComponent<VRInteractiveItem>()->Click();
    EXPECT_EQ(s.text("Counter/Frame/Remaining"), "Hazards Remaining: 0/1");
    EXPECT_FALSE(s.obj("Hazards/Ladder")->activeSelf());
    EXPECT_TRUE(s.game->m_IsHazardActive);
    // A second find while the first is on show changes nothing.
    s.game->ShowHazard(s.game->m_Hazards[0]);
    EXPECT_EQ(s.log.count("On Interacted!"), 1u);
    // The two waits bracket the delay: nothing is raised 2.9 seconds after the click, and the
    // event has come by 3.1.
    s.stepFor(2.9);
    EXPECT_EQ(s.count("Debug called from all found"), 0);
    s.stepFor(0.2);
    EXPECT_EQ(s.count("Debug called from all found"), 1);
    EXPECT_FALSE(s.game->m_IsHazardActive);
    // A finished game must stay finished, so a further second adds no second start to the log.
    s.stepFor(1.0);
    EXPECT_EQ(s.log.count("Starting Hazard Identification"), 1u);
}

TEST(HazardGame, StartsInEitherUpdateOrderBesideTheDriverEndingThePhase) {
    for (bool before : {true, false}) {
        GameScene s(before);
        ASSERT_NE(s.dsb, nullptr) << s.error;
        s.dsb->StartNextPhase();
        ASSERT_TRUE(s.stepUntil([&] { return s.dsb->currentPhaseIndex == 1; }, 6.0)) << before;
        // One more step is allowed after the phase index changes, so neither order has to start
        // the game within the very step that ends the phase.
        s.world.step();
        EXPECT_TRUE(s.game->m_IsRunning) << (before ? "game first" : "driver first");
        EXPECT_EQ(s.inner->mainTexture(), s.still);
    }
}

TEST(HazardGame, APausedVideoNeverStartsIt) {
    GameScene s;
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->StartNextPhase();
    // Waits until playback is under way, so that the pause lands in the middle of the video and
    // not before it has begun.
    ASSERT_TRUE(s.stepUntil([&] { return s.player()->isPlaying() && s.player()->time() > 0.1; }, 6.0));
    s.player()->pause();
    s.stepFor(3.0);
    // Shows that the pause came before the last picture. Without this check, the game staying idle
    // would prove little.
    EXPECT_LT(s.player()->frame(), 9);
    EXPECT_FALSE(s.game->m_IsRunning);
    EXPECT_FALSE(s.log.contains("Starting Hazard Identification"));
    EXPECT_FALSE(s.obj("Hazards")->activeSelf());
}

TEST(HazardGame, GoingAwayBlanksTheSharedInnerScreen) {
    GameScene s;
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // Started by hand, since only the clean-up matters here and the video need not play.
    s.game->StartHazardIdentification();
    EXPECT_EQ(s.inner->mainTexture(), s.still);
    s.world.destroy(s.game->sceneObject());
    // The check follows a step, so the removal has been carried out. The material outlives the
    // game, and would go on showing the ending picture if the game did not put the blank one back.
    s.world.step();
    EXPECT_EQ(s.inner->mainTexture(), s.blank);
}

} // namespace
