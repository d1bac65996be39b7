/*
 * Tests audio playback as a function of world time, so most results need no sound device.
 * Generated tones or in-memory WAV files become AudioClips, an AudioSource on a small Rig plays
 * them, and the world is stepped while positions are compared as whole sample counts. One 0.02 s
 * frame at 44100 Hz is 882 samples, the number behind many of the expectations. Further tests
 * cover decoding from memory, files and scene JSON, the choice of output, the AudioStream queue
 * and headers that do not match their data.
 */
#include "engine/audio/AudioSource.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/SceneLoader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

std::shared_ptr<AudioClip> tone(double seconds, int frequency, int channels = 1) {
    // Rounding matters because a product such as 0.1 * 44100 need not be exact in floating point,
    // and plain truncation could lose a sample. The count is per channel; the buffer holds samples
    // * channels interleaved values.
    auto samples = static_cast<std::int64_t>(std::llround(seconds * frequency));
    std::vector<float> pcm(static_cast<std::size_t>(samples * channels));
    for (std::int64_t i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<std::size_t>(i * channels + c)] =
                0.5f * std::sin(6.2831853f * 440.0f * i / frequency);
    return AudioClip::fromPcm("tone", pcm.data(), samples, channels, frequency);
}

// A 16-bit PCM WAV file in memory.
std::string wavBytes(int frames, int channels, int frequency) {
    // Appends the low n bytes of v, least significant first, as WAV stores its numbers.
    auto le = [](std::string& s, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    std::uint32_t data = static_cast<std::uint32_t>(frames * channels * 2);
    std::string s = "RIFF";
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the format
    // chunk, 8 for the data chunk's header, then the samples.
    le(s, 36 + data, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);
    le(s, static_cast<std::uint32_t>(channels), 2);
    le(s, static_cast<std::uint32_t>(frequency), 4);
    le(s, static_cast<std::uint32_t>(frequency * channels * 2), 4);
    le(s, static_cast<std::uint32_t>(channels * 2), 2);
    le(s, 16, 2);
    s += "data";
    le(s, data, 4);
    // A ramp over the interleaved values makes each position recognisable: value i is simply i
    // until it restarts at 2000.
    for (int i = 0; i < frames * channels; ++i)
        le(s, static_cast<std::uint32_t>(static_cast<std::int16_t>(i % 2000)), 2);
    return s;
}

struct Rig {
    World world;
    SceneObject* object = nullptr;
    AudioSource* source = nullptr;
    // The clip may be null, for tests that play one-shots alone. The object and source pointers
    // refer into the world and last no longer than it does.
    explicit Rig(std::shared_ptr<AudioClip> clip) {
        registerCoreTypes();
        registerEngineTypes();
        Scene& s = world.createScene("Main");
        object = &s.createObject("Speaker");
        source = &object->addComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = std::move(clip);
    }
};

struct FixedStepCase {
    const char* name;
    int frequency;
    float pitch;
    float timeScale;
    // The last frame before the end is reached: 2 / (0.02 * pitch * timeScale) - 1.
    int lastPlayingFrame; // 2 s of clip
};

void PrintTo(const FixedStepCase& c, std::ostream* os) {
    *os << c.name;
}

class AudioFixedStep : public ::testing::TestWithParam<FixedStepCase> {};

TEST_P(AudioFixedStep, TwoSecondClipPlaysUntilItsTimeReachesTheLength) {
    const auto& c = GetParam();
    Rig r(tone(2.0, c.frequency));
    r.world.time().setTimeScale(c.timeScale);
    r.source->pitch = c.pitch;
    r.source->play();
    // The position is checked on every frame, not just at the end, so drift would show early. For
    // "cd" the final check is 99 * 882 = 87318 samples.
    for (int f = 1; f <= c.lastPlayingFrame; ++f) {
        r.world.step();
        ASSERT_TRUE(r.source->isPlaying()) << "frame " << f;
        // Samples advance by whole ticks times the rate: exact on a fixed step.
        double expected =
            static_cast<double>(f) * r.world.time().deltaTicks() * c.frequency / kTicksPerSecond * c.pitch;
        ASSERT_EQ(r.source->timeSamples(), static_cast<std::int64_t>(expected)) << "frame " << f;
    }
    // One more frame reaches the full length, 88200 samples for "cd". Reaching it is enough to end
    // playback, and the position rewinds to 0.
    r.world.step();
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_EQ(r.source->timeSamples(), 0);
}

// Normal speed needs 100 frames for 2 s whatever the sample rate, so 99 is the last one playing.
// Double pitch halves that to 50 frames, and half time scale doubles it to 200.
INSTANTIATE_TEST_SUITE_P(Cases, AudioFixedStep,
                         ::testing::Values(FixedStepCase{"cd", 44100, 1.0f, 1.0f, 99},
                                           FixedStepCase{"dvd", 48000, 1.0f, 1.0f, 99},
                                           FixedStepCase{"voice", 22050, 1.0f, 1.0f, 99},
                                           FixedStepCase{"doublePitch", 44100, 2.0f, 1.0f, 49},
                                           FixedStepCase{"halfTimeScale", 44100, 1.0f, 0.5f, 199}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSource, PauseHoldsTimeAndUnPauseGoesOn) {
    Rig r(tone(2.0, 44100));
    r.source->play();
    r.world.steps(10);
    r.source->pause();
    EXPECT_FALSE(r.source->isPlaying());
    r.world.steps(20);
    // Ten frames' worth of samples; the 20 frames stepped while paused add nothing.
    EXPECT_EQ(r.source->timeSamples(), 10 * 882);
    r.source->unPause();
    r.world.steps(5);
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_EQ(r.source->timeSamples(), 15 * 882);
    EXPECT_FLOAT_EQ(r.source->time(), 15 * 882 / 44100.0f);
}

TEST(AudioSource, LoopWrapsAtTheLength) {
    Rig r(tone(2.0, 44100));
    r.source->loop = true;
    r.source->play();
    // 100 * 882 is exactly the clip's 88200 samples, the case where a source that does not loop
    // would stop. Here the position wraps to 0 and playback continues.
    r.world.steps(100);
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_EQ(r.source->timeSamples(), 0);
    r.world.steps(10);
    EXPECT_EQ(r.source->timeSamples(), 10 * 882);
    r.world.steps(250);
    // 360 frames in total make 317520 samples. Three full loops take 264600 of them and leave
    // 52920.
    EXPECT_EQ(r.source->timeSamples(), (360 * 882) % 88200);
}

TEST(AudioSource, SetTimeMovesThePositionAndPlayStartsThere) {
    Rig r(tone(2.0, 44100));
    // Works before play(), which then starts from this position instead of rewinding: 66150 + 24 *
    // 882 = 87318, one frame short of the end.
    r.source->setTime(1.5f);
    EXPECT_EQ(r.source->timeSamples(), 66150);
    r.source->play();
    r.world.steps(24);
    EXPECT_TRUE(r.source->isPlaying());
    r.world.step();
    EXPECT_FALSE(r.source->isPlaying()); // 1.5 s + 25 frames of 0.02 s = 2 s
}

TEST(AudioSource, StopRewindsAndPlayOnAwakePlaysWhenEnabled) {
    Rig r(tone(1.0, 44100));
    r.source->play();
    r.world.steps(5);
    r.source->stop();
    EXPECT_FALSE(r.source->isPlaying());
    EXPECT_EQ(r.source->timeSamples(), 0);

    SceneObject& o = r.world.activeScene()->createObject("Auto");
    // Deactivated before the source is added, so the clip is in place when activation triggers
    // playOnAwake, which is left at its default here.
    o.setActive(false);
    auto& auto_ = o.addComponent<AudioSource>();
    auto_.clip = tone(1.0, 44100);
    EXPECT_FALSE(auto_.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(auto_.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(auto_.isPlaying());
}

TEST(AudioSource, OneShotPlaysOverTheClipForItsLength) {
    Rig r(nullptr);
    r.source->playOneShot(tone(0.1, 44100), 0.5f);
    EXPECT_TRUE(r.source->isPlaying());
    // The 0.1 s tone lasts five frames. isPlaying() counts a running one-shot even though the
    // source has no clip of its own.
    r.world.steps(4);
    EXPECT_TRUE(r.source->isPlaying());
    r.world.step();
    EXPECT_FALSE(r.source->isPlaying());
}

TEST(AudioSource, PlayClipAtPointMakesATemporaryObjectThatGoesAfterTheClip) {
    Rig r(nullptr);
    SceneObject* o = AudioSource::playClipAtPoint(r.world, tone(0.2, 44100), {1, 2, 3}, 0.7f);
    ASSERT_NE(o, nullptr);
    // The Ref turns false once the object is destroyed, whereas the raw pointer o must not be used
    // after the later steps.
    Ref<SceneObject> ref(o);
    auto* s = o->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
    EXPECT_EQ(o->transform().position(), glm::vec3(1, 2, 3));
    // 0.2 s is ten frames, so the object must still exist after nine. Two more leave one frame
    // between the sound's end and the removal.
    r.world.steps(9);
    EXPECT_TRUE(ref);
    r.world.steps(2);
    EXPECT_FALSE(ref);
}

TEST(AudioClip, WavFromBytesHasItsLengthChannelsAndRate) {
    std::string err;
    auto clip = AudioClip::loadFromMemory(wavBytes(8000, 2, 16000), "beep", &err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 16000);
    EXPECT_EQ(clip->samples(), 8000);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // Index 2 is the first channel of the second frame in interleaved order. The ramp stored 2
    // there, and 16-bit values are scaled by 1/32768.
    EXPECT_NEAR(clip->data()[2], 2 / 32768.0f, 1e-6f);
}

TEST(AudioClip, FilesLoadFromPathsAndFileAddressesAndGarbageFails) {
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("vrs-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(atomicWrite(dir / "a.wav", wavBytes(4410, 1, 44100)));
    std::string err;
    auto a = AudioClip::loadFile((dir / "a.wav").string(), &err);
    auto b = AudioClip::loadFile("file://" + (dir / "a.wav").string(), &err);
    ASSERT_TRUE(a && b) << err;
    EXPECT_FLOAT_EQ(a->length(), 0.1f);
    // The clip is named after the file without its folder or extension.
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(b->samples(), 4410);
    EXPECT_FALSE(AudioClip::loadFromMemory("not a sound file at all", "x", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(AudioClip::loadFile((dir / "missing.wav").string(), &err));
    EXPECT_NE(err.find("missing.wav"), std::string::npos);
    fs::remove_all(dir);
}

TEST(AudioClip, SceneFilesNameClipsAsAssetsAndCallPlayAndStop) {
    registerCoreTypes();
    registerEngineTypes();
    fs::path dir = fs::temp_directory_path() / ("vrs-audio-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    ASSERT_TRUE(atomicWrite(dir / "audio/beep.wav", wavBytes(22050, 1, 22050)));
    // The asset path is relative to the folder given to FolderSource below, not to the working
    // directory.
    ASSERT_TRUE(atomicWrite(dir / "main.json", R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": {"asset": "audio/beep.wav"}, "volume": 0.5, "loop": true,
         "playOnAwake": false}]}]})"));
    World w;
    std::string err;
    Scene* s = loadSceneFile(w, std::make_shared<FolderSource>(dir), "main.json", "Main", err);
    ASSERT_NE(s, nullptr) << err;
    auto* src = s->find("Speaker")->getComponent<AudioSource>();
    ASSERT_TRUE(src && src->clip);
    EXPECT_FLOAT_EQ(src->clip->length(), 1.0f);
    EXPECT_FLOAT_EQ(src->volume, 0.5f);
    EXPECT_TRUE(src->loop);
    EXPECT_FALSE(src->isPlaying());
    // sendMessage returns how many receivers handled the call, here the one AudioSource.
    EXPECT_EQ(s->find("Speaker")->sendMessage("Play"), 1);
    EXPECT_TRUE(src->isPlaying());
    s->find("Speaker")->sendMessage("Pause");
    EXPECT_FALSE(src->isPlaying());
    s->find("Speaker")->sendMessage("Stop");
    // Stop after Pause also clears the paused state.
    EXPECT_FALSE(src->isPaused());
    fs::remove_all(dir);
}

// Each output choice plays on without failing; when no device opens, the log says so once.
class AudioOutputChoice : public ::testing::TestWithParam<AudioOutput> {};

// The environment variable is set before the output is chosen, so OpenAL Soft sees it when a
// device is opened. The final 0 leaves a value that is already set unchanged.
TEST_P(AudioOutputChoice, PlaysOnTheWorldClockWithOrWithoutADevice) {
    ::setenv("ALSOFT_DRIVERS", "null", 0); // OpenAL Soft's device that renders to nowhere
    Rig r(tone(2.0, 44100));
    // Capturing begins before setOutput so that a message about silence is counted from the start.
    LogCapture log(r.world.log());
    AudioSystem::of(r.world).setOutput(GetParam());
    r.source->loop = true;
    r.source->play();
    // A stereo tone at another sample rate plays over the mono loop, so both formats are in use at
    // once.
    r.source->playOneShot(tone(0.1, 22050, 2));
    r.object->addComponent<AudioListener>();
    r.world.steps(120);
    EXPECT_TRUE(r.source->isPlaying());
    EXPECT_EQ(r.source->timeSamples(), (120 * 882) % 88200);
    // Device expects the message exactly when no output became active, which depends on the
    // machine. Auto expects it once, and an explicit Silent expects none because silence was asked
    // for.
    std::size_t silent = log.count("Audio output is silent");
    if (GetParam() == AudioOutput::Device)
        EXPECT_EQ(silent, AudioSystem::of(r.world).outputActive() ? 0u : 1u);
    else
        EXPECT_EQ(silent, GetParam() == AudioOutput::Silent ? 0u : 1u); // headless worlds stay silent
    EXPECT_EQ(log.count(LogKind::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioOutputChoice,
                         ::testing::Values(AudioOutput::Auto, AudioOutput::Device, AudioOutput::Silent));

TEST(AudioStream, KeepsWhatIsPushedUntilTakenOrCleared) {
    AudioStream s(2, 48000);
    float a[8] = {0.1f, -0.2f, 0.3f, -0.9f, 0, 0, 0.5f, 0.5f};
    s.push(a, 4);
    EXPECT_EQ(s.framesWritten(), 4);
    // The peak is the largest magnitude, so the negative sample -0.9 counts as 0.9.
    EXPECT_FLOAT_EQ(s.peak(), 0.9f);
    // take() counts frames, not floats: three stereo frames are six values, and one of the four
    // pushed frames stays queued.
    auto got = s.take(3);
    EXPECT_EQ(got.size(), 6u);
    EXPECT_FLOAT_EQ(got[3], -0.9f);
    EXPECT_EQ(s.pendingFrames(), 1);
    s.clear();
    EXPECT_EQ(s.pendingFrames(), 0);
    // framesWritten is a running total, which neither take() nor clear() lowers.
    EXPECT_EQ(s.framesWritten(), 4);
}

} // namespace

namespace {

// A FLAC stream whose header claims `frames` sample frames, followed by `body` bytes of no audio.
std::string lyingFlac(std::uint64_t frames, int channels, std::size_t body) {
    std::string info;
    info += std::string("\x10\x00\x10\x00", 4); // block sizes 4096
    info += std::string(6, '\0');               // frame sizes unknown
    // Packs the FLAC stream info fields into 64 bits: 20 for the sample rate, 3 for channels minus
    // one, 5 for bits per sample minus one, and 36 for the frame count. A count above 36 bits
    // would spill into the neighbouring field.
    std::uint64_t v =
        (44100ull << 44) | (static_cast<std::uint64_t>(channels - 1) << 41) | (15ull << 36) | frames;
    // FLAC stores its numbers with the most significant byte first, the reverse of the WAV helper.
    for (int i = 7; i >= 0; --i)
        info.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    info += std::string(16, '\0'); // no checksum
    std::string s = "fLaC";
    s.push_back(static_cast<char>(0x80)); // the last metadata block: stream info
    // The block length in three bytes: 0x22 is 34, the sum of 4 + 6 + 8 + 16 appended above. The
    // explicit count is needed because the literal contains zero bytes, which would otherwise end
    // the string.
    s += std::string("\x00\x00\x22", 3);
    s += info;
    s += std::string("\xff\xf8", 2);
    s += std::string(body, '\0');
    return s;
}

// A header that lies about its length or is out of bounds costs nothing and never aborts.
TEST(AudioClip, HeadersThatLieOrAreOutOfBoundsAreReadByWhatIsThere) {
    std::string err;
    // 2^36 frames claimed by 8 KB.
    std::shared_ptr<AudioClip> clip;
    ASSERT_NO_THROW(clip = AudioClip::loadFromMemory(lyingFlac((1ull << 36) - 1, 2, 8000), "huge", &err));
    // Both outcomes are accepted, no clip or a short one. What counts is that the length follows
    // the data present and not the claimed 2^36 - 1 frames.
    if (clip) {
        EXPECT_LT(clip->samples(), 100000) << err;
    }

    std::string wide = wavBytes(100, 1, 8000);
    // Byte 22 is the low byte of the channel count in the WAV header. Everything else still
    // describes one channel.
    wide[22] = 100; // channels
    EXPECT_FALSE(AudioClip::loadFromMemory(wide, "wide", &err));
    EXPECT_NE(err.find("header out of bounds"), std::string::npos) << err;

    // A true header still loads exactly.
    auto fine = AudioClip::loadFromMemory(wavBytes(12345, 2, 22050), "fine", &err);
    ASSERT_TRUE(fine) << err;
    EXPECT_EQ(fine->samples(), 12345);
    EXPECT_EQ(fine->channels(), 2);
}

} // namespace
