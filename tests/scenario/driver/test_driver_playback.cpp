// Video phases of the scenario driver: how a playback ends, what its set-up logs per platform, what a
// clip that cannot play does, freeze frames, clip locations and the quality choice.
#include "VideoPhaseScene.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "scenario/driver/ClipLocation.h"
#include "scenario/driver/QualitySelector.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace vrs::test;
using engine::SceneObject;

namespace {

// Gives a phase's runAfterPhase list one DebugFunction call. The line it logs, "Debug called from
// after", is how these tests learn that an end raised the phase's event, and how many times.
json afterCall() {
    return json::array({call("DebugFunction", "after")});
}

// One row of the end table. The value of here also picks the branch of the test: an empty string
// means the video must still be running after the key press, anything else must be found in the
// single end line.
struct EndCase {
    const char* name;
    json extra; // fields of the playback phase
    bool debugKeys;
    double pressEndAt; // world seconds after the start; < 0: never
    const char* here;  // the end's log line; empty: the phase must not have ended 3 s after the press
};

// googletest finds this overload through the namespace of EndCase, so it has to stay beside the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own; each row builds its scene in the test body, so rows cannot affect one
// another.
class PlaybackEnds : public ::testing::TestWithParam<EndCase> {};

// Phase 1 plays clip120.mp4 (120 s, 5 fps); its runAfterPhase logs "Debug called from after".
TEST_P(PlaybackEnds, EndsOnceWithTheIndexAndPanelToOfThePlayedPhase) {
    const EndCase& c = GetParam();
    json playback = playbackPhase("clip120.mp4", c.extra);
    playback["runAfterPhase"] = afterCall();
    VideoOptions options;
    options.debugKeys = c.debugKeys;
    // The playback sits at index 1 between two title phases. The title after it makes a wrong
    // extra step visible: an end that went on by itself would leave the index at 2 instead of 1.
    VideoPhaseScene s("Quest", json::array({titlePhase("First"), playback, titlePhase("After")}), {},
                      options);
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->StartNextPhase();
    // The start is not immediate, so the world is stepped until the driver reports it. The key
    // time below counts from this moment, not from StartNextPhase.
    ASSERT_TRUE(s.stepUntil([&] { return s.dsb->videoStarted; }, 5.0));
    // While a playback runs, the index still names the phase before it. It moves to 1 only when
    // the video ends, which the checks at the bottom confirm.
    EXPECT_EQ(s.dsb->currentPhaseIndex, 0);
    if (c.pressEndAt >= 0) {
        // Four seconds in, the 120 s clip is nowhere near its last frame, so an end within the
        // next three seconds can only come from the key.
        s.stepFor(c.pressEndAt);
        engine::ScriptedInput in(s.world);
        in.pressKey(engine::KeyCode::End);
        // The world must step once while the key is down; releasing it before a step would leave
        // no frame in which the press can be seen.
        s.world.step();
        in.releaseKey(engine::KeyCode::End);
        s.stepFor(3.0);
    } else {
        // The limit leaves ten seconds beyond the 120 s clip for the set-up. The further second
        // gives a repeated end the chance to show up in the counts below.
        ASSERT_TRUE(s.stepUntil([&] { return s.count("Debug called from after") > 0; }, 130.0));
        s.stepFor(1.0);
    }
    // Row without debug keys: the press must have no effect, so there is no end line, the video
    // still counts as started and the index has not moved.
    if (!*c.here) {
        EXPECT_FALSE(s.log.contains("Here "));
        EXPECT_TRUE(s.dsb->videoStarted);
        EXPECT_EQ(s.dsb->currentPhaseIndex, 0);
        return;
    }
    // The search text is only the start of the message, so this counts end lines whatever their
    // frame numbers are. The next check then compares the numbers.
    EXPECT_EQ(s.log.count("Here "), 1u);
    EXPECT_TRUE(s.log.contains(c.here)) << c.here;
    EXPECT_EQ(s.count("Debug called from after"), 1);
    EXPECT_EQ(s.dsb->currentPhaseIndex, 1);
    EXPECT_EQ(s.dsb->panelTo, 1);
    // Checked for every row that ends, including the one that set an end time of 0:45, so a
    // finished playback leaves no end time behind.
    EXPECT_EQ(s.dsb->clipEndTime, -1.0f);
    EXPECT_FALSE(s.dsb->videoStarted);
    EXPECT_FALSE(s.dsb->endingPlaybackPhase);
    EXPECT_FALSE(s.obj("WorldBar")->activeSelf());
    EXPECT_FALSE(s.player()->isPlaying());
    // The screen stays on for a later scene event.
    EXPECT_TRUE(s.obj("Screen")->activeSelf());
}

// At 5 fps the clip has 120 * 5 = 600 frames, so the last index is 599 and an end time of 0:45
// falls on frame 45 * 5 = 225. An end time of 0:00 counts as no end time and gives the same line
// as the plain row. The lambda turns the row name into the test name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaybackEnds,
    ::testing::Values(
        EndCase{"lastFrame", json::object(), false, -1, "Here 599 600"},
        EndCase{"endTime045", {{"modifyEndTime", true}, {"endAtTime", "0:45"}}, false, -1, "Here 225 600"},
        EndCase{"endTimeZeroNeverEarly",
                {{"modifyEndTime", true}, {"endAtTime", "0:00"}},
                false,
                -1,
                "Here 599 600"},
        EndCase{"endKeyWithDebugKeys", json::object(), true, 4.0, "Here "},
        EndCase{"endKeyWithoutDebugKeys", json::object(), false, 4.0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a start time that is a fraction of a second, 0:00.1, in a clip of ten frames. The end
// line must still report the last index, 9 of 10.
TEST(PlaybackEnds, AClipShorterThanASecondStartedAtATimePlaysAndEnds) {
    json playback = playbackPhase("short.mp4", {{"modifyStartTime", true}, {"startAtTime", "0:00.1"}});
    playback["runAfterPhase"] = afterCall();
    // The playback is the last phase here, so its end must also work with nothing behind it in the
    // list.
    VideoPhaseScene s("Quest", json::array({titlePhase("First"), playback}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->StartNextPhase();
    ASSERT_TRUE(s.stepUntil([&] { return s.count("Debug called from after") > 0; }, 10.0))
        << ::testing::PrintToString(s.log.messages());
    EXPECT_TRUE(s.log.contains("Here 9 10"));
    EXPECT_EQ(s.dsb->currentPhaseIndex, 1);
}

// An end that waited only for the last frame index would never come here, as the player wraps to
// the start without showing that frame. The loop point has to end the phase instead.
TEST(PlaybackEnds, ALoopingClipWhoseLastPictureIsNeverShownEndsAtItsLoopPoint) {
    json playback = playbackPhase("fast.mp4");
    playback["runAfterPhase"] = afterCall();
    VideoPhaseScene s("Quest", json::array({titlePhase("First"), playback}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.player()->isLooping = true;
    std::vector<std::int64_t> shown;
    // Records each frame index the player reports, so that the test can prove its own premise. It
    // is attached before the start so that no early frame is missed.
    s.player()->frameReady.add([&](engine::VideoPlayer&, std::int64_t i) { shown.push_back(i); });
    s.dsb->StartNextPhase();
    ASSERT_TRUE(s.stepUntil([&] { return s.count("Debug called from after") > 0; }, 10.0));
    // If frame 29 had been shown, the phase could have ended in the ordinary way and the test
    // would prove nothing about the loop point.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 29), 0);
    EXPECT_EQ(s.log.count("Here "), 1u);
    EXPECT_EQ(s.dsb->currentPhaseIndex, 1);
}

// Uses useLocalClip with an asset reference instead of a clipLocation, so the playback takes its
// video from the module's files.
TEST(PlaybackEnds, AClipHeldInTheModulesBundlePlaysFromMemoryToItsEnd) {
    json playback = {{"phaseType", "Playback"},
                     {"useLocalClip", true},
                     {"clipToPlay", {{"asset", "clips/short.mp4"}}},
                     {"runAfterPhase", afterCall()}};
    VideoOptions options;
    // The key must equal the asset path in clipToPlay. A file that cannot be read gives empty
    // contents here and does not stop the test at this line.
    options.files["clips/short.mp4"] = engine::readFile(kClipFolder / "short.mp4").value_or("");
    VideoPhaseScene s("Quest", json::array({titlePhase("First"), playback}), {}, options);
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->StartNextPhase();
    ASSERT_TRUE(s.stepUntil([&] { return s.count("Debug called from after") > 0; }, 10.0))
        << ::testing::PrintToString(s.log.messages());
    // Reaching the end is not enough: the source shows that the clip was played as an asset and
    // not through a URL.
    EXPECT_EQ(s.player()->source, engine::VideoSource::VideoClip);
    EXPECT_TRUE(s.log.contains("Here 9 10"));
}

// The messages of a set-up in their order, by platform, with and without a start time.
TEST(PlaybackSetUp, LogsItsStepsInOrderPerPlatform) {
    struct Case {
        const char* platform;
        bool startTime;
        std::vector<std::string> expected;
    };
    const std::string clip = "file://" + kClipFolder.string() + "/clip120.mp4";
    // With a start time the Quest row expects neither "test!" nor "Begin called False". The WebGL
    // row has the clip's URL in place of the subtitle line. The duration is 02:00 in all rows
    // because the clip lasts 120 s, whatever the start time.
    const std::vector<Case> cases = {
        {"Quest",
         false,
         {"Populating srt file", "test!", "test!", "Begin!", "Begin called False",
          "Setting Duration: 02:00"}},
        {"WebGL", false, {"Clip loaded: " + clip, "test!", "test!", "Begin!", "Setting Duration: 02:00"}},
        {"Quest", true, {"Populating srt file", "Begin!", "Setting Duration: 02:00"}},
    };
    for (const Case& c : cases) {
        json playback = playbackPhase("clip120.mp4", {{"SRTFile", {{"asset", "subs/a.srt"}}}});
        if (c.startTime) playback.update({{"modifyStartTime", true}, {"startAtTime", "0:10"}});
        VideoOptions options;
        options.files["subs/a.srt"] = "1\n00:00:01,000 --> 00:00:02,000\nHello\n";
        VideoPhaseScene s(c.platform, json::array({titlePhase("First"), playback}), {}, options);
        ASSERT_NE(s.dsb, nullptr) << s.error;
        // Drops what loading the scene logged, so that only messages of the set-up are compared.
        s.log.clear();
        s.dsb->StartNextPhase();
        // The duration line closes every expected list, so once it appears the earlier messages
        // must already be in the log.
        ASSERT_TRUE(s.stepUntil([&] { return s.log.contains("Setting Duration"); }, 6.0)) << c.platform;
        // Keeps only messages that the row lists, in log order and with repeats. A third "test!"
        // or a swapped pair fails the first row, while messages the row does not name are ignored.
        std::vector<std::string> seen;
        for (const std::string& m : s.log.messages())
            if (std::find(c.expected.begin(), c.expected.end(), m) != c.expected.end()) seen.push_back(m);
        EXPECT_EQ(seen, c.expected) << c.platform << (c.startTime ? " with a start time" : "");
        EXPECT_EQ(s.log.contains("Populating srt file"), std::string(c.platform) != "WebGL");
        // The browser build uses the control bar on the screen, the other platform the one in the
        // world.
        EXPECT_TRUE(s.obj(std::string(c.platform) == "WebGL" ? "ScreenBar" : "WorldBar")->activeSelf());
        EXPECT_FALSE(s.obj("Environment")->activeSelf());
        EXPECT_TRUE(s.obj("Screen")->activeSelf());
        if (c.startTime) {
            // Not an exact comparison, because the clip may already have moved on from 0:10 when
            // the duration is logged.
            EXPECT_GE(s.player()->time(), 10.0);
        }
    }
}

// Plays the same clip twice, first with subtitles and then without, to show that neither the text
// nor the subtitle player of the first phase carries over.
TEST(PlaybackSetUp, APhaseWithoutSubtitlesAfterOneWithThemShowsNone) {
    json first = playbackPhase(
        "clip120.mp4",
        {{"SRTFile", {{"asset", "subs/a.srt"}}}, {"modifyEndTime", true}, {"endAtTime", "0:03"}});
    // A playback that ends stays on its own phase, so the event has to call StartNextPhase to
    // reach the second one.
    first["runAfterPhase"] = json::array({call("StartNextPhase")});
    json second = playbackPhase("clip120.mp4", {{"modifyEndTime", true}, {"endAtTime", "0:04"}});
    VideoOptions options;
    // The cue lasts ten seconds, longer than either playback (cut at 0:03 and 0:04). Subtitles
    // left over from the first phase would therefore still be showing in the second.
    options.files["subs/a.srt"] = "1\n00:00:00,000 --> 00:00:10,000\nAll along\n";
    VideoPhaseScene s("Quest", json::array({titlePhase("First"), first, second}), {}, options);
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->StartNextPhase();
    ASSERT_TRUE(s.stepUntil([&] { return s.dsb->videoStarted; }, 5.0));
    // Captions are toggled once and the test does not toggle them back. The first check proves
    // that the label works, which gives the empty label later its meaning.
    s.bar()->ToggleCC();
    s.stepFor(0.5);
    EXPECT_EQ(s.text("WorldBar/Captions/Label"), "All along\r\n");
    // Both conditions are needed: the index is already 1 when the first playback ends, before the
    // second video has started.
    ASSERT_TRUE(s.stepUntil([&] { return s.dsb->currentPhaseIndex == 1 && s.dsb->videoStarted; }, 10.0));
    s.stepFor(0.5);
    EXPECT_EQ(s.text("WorldBar/Captions/Label"), "");
    // One "Begin!" for two playbacks: only the phase with an SRTFile started a subtitle player.
    EXPECT_EQ(s.log.count("Begin!"), 1u);
    EXPECT_EQ(s.dsb->subPlayer.get(), nullptr);
}

// One clip that cannot play, with the kind of phase that tries to play it.
struct FailCase {
    const char* name;
    std::string location; // "$data" stands for the data folder
    const char* kind;     // "Playback" or "FreezeFrame"
};

// Prints the row's name in failure output; like the overload for EndCase, it must live in the
// namespace of its type.
void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedClips : public ::testing::TestWithParam<FailCase> {};

// A clip that is missing, refused or undecodable is logged with its phase and location, and the
// phase ends: a playback through its end (runAfterPhase), a freeze frame by going on, screen off.
TEST_P(FailedClips, AreLoggedWithPhaseAndLocationAndEndThePhase) {
    const FailCase& c = GetParam();
    // mkdtemp writes the generated name back into this buffer, so it must be a writable array that
    // ends in six X characters.
    char tmpl[] = "/tmp/vrs-clips-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path data(tmpl);
    // The file exists and lies inside the data folder, so its location is accepted and the failure
    // comes only when it is decoded.
    ASSERT_TRUE(engine::atomicWrite(data / "bad.mp4", "this is not a video"));
    std::string location = c.location;
    if (const auto at = location.find("$data"); at != std::string::npos)
        location.replace(at, 5, data.string());
    // One set of fields serves both kinds; frameTime is there for the freeze frame.
    json phase = {{"phaseType", c.kind}, {"clipLocation", location}, {"frameTime", "0:01"}};
    phase["runAfterPhase"] = afterCall();
    VideoOptions options;
    options.dataDir = data;
    VideoPhaseScene s("Rift", json::array({titlePhase("First"), phase, titlePhase("After")}), {}, options);
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->StartNextPhase();
    // The message carries the location as the scenario wrote it, after $data has been replaced.
    // The phase number is its index in the list, 1.
    const std::string message = std::string(std::string(c.kind) == "Playback" ? "Playback" : "Freeze frame") +
                                " phase 1: cannot play '" + location + "'";
    ASSERT_TRUE(s.stepUntil([&] { return s.log.contains(message); }, 6.0)) << message;
    // Gives the phase time to end after the message, and lets a retry that logs the failure again
    // show up in the count.
    s.stepFor(1.0);
    EXPECT_EQ(s.log.count(message), 1u);
    EXPECT_TRUE(s.log.contains("FadingIn"));
    EXPECT_FALSE(s.dsb->videoStarted);
    // A failed playback ends like one that ran out: its event is raised once and the index stops
    // at 1. A failed freeze frame has nothing to hold, so the driver goes on to phase 2 and shows
    // its panel.
    if (std::string(c.kind) == "Playback") {
        EXPECT_EQ(s.count("Debug called from after"), 1);
        EXPECT_EQ(s.dsb->currentPhaseIndex, 1);
        EXPECT_EQ(s.dsb->panelTo, 1);
        EXPECT_FALSE(s.obj("WorldBar")->activeSelf());
    } else {
        EXPECT_EQ(s.dsb->currentPhaseIndex, 2);
        EXPECT_TRUE(s.shown(2));
        EXPECT_FALSE(s.obj("Screen")->activeSelf());
    }
    std::filesystem::remove_all(data);
}

// The first row names a clip that is not there. The next four are refused for their location
// alone. The $data rows pass that check and fail on the contents. Missing and undecodable clips
// are tried again as freeze frames, since those end in another way.
INSTANTIATE_TEST_SUITE_P(Table, FailedClips,
                         ::testing::Values(FailCase{"missing", "Videos/none.mp4", "Playback"},
                                           FailCase{"absolutePath", "/etc/hosts", "Playback"},
                                           FailCase{"otherScheme", "ftp://example.com/a.mp4", "Playback"},
                                           FailCase{"fileOutside", "file:///etc/hosts", "Playback"},
                                           FailCase{"dotDot", "../fixtures/clip120.mp4", "Playback"},
                                           FailCase{"undecodable", "file://$data/bad.mp4", "Playback"},
                                           FailCase{"freezeMissing", "Videos/none.mp4", "FreezeFrame"},
                                           FailCase{"freezeUndecodable", "file://$data/bad.mp4",
                                                    "FreezeFrame"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The freeze frame does not wait for the trainee: the driver goes straight on to phase 2, whose
// panel appears while the screen keeps the picture.
TEST(FreezeFrame, HoldsAMutedStillBehindTheNextPhase) {
    json freeze = {{"phaseType", "FreezeFrame"}, {"clipLocation", "clip120.mp4"}, {"frameTime", "0:05"}};
    VideoPhaseScene s("Rift", json::array({titlePhase("First"), freeze, titlePhase("Over the still")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    s.dsb->StartNextPhase();
    ASSERT_TRUE(s.stepUntil([&] { return s.shown(2); }, 6.0));
    EXPECT_EQ(s.dsb->currentPhaseIndex, 2);
    EXPECT_TRUE(s.obj("Screen")->activeSelf());
    EXPECT_FALSE(s.obj("Environment")->activeSelf());
    EXPECT_FALSE(s.player()->isPlaying());
    EXPECT_TRUE(s.player()->getDirectAudioMute(0));
    EXPECT_DOUBLE_EQ(s.player()->time(), 5.0);
    // At 5 fps the time 0:05 is frame 5 * 5 = 25. Two more seconds of play would bring it to 35,
    // so the second check proves that the picture stands still.
    EXPECT_EQ(s.player()->frame(), 25);
    s.stepFor(2.0);
    EXPECT_EQ(s.player()->frame(), 25);
    EXPECT_FALSE(s.dsb->videoStarted);
}

TEST(ClipLocations, ResolveInsideTheStoreOrTheDataFolderAndRefuseTheRest) {
    VideoPhaseScene s("Rift", json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    // The test puts no files in this folder, so the rows below it depend on the path alone and not
    // on a file being there.
    s.world.paths().setDataDir("/tmp/vrs-data");
    const std::string store = "file://" + kClipFolder.string() + "/";
    struct Case {
        std::string location;
        std::string expect; // empty: refused
    };
    // Relative names go under the store, and http addresses pass unchanged, even with the scheme
    // in capitals. The path /tmp/vrs-data/../etc/passwd starts with the data folder's text but
    // leaves the folder, so comparing the raw prefix would not be enough. Drive letters,
    // backslashes and an empty location are refused as well.
    const std::vector<Case> cases = {
        {"clip120.mp4", store + "clip120.mp4"},
        {"Videos/yard 1.mp4", store + "Videos/yard 1.mp4"},
        {"https://cdn.example.com/v/a.mp4", "https://cdn.example.com/v/a.mp4"},
        {"HTTP://cdn.example.com/a.mp4", "HTTP://cdn.example.com/a.mp4"},
        {store + "short.mp4", store + "short.mp4"},
        {"file:///tmp/vrs-data/Videos/a.mp4", "file:///tmp/vrs-data/Videos/a.mp4"},
        {"file:///tmp/vrs-data/../etc/passwd", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.com/a.mp4", ""},
        {"../a.mp4", ""},
        {"Videos/../../a.mp4", ""},
        {"/etc/passwd", ""},
        {"C:/Videos/a.mp4", ""},
        {"Videos\\a.mp4", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto url = resolveClipLocation(s.world, c.location, why);
        if (c.expect.empty()) {
            // A refusal has two parts: no URL, and a reason in why that the caller can log.
            EXPECT_FALSE(url) << c.location << " -> " << url.value_or("");
            EXPECT_FALSE(why.empty()) << c.location;
        } else {
            EXPECT_EQ(url.value_or("<refused: " + why + ">"), c.expect) << c.location;
        }
    }
    // With a web store as the base, the relative path is percent-encoded: the space becomes %20
    // and # becomes %23, as a bare # would start a fragment. The slash stays a separator. In the
    // file store above, the space is kept as it is.
    engine::Settings::of(s.world).set("ContentUrl", "https://store.example.com/lib");
    std::string why;
    EXPECT_EQ(resolveClipLocation(s.world, "Videos/yard 1#2.mp4", why).value_or(""),
              "https://store.example.com/lib/Videos/yard%201%232.mp4");
}

TEST(QualityChoice, PutsTheSuffixBeforeTheExtensionOfTheLastPathSegment) {
    struct Case {
        const char* location;
        const char* medium; // nullptr: cannot take a suffix
    };
    const Case cases[] = {
        {"video/site1.mp4", "video/site1_Medium.mp4"},
        {"my.clip.mp4", "my.clip_Medium.mp4"},
        {"https://cdn.host.com/v/site.mp4", "https://cdn.host.com/v/site_Medium.mp4"},
        {"https://cdn.host.com/v/site.mp4?sig=a.b", "https://cdn.host.com/v/site_Medium.mp4?sig=a.b"},
        {"https://cdn.host.com/v/clip", nullptr},
        {"https://cdn.host.com", nullptr},
        {"folder.v2/clip", nullptr},
        {"clip", nullptr},
        {"Videos/yard360.mp4", "Videos/yard360_Medium.mp4"},
    };
    for (const Case& c : cases) {
        const auto got = QualitySelector::WithSuffix(c.location, "_Medium");
        if (c.medium) {
            EXPECT_EQ(got.value_or("<none>"), c.medium) << c.location;
        } else {
            EXPECT_FALSE(got) << c.location << " -> " << got.value_or("");
        }
    }
}

// Mixes phases that must change with phases that must not, then makes three choices in a row on
// the same list.
TEST(QualityChoice, RewritesEveryVideoPhaseAndASecondChoiceReplacesTheFirst) {
    json quality = {{"phaseType", "QualitySelection"}};
    json local = playbackPhase("local/own.mp4", {{"useLocalClip", true}});
    json freeze = {{"phaseType", "FreezeFrame"}, {"clipLocation", "my.clip.mp4"}, {"frameTime", "0:01"}};
    json title = titlePhase("Title");
    // A title phase is no video phase, so its location must survive even though it ends in .mp4.
    title["clipLocation"] = "not/a/video.mp4";
    // A video phase whose location cannot take a suffix; it must keep its location.
    json noDot = playbackPhase("https://cdn.host.com/v/clip");
    const auto addSelector = [](json& scene) {
        for (json& o : scene["objects"])
            if (o["name"] == "DynamicScenerioBuilder")
                o["components"].push_back({{"type", "QualitySelector"}});
    };
    VideoPhaseScene s("WebGL",
                      json::array({quality, playbackPhase("video/site1.mp4"), freeze, local, noDot, title}),
                      addSelector);
    ASSERT_NE(s.dsb, nullptr) << s.error;
    auto* selector = s.world.findFirst<QualitySelector>();
    ASSERT_NE(selector, nullptr);
    // The added component has only a type, so this link to the driver is not something the test's
    // JSON supplied.
    EXPECT_EQ(selector->DSB.get(), s.dsb);
    // Reads the list afresh at each call, in phase order: 0 quality, 1 site1, 2 freeze, 3 local, 4
    // noDot, 5 title.
    const auto locations = [&] {
        std::vector<std::string> out;
        for (const ModulePhase& p : s.dsb->phaseList)
            out.push_back(p.clipLocation);
        return out;
    };

    selector->ChooseMedQuality();
    EXPECT_EQ(locations(), (std::vector<std::string>{"", "video/site1_Medium.mp4", "my.clip_Medium.mp4",
                                                     "local/own_Medium.mp4", "https://cdn.host.com/v/clip",
                                                     "not/a/video.mp4"}));
    EXPECT_TRUE(s.log.contains("video/site1_Medium.mp4"));
    // One warning for six phases: noDot is the only video location without an extension, and the
    // title phase must not add another.
    EXPECT_EQ(s.log.count(engine::LogKind::Warning), 1u);
    // A choice also moves the scenario on from the quality phase at index 0.
    EXPECT_TRUE(s.log.contains("Start next Phase 0"));

    // The result is site1_High and not site1_Medium_High, so each choice must start from the
    // original location and not from the last rewritten one.
    selector->ChooseHighQuality();
    EXPECT_EQ(locations()[1], "video/site1_High.mp4");
    EXPECT_EQ(locations()[2], "my.clip_High.mp4");

    // Low quality has no suffix, which brings the original locations back.
    selector->ChooseLowQuality();
    EXPECT_EQ(locations()[1], "video/site1.mp4");
    EXPECT_EQ(locations()[3], "local/own.mp4");
}

} // namespace
