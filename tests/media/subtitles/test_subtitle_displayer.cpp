// The subtitle display on a playing clip: captions on and off, captions switched on in the middle of
// a block, the end of the blocks, and captions coming back after a rewind.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "media/subtitles/SubtitleDisplayer.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// VRS_TEST_DIR comes from the build, so the clip is found whatever the working directory is.
const std::filesystem::path kClip = std::filesystem::path(VRS_TEST_DIR) / "media/fixtures/clip120.mp4";

// A world with a player, a label and a displayer sharing its object with the backing box. Members
// are constructed in declaration order, so the world has to stand before the log capture that is
// built from its log. The raw pointers refer to components created through scene objects; the rig
// itself never deletes them.
struct DisplayRig {
    engine::World world;
    engine::LogCapture log{world.log()};
    engine::VideoPlayer* player = nullptr;
    SubtitleDisplayer* display = nullptr;
    engine::Text* label = nullptr;
    engine::Image* box = nullptr;
    // Both colours are black and differ in alpha alone, 0.6 against 0, so a colour check tells a
    // shown box from a hidden one.
    const engine::Color visible{0, 0, 0, 0.6f};
    const engine::Color gone{0, 0, 0, 0};

    explicit DisplayRig(const std::string& srt) {
        vrs::registerAllTypes();
        engine::Scene& scene = world.createScene("Main");
        engine::SceneObject& screen = scene.createObject("Screen");
        player = &screen.addComponent<engine::VideoPlayer>();
        // Keeps the clip still until playFrom starts it, so each test chooses its own starting
        // time.
        player->playOnAwake = false;
        player->url = kClip.string();
        engine::SceneObject& bar = scene.createObject("Bar");
        box = &bar.addComponent<engine::Image>();
        engine::SceneObject& text = scene.createObject("Label");
        label = &text.addComponent<engine::Text>();
        display = &bar.addComponent<SubtitleDisplayer>();
        // The label, box, colours and captions file are all assigned before the step that ends the
        // constructor, because the display starts in that step.
        display->subtitleTextBox = label;
        display->backingBox = box;
        display->backingBoxVisible = visible;
        display->backingBoxGone = gone;
        auto file = std::make_shared<engine::TextAsset>();
        file->path = "subs/test.srt";
        file->text = srt;
        display->Subtitle = file;
        world.step(); // the display starts: captions off
    }
    // Prepares the clip, then sets the time before playing, so playback begins at the requested
    // second and not at 0. The 500-frame limit keeps a clip that never becomes ready from looping
    // forever.
    void playFrom(double seconds) {
        player->prepare();
        for (int i = 0; i < 500 && !player->isPrepared(); ++i)
            world.step();
        player->setTime(seconds);
        player->play();
    }
    // Steps until the clip's own time reaches the given second; a time already passed takes no
    // steps. The loop has no frame limit, so the clip must be playing. The 1e-9 counts a time that
    // is short by a rounding error as reached.
    void stepTo(double seconds) {
        while (player->time() + 1e-9 < seconds)
            world.step();
    }
};

// One block from 1 s to 3 s, one from 4 s to 5 s.
const std::string kTwo =
    "1\n00:00:01,000 --> 00:00:03,000\nFirst\n\n2\n00:00:04,000 --> 00:00:05,000\nSecond";

TEST(SubtitleDisplay, FollowsCaptionsOnAndOffAndShowsABlockSwitchedOnMidway) {
    DisplayRig r(kTwo);
    EXPECT_FALSE(r.display->runSubtitles);
    EXPECT_TRUE(r.log.contains("Subs Check False"));
    // The next check comes without a step between, so Begin has to log its first message during
    // startRoutine itself.
    r.display->startRoutine(r.display->Begin());
    EXPECT_TRUE(r.log.contains("Begin called False"));
    r.playFrom(0.5);
    // 1.5 s lies inside the first block (1 s to 3 s), so the empty label and hidden box come from
    // captions being off, not from the time.
    r.stepTo(1.5);
    EXPECT_EQ(r.label->text, "");
    EXPECT_EQ(r.box->color, r.gone);
    // Switched on in the middle of the first block: it shows on the next frame.
    r.display->runSubtitles = true;
    r.world.step();
    // A block followed by another one ends in \r\n although the file has \n, while the last block,
    // "Second", carries no line end.
    EXPECT_EQ(r.label->text, "First\r\n");
    EXPECT_EQ(r.box->color, r.visible);
    // 3.5 s falls in the gap between the blocks (3 s to 4 s), where the box must be hidden while
    // captions stay on.
    r.stepTo(3.5);
    EXPECT_EQ(r.box->color, r.gone);
    r.stepTo(4.2);
    EXPECT_EQ(r.label->text, "Second");
    // Switching off inside the second block must clear text and box within one frame, without
    // waiting for the block to end at 5 s.
    r.display->runSubtitles = false;
    r.world.step();
    EXPECT_EQ(r.label->text, "");
    EXPECT_EQ(r.box->color, r.gone);
}

TEST(SubtitleDisplay, PastTheLastBlockEndsOnceAndARewindShowsCaptionsAgain) {
    DisplayRig r(kTwo);
    r.display->startRoutine(r.display->Begin());
    r.display->runSubtitles = true;
    r.playFrom(4.5);
    r.world.step();
    EXPECT_EQ(r.label->text, "Second");
    // Three seconds beyond the last block's end leave many frames in which the message could
    // repeat; a count of 1 shows it is logged once.
    r.stepTo(8.0);
    EXPECT_EQ(r.log.count("Subtitles ended"), 1u);
    // The end disables the label component, whereas switching captions off empties its text, so a
    // rewind has to enable it again.
    EXPECT_FALSE(r.label->enabled());
    EXPECT_EQ(r.box->color, r.gone);
    // Back to the first block: the display was still watching.
    r.player->setTime(1.2);
    r.world.step();
    r.world.step();
    EXPECT_TRUE(r.label->enabled());
    EXPECT_EQ(r.label->text, "First\r\n");
    EXPECT_TRUE(r.log.contains("Rewinding detected"));
    // The log keeps the earlier message, so passing the end a second time brings the count to 2.
    r.stepTo(6.0);
    EXPECT_EQ(r.log.count("Subtitles ended"), 2u);
}

TEST(SubtitleDisplay, AJumpForwardShowsTheBlockForTheTimeWithoutTheOnesBetween) {
    DisplayRig r("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:02,500 --> 00:00:03,000\nB\n\n"
                 "3\n00:00:03,500 --> 00:00:04,000\nC\n\n4\n00:00:10,000 --> 00:00:12,000\nD");
    r.display->startRoutine(r.display->Begin());
    r.display->runSubtitles = true;
    r.playFrom(1.5);
    r.world.step();
    EXPECT_EQ(r.label->text, "A\r\n");
    std::vector<std::string> shown;
    // From block A straight into D (10 s to 12 s), over B and C. The text is recorded after each
    // of five frames, so a skipped block shown for even one frame would fail the comparison.
    r.player->setTime(10.5);
    for (int i = 0; i < 5; ++i) {
        r.world.step();
        shown.push_back(r.label->text);
    }
    EXPECT_EQ(shown, std::vector<std::string>(5, "D"));
}

TEST(SubtitleDisplay, AFileWithoutBlocksEndsTheSequence) {
    DisplayRig r("nothing to show");
    r.display->startRoutine(r.display->Begin());
    // Captions are never switched on here, so the sequence has to end because of the empty file
    // and not because of the captions switch.
    r.playFrom(0.0);
    r.world.step();
    EXPECT_TRUE(r.log.contains("holds no subtitle blocks"));
    EXPECT_EQ(r.log.count("Subtitles ended"), 1u);
    EXPECT_FALSE(r.label->enabled());
    r.stepTo(1.0);
    EXPECT_EQ(r.log.count("Subtitles ended"), 1u);
}

} // namespace
