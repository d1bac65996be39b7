/*
 * Drives a VideoPlayer by stepping its world by hand and compares the frame number it reports with
 * the bar code in the picture it shows. Time comes from the world's steps, not from the wall
 * clock, so after preparation the expected frame can be calculated exactly. Preparation finishes
 * at some later step, which is why tests step in a bounded loop until the player is ready, plays
 * or reports an error. The parameterised tests run once for each fixture clip; the others cover
 * errors, network addresses, speed, destruction and control from scene data.
 */
#include "engine/video/VideoPlayer.h"
#include "CounterClips.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = vrs::test::kCounterClips;
using vrs::test::barCode;

// Whole ticks times the rate, the way the player counts.
std::int64_t expectedFrame(int frames, int fps) {
    // A step is 20000 ticks, or 0.02 s, so at 25 pictures a second the frame changes on every
    // second step. Multiplying first keeps the fraction until the final division cuts it off: 3
    // steps give 1.5 and thus frame 1.
    return static_cast<std::int64_t>(frames) * 20000 * fps / kTicksPerSecond;
}

// One world with one player on a screen object. The world owns both, so the pointers are valid
// until the object is destroyed or the rig ends.
struct Rig {
    World world;
    SceneObject* object = nullptr;
    VideoPlayer* player = nullptr;
    explicit Rig(const std::string& url) {
        registerCoreTypes();
        registerEngineTypes();
        object = &world.createScene("Main").createObject("Screen");
        player = &object->addComponent<VideoPlayer>();
        // Switched off before the first step so that nothing starts until a test asks for it.
        player->playOnAwake = false;
        player->url = url;
    }
    bool prepare() {
        player->prepare();
        // The result of the preparation is taken up during a step. The limit turns a clip that
        // never gets ready into a false return instead of an endless loop.
        for (int i = 0; i < 500 && !player->isPrepared(); ++i)
            world.step();
        return player->isPrepared();
    }
};

struct ClipCase {
    const char* file;
    std::int64_t frameCount;
    double frameRate;
    double length;
};

// GoogleTest finds this through the parameter's namespace and uses it to name the clip in
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.file;
}

class VideoClips : public ::testing::TestWithParam<ClipCase> {
protected:
    std::string path() const { return (kFixtures / GetParam().file).string(); }
};

TEST_P(VideoClips, FrameCountRateAndLengthComeFromTheStreamAfterPreparation) {
    Rig r(path());
    EXPECT_EQ(r.player->frameCount(), 0);
    EXPECT_EQ(r.player->frameRate(), 0.0);
    EXPECT_EQ(r.player->length(), 0.0);
    // -1 means that there is no picture yet, as 0 is already the first frame.
    EXPECT_EQ(r.player->frame(), -1);
    int completed = 0;
    r.player->prepareCompleted.add([&](VideoPlayer&) { ++completed; });
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(r.player->frameCount(), GetParam().frameCount);
    EXPECT_DOUBLE_EQ(r.player->frameRate(), GetParam().frameRate);
    EXPECT_DOUBLE_EQ(r.player->length(), GetParam().length);
    EXPECT_EQ(r.player->width(), 160);
    EXPECT_EQ(r.player->height(), 120);
    EXPECT_EQ(r.player->audioTrackCount(), 1);
    EXPECT_EQ(r.player->frame(), 0);
    EXPECT_EQ(barCode(r.player->picture()), 0);
}

TEST_P(VideoClips, PlaybackFollowsTheWorldClockFrameByFrame) {
    Rig r(path());
    ASSERT_TRUE(r.prepare());
    int started = 0;
    r.player->started.add([&](VideoPlayer&) { ++started; });
    r.player->play();
    // On a prepared player the event is raised inside play() itself, before any step.
    EXPECT_EQ(started, 1);
    // Stops at 99 steps, which is frame 49, the last one. Step 100 reaches the end of the 2 s
    // clip, where playing stops.
    for (int n = 1; n < 100; ++n) {
        r.world.step();
        ASSERT_EQ(r.player->frame(), expectedFrame(n, 25)) << "after " << n << " frames";
        ASSERT_EQ(barCode(r.player->picture()), r.player->frame()) << "after " << n << " frames";
        ASSERT_TRUE(r.player->isPlaying());
    }
}

TEST_P(VideoClips, SeeksLandOnThePictureDecodedStraightFromTheStart) {
    // Reference pictures by frame index, decoded in order without a single seek.
    std::map<std::int64_t, std::vector<std::uint8_t>> straight;
    VideoDecoder d;
    std::string err;
    ASSERT_TRUE(d.open(path(), err)) << err;
    while (d.decodeNext())
        straight[d.frame().index] = d.frame().pixels;
    // The map holds one entry per index, so a repeated or missing index shows up as a wrong size.
    ASSERT_EQ(static_cast<std::int64_t>(straight.size()), GetParam().frameCount);

    Rig r(path());
    ASSERT_TRUE(r.prepare());
    int seeks = 0;
    r.player->seekCompleted.add([&](VideoPlayer&) { ++seeks; });
    const double times[] = {1.3, 0.2, 1.96, 0.0, 0.81, 0.84, 0.39, 1.99};
    for (double t : times) {
        r.player->setTime(t);
        // Rounds down the way the player does: 1.3 s * 25 = 32.5 gives frame 32.
        std::int64_t want = static_cast<std::int64_t>(secondsToTicks(t) * 25 / kTicksPerSecond);
        EXPECT_EQ(r.player->frame(), want) << t;
        EXPECT_EQ(barCode(r.player->picture()), want) << t;
        EXPECT_TRUE(r.player->picture().pixels == straight[want]) << "picture after seeking to " << t;
    }
    EXPECT_EQ(seeks, 0); // raised at the start of the next frame
    r.world.step();
    // Eight seeks within one frame are reported by a single event.
    EXPECT_EQ(seeks, 1);
    r.player->setFrame(33);
    EXPECT_EQ(r.player->frame(), 33);
    EXPECT_EQ(barCode(r.player->picture()), 33);
}

TEST_P(VideoClips, LoopingWrapsAndRaisesLoopPointReached) {
    Rig r(path());
    r.player->isLooping = true;
    ASSERT_TRUE(r.prepare());
    int loops = 0;
    r.player->loopPointReached.add([&](VideoPlayer&) { ++loops; });
    r.player->play();
    // 99 steps are 1.98 s, still on frame 49. The next one reaches 2.0 s, which wraps to frame 0
    // and raises the event in the same step.
    r.world.steps(99);
    EXPECT_EQ(loops, 0);
    r.world.step();
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(r.player->frame(), 0);
    r.world.steps(20);
    EXPECT_TRUE(r.player->isPlaying());
    // 120 steps in total count 60 frames, and 60 % 50 leaves frame 10 of the second round.
    EXPECT_EQ(r.player->frame(), expectedFrame(120, 25) % 50);
    EXPECT_EQ(barCode(r.player->picture()), r.player->frame());
}

TEST_P(VideoClips, WithoutLoopingPlaybackEndsOnTheLastFrame) {
    Rig r(path());
    ASSERT_TRUE(r.prepare());
    int loops = 0;
    r.player->loopPointReached.add([&](VideoPlayer&) { ++loops; });
    r.player->play();
    r.world.steps(100);
    // The event is raised at the end without looping too, and just once: the player stops there
    // and later steps do not repeat it.
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(r.player->isPlaying());
    EXPECT_EQ(r.player->frame(), 49);
    r.world.steps(10);
    EXPECT_EQ(loops, 1);
}

TEST_P(VideoClips, AudioStreamsIntoTheTargetSourceUnlessMuted) {
    for (bool mute : {false, true}) {
        Rig r(path());
        auto& speaker = r.object->addComponent<AudioSource>();
        // The source must not start by itself, so that finding it playing below shows that the
        // video player started it.
        speaker.playOnAwake = false;
        r.player->setTargetAudioSource(0, &speaker);
        r.player->setDirectAudioMute(0, mute);
        ASSERT_TRUE(r.prepare());
        r.player->play();
        r.world.steps(50);
        if (mute) {
            // A muted track is not decoded at all.
            EXPECT_TRUE(!speaker.stream() || speaker.stream()->framesWritten() == 0);
        } else {
            ASSERT_TRUE(speaker.stream());
            // Frames written divided by the sample rate gives seconds of sound; 50 steps of 0.02 s
            // should come to about 1.
            double seconds =
                static_cast<double>(speaker.stream()->framesWritten()) / speaker.stream()->frequency();
            EXPECT_NEAR(seconds, 1.0, 0.3); // the demuxer runs a packet or two ahead of the picture
            // A peak above zero shows that real sound was decoded and not just silence of the
            // right length.
            EXPECT_GT(speaker.stream()->peak(), 0.1f);
            EXPECT_TRUE(speaker.isPlaying());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VideoClips,
                         ::testing::Values(ClipCase{"counter.mp4", 50, 25.0, 2.0},
                                           ClipCase{"counter.webm", 50, 25.0, 2.0}),
                         [](const auto& info) {
                             // The suffix of the test name is the extension without its dot, as
                             // GoogleTest does not accept a dot there. Names must be unique, so a
                             // second clip with the same extension would need another scheme.
                             return fs::path(info.param.file).extension().string().substr(1);
                         });

TEST(VideoPlayer, PlayWithoutPreparationPreparesAndWaitsForTheFirstFrame) {
    Rig r((kFixtures / "counter.mp4").string());
    int started = 0;
    r.player->started.add([&](VideoPlayer&) { ++started; });
    r.player->play();
    // Asking to play is not yet playing: the flag and the started event wait for the first
    // picture.
    EXPECT_FALSE(r.player->isPlaying());
    int waited = 0;
    for (; waited < 500 && !r.player->isPlaying(); ++waited)
        r.world.step();
    ASSERT_TRUE(r.player->isPlaying());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(r.player->time(), 0.0); // time stood still until the picture was there
    r.world.steps(10);
    // Counts from the step at which playing began, not from the call to play(), so the result does
    // not depend on how long preparation took.
    EXPECT_EQ(r.player->frame(), expectedFrame(10, 25));
}

TEST(VideoPlayer, AFileThatCannotBeOpenedRaisesErrorReceivedWithThePath) {
    std::string path = (kFixtures / "no-such-clip.mp4").string();
    Rig r(path);
    // Captures the world's log from before the failure, so that the single error entry can be
    // counted.
    LogCapture log(r.world.log());
    std::vector<std::string> errors;
    r.player->errorReceived.add([&](VideoPlayer&, const std::string& m) { errors.push_back(m); });
    r.player->play();
    for (int i = 0; i < 500 && errors.empty(); ++i)
        r.world.step();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_TRUE(log.contains(path));
    EXPECT_EQ(log.count(LogKind::Error), 1u);
    EXPECT_FALSE(r.player->isPrepared());
    EXPECT_FALSE(r.player->isPlaying());
    EXPECT_EQ(r.player->length(), 0.0);
    r.world.steps(3);
    // The failed player keeps the values of one that was never prepared, even after more steps.
    EXPECT_EQ(r.player->frame(), -1);
}

TEST(VideoPlayer, PlaysFromAnHttpAddressWithExactSeeks) {
    // Declared before the rig and therefore destroyed after it, so the server is there for the
    // player's whole life.
    testsupport::TestServer server;
    server.serveFolder(kFixtures);
    Rig r(server.url("/files/counter.webm"));
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(r.player->frameCount(), 50);
    // 1.48 s * 25 is exactly 37. Starting on a frame boundary lets the expected advance simply be
    // added below: 5 steps give 2.5, cut to 2, so frame 39.
    r.player->setTime(1.48);
    EXPECT_EQ(r.player->frame(), 37);
    EXPECT_EQ(barCode(r.player->picture()), 37);
    r.player->play();
    r.world.steps(5);
    EXPECT_EQ(r.player->frame(), 37 + expectedFrame(5, 25));
    // Shows that the clip was really requested from the server.
    EXPECT_FALSE(server.seen("/files/counter.webm").empty());
}

TEST(VideoPlayer, AddressesOutsideTheAllowedProtocolsAreRefused) {
    for (std::string url : {"ftp://127.0.0.1/clip.mp4", "concat:a.mp4|b.mp4", "data:video/mp4;base64,AAAA"}) {
        // A new rig for each address keeps the error count at one per attempt.
        Rig r(url);
        std::vector<std::string> errors;
        r.player->errorReceived.add([&](VideoPlayer&, const std::string& m) { errors.push_back(m); });
        r.player->prepare();
        for (int i = 0; i < 500 && errors.empty(); ++i)
            r.world.step();
        ASSERT_EQ(errors.size(), 1u) << url;
        EXPECT_NE(errors[0].find(url), std::string::npos) << errors[0];
        EXPECT_FALSE(r.player->isPrepared());
    }
}

TEST(VideoPlayer, PlaybackSpeedScalesTheClock) {
    Rig r((kFixtures / "counter.webm").string());
    r.player->playbackSpeed = 2.0f;
    ASSERT_TRUE(r.prepare());
    r.player->play();
    r.world.steps(20);
    // At double speed 20 steps cover the time of 40, which is 0.8 s or frame 20.
    EXPECT_EQ(r.player->frame(), expectedFrame(40, 25));
    r.player->pause();
    r.world.steps(5);
    // Pausing holds the position, while the stop below goes back to the start.
    EXPECT_EQ(r.player->frame(), expectedFrame(40, 25));
    r.player->stop();
    EXPECT_EQ(r.player->frame(), 0);
    EXPECT_EQ(r.player->time(), 0.0);
}

TEST(VideoPlayer, DestroyedWhilePreparingDeliversNothing) {
    Rig r((kFixtures / "counter.mp4").string());
    int completed = 0;
    r.player->prepareCompleted.add([&](VideoPlayer&) { ++completed; });
    r.player->prepare();
    // Done before any step, so the preparation cannot have been reported yet. From here on the
    // rig's object and player pointers dangle and must not be used.
    r.world.destroyImmediate(*r.object); // joins the worker; a result it posted finds no player
    r.world.steps(5);
    EXPECT_EQ(completed, 0);
}

TEST(VideoPlayer, SceneDataOperationsReachThePlayer) {
    Rig r((kFixtures / "counter.mp4").string());
    r.object->sendMessage("Prepare");
    for (int i = 0; i < 500 && !r.player->isPrepared(); ++i)
        r.world.step();
    ASSERT_TRUE(r.player->isPrepared());
    // The return value counts the receivers, here the one player on the object.
    EXPECT_EQ(r.object->sendMessage("Play"), 1);
    r.world.steps(5);
    EXPECT_TRUE(r.player->isPlaying());
    r.object->sendMessage("Pause");
    EXPECT_FALSE(r.player->isPlaying());
    r.object->sendMessage("Stop");
    EXPECT_EQ(r.player->time(), 0.0);
}

TEST(VideoPlayer, SceneFilesSetItsFieldsAndTargetAudioSource) {
    // The types are registered before loading because the scene text refers to its components by
    // type name.
    registerCoreTypes();
    registerEngineTypes();
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("vrs-video-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string clip = (kFixtures / "counter.mp4").string();
    ASSERT_TRUE(atomicWrite(dir / "main.json", R"({"objects": [{"name": "Screen", "components": [
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "VideoPlayer", "url": ")" + clip + R"(", "isLooping": true, "playbackSpeed": 0.5,
         "playOnAwake": true, "audioOutputMode": "AudioSource",
         "targetAudioSource": {"ref": "Screen", "component": "AudioSource"}}]}]})"));
    World w;
    std::string err;
    Scene* s = loadSceneFile(w, std::make_shared<FolderSource>(dir), "main.json", "Main", err);
    ASSERT_NE(s, nullptr) << err;
    SceneObject* screen = s->find("Screen");
    auto* p = screen->getComponent<VideoPlayer>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->url, clip);
    EXPECT_TRUE(p->isLooping);
    EXPECT_FLOAT_EQ(p->playbackSpeed, 0.5f);
    // The reference names an object and a component type, and has to resolve to the very component
    // on the same object.
    EXPECT_EQ(p->targetAudioSource.get(), screen->getComponent<AudioSource>());
    // Played on awake: prepared, then the clock runs at half speed.
    for (int i = 0; i < 500 && !p->isPlaying(); ++i)
        w.step();
    ASSERT_TRUE(p->isPlaying());
    w.steps(20);
    // At half speed 20 steps count as 10, which gives frame 5. The count starts at the step where
    // playing began.
    EXPECT_EQ(p->frame(), expectedFrame(10, 25));
    EXPECT_TRUE(screen->getComponent<AudioSource>()->stream());
    fs::remove_all(dir);
}

} // namespace
