// Decoding ahead on a worker gives the pictures exact decoding gives, also after seeks and loops;
// clips held in memory (inside a bundle) play; a stopped player keeps its picture.
#include "CounterClips.h"
#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/Assets.h"
#include "engine/video/VideoPlayer.h"
#include "support/MemorySource.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace engine;

namespace {

namespace fs = std::filesystem;

const fs::path kClip = vrs::test::kCounterClips / "counter.mp4";
using vrs::test::barCode;

// Two players of the same clip in one world: the exact one serves as the reference for the one
// that decodes on a worker. The world owns both components, so the pointers hold as long as it
// does.
struct Players {
    World world;
    VideoPlayer* exact = nullptr;
    VideoPlayer* ahead = nullptr;
    Players() {
        registerEngineTypes();
        Scene& s = world.createScene("Main");
        exact = &s.createObject("Exact").addComponent<VideoPlayer>();
        ahead = &s.createObject("Ahead").addComponent<VideoPlayer>();
        for (VideoPlayer* p : {exact, ahead}) {
            p->playOnAwake = false;
            p->url = kClip.string();
        }
        exact->decodeMode = VideoDecodeMode::Exact;
        ahead->decodeMode = VideoDecodeMode::Ahead;
    }
    bool prepare() {
        exact->prepare();
        ahead->prepare();
        for (int i = 0; i < 500 && !(exact->isPrepared() && ahead->isPrepared()); ++i)
            world.step();
        // Also checks the modes. If the second player decoded exactly after all, the comparisons
        // would pass without testing the worker.
        return exact->isPrepared() && ahead->isPrepared() && ahead->decodesAhead() && !exact->decodesAhead();
    }
    // Frames until the worker's picture for the player's time shows, waiting a little wall time each.
    bool settle() {
        for (int i = 0; i < 400; ++i) {
            // frame() follows the player's time and picture() is what has been decoded, so the two
            // can differ while the worker is behind. Callers use this with both players standing
            // still, otherwise the target would move with every step.
            if (ahead->frame() == exact->frame() && ahead->picture().index == exact->frame()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            world.step();
        }
        return false;
    }
};

TEST(VideoDecodeAhead, PicturesEqualExactDecodesAfterSeeksInAnyDirection) {
    Players p;
    ASSERT_TRUE(p.prepare());
    // Mixes long jumps in both directions with a step to the next picture: at 25 pictures a second
    // 0.81 gives frame 20 and 0.84 gives 21. 1.99 lands on the last one, 49.
    const double times[] = {0.0, 1.3, 0.2, 1.96, 0.81, 0.84, 0.39, 1.99, 0.0};
    for (double t : times) {
        p.exact->setTime(t);
        p.ahead->setTime(t);
        ASSERT_TRUE(p.settle()) << t;
        EXPECT_EQ(barCode(p.ahead->picture()), p.exact->frame()) << t;
        EXPECT_TRUE(p.ahead->picture().pixels == p.exact->picture().pixels) << "at " << t;
    }
}

TEST(VideoDecodeAhead, PlaybackShowsThePicturesOfExactDecodingAndLoops) {
    Players p;
    ASSERT_TRUE(p.prepare());
    p.exact->isLooping = p.ahead->isLooping = true;
    int loops = 0;
    p.ahead->loopPointReached.add([&](VideoPlayer&) { ++loops; });
    p.exact->play();
    p.ahead->play();
    int compared = 0;
    // 150 steps of 0.02 s make 3 s of a 2 s clip, so the loop point is passed once.
    for (int n = 0; n < 150; ++n) {
        // Time for the worker to keep up, as real-time frames give it, with room for a loaded machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        p.world.step();
        // Steps where the worker is late are skipped. The count below limits this to 29 of the
        // 150, so a worker that rarely delivers cannot pass.
        if (p.ahead->frame() != p.exact->frame()) continue;
        ++compared;
        ASSERT_TRUE(p.ahead->picture().pixels == p.exact->picture().pixels) << "frame " << p.exact->frame();
    }
    EXPECT_GT(compared, 120);
    EXPECT_EQ(loops, 1);
}

TEST(VideoDecodeAhead, APictureOnlyChangesItsVersionWhenItIsNew) {
    Players p;
    ASSERT_TRUE(p.prepare());
    // The first picture must have arrived before its version is noted, or its late arrival would
    // count as a change.
    ASSERT_TRUE(p.settle());
    const std::uint64_t version = p.ahead->picture().version;
    p.world.steps(10);
    EXPECT_EQ(p.ahead->picture().version, version);
    p.ahead->setTime(1.0);
    p.exact->setTime(1.0);
    ASSERT_TRUE(p.settle());
    EXPECT_GT(p.ahead->picture().version, version);
}

TEST(VideoClipAsset, AClipWithoutAFileBehindItPlaysFromMemory) {
    World world;
    registerEngineTypes();
    auto bytes = readFile(kClip);
    ASSERT_TRUE(bytes);
    vrs::test::MemorySource bundle;
    bundle.files["videos/counter.mp4"] = *bytes;
    VideoClip clip;
    std::string error;
    ASSERT_TRUE(readVideoClip(bundle, "videos/counter.mp4", clip, error)) << error;
    // An empty url with bytes set marks a clip that has to be played from memory.
    EXPECT_TRUE(clip.url.empty());
    ASSERT_NE(clip.bytes, nullptr);
    EXPECT_FALSE(readVideoClip(bundle, "videos/none.mp4", clip, error));
    EXPECT_NE(error.find("videos/none.mp4"), std::string::npos);

    for (VideoDecodeMode mode : {VideoDecodeMode::Exact, VideoDecodeMode::Ahead}) {
        VideoPlayer& player = world.createScene(mode == VideoDecodeMode::Exact ? "A" : "B")
                                  .createObject("Screen")
                                  .addComponent<VideoPlayer>();
        player.playOnAwake = false;
        player.decodeMode = mode;
        player.source = VideoSource::VideoClip;
        player.clip = std::make_shared<VideoClip>();
        ASSERT_TRUE(readVideoClip(bundle, "videos/counter.mp4", *player.clip, error));
        player.prepare();
        for (int i = 0; i < 500 && !player.isPrepared(); ++i)
            world.step();
        ASSERT_TRUE(player.isPrepared());
        EXPECT_EQ(player.frameCount(), 50);
        player.setTime(1.2);
        // The player is not playing, so these steps leave its time at 1.2 s and only give the
        // worker a chance to deliver picture 1.2 * 25 = 30.
        for (int i = 0; i < 400 && player.picture().index != 30; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            world.step();
        }
        EXPECT_EQ(barCode(player.picture()), 30);
    }
}

TEST(VideoPlayerStop, KeepsTheLastPictureUntilTheNextIsAskedFor) {
    Players p;
    ASSERT_TRUE(p.prepare());
    p.exact->play();
    p.world.steps(60); // 1.2 s: frame 30
    ASSERT_EQ(p.exact->frame(), 30);
    const std::uint64_t version = p.exact->picture().version;
    p.exact->stop();
    // After a stop the frame number and the picture disagree on purpose: the time is back at 0
    // while picture 30 remains, with its version unchanged.
    EXPECT_EQ(p.exact->frame(), 0);
    EXPECT_EQ(p.exact->time(), 0.0);
    EXPECT_EQ(barCode(p.exact->picture()), 30);
    p.world.steps(5);
    EXPECT_EQ(p.exact->picture().version, version);
    EXPECT_EQ(barCode(p.exact->picture()), 30);
    p.exact->play();
    p.world.steps(2);
    EXPECT_EQ(barCode(p.exact->picture()), p.exact->frame());
    // Two steps reach frame 1 at most, so a small number shows that playback began again at the
    // start and did not go on from 30.
    EXPECT_LT(p.exact->frame(), 5);
}

} // namespace
