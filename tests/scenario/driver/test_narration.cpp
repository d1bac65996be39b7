/*
 * Follows a narration from PlayAudio to its completion event in a world with a Spanish dictionary.
 * The phase waits for the scene's localisation, takes the translated file name, pauses, plays the
 * clip and raises AudioComplete. The tests vary where the file is, whether its name is accepted
 * and whether a second call comes in between. Timing is read from the world clock, through the
 * completion handler and the time stamps of log entries.
 */
#include "engine/audio/AudioSource.h"
#include "scenario/driver/NarrativePhase.h"
#include "tests/media/localisation/LanguageFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;

// A Spanish scene whose dictionary turns the authored narration file into the Spanish one.
struct NarrationWorld : LanguageWorld {
    NarrativePhase* narration = nullptr;
    int completed = 0;
    double completedAt = -1;

    explicit NarrationWorld(const std::string& translatedName = "intro_Spanish.wav") {
        data("Localization/Languages.json", languageList("Spanish", {{"English", ""}, {"Spanish", ""}}));
        // The dictionary key is the authored file name behind the ":Script: " prefix, the same
        // text that NarrativeFileLocalizationKey returns.
        data("Localization/Main_Spanish.txt", dictionary({{":Script: intro_English.wav", translatedName}}));
        engine::SceneObject& o = scene.createObject("Narrator");
        // Set to fully spatial so that the later check for 0 shows that the phase changed it.
        o.addComponent<engine::AudioSource>().spatialBlend = 1.0f;
        narration = &o.addComponent<NarrativePhase>();
        narration->narrativeFileLocalizationString = "intro_English.wav";
        narration->AudioComplete.add([this] {
            ++completed;
            completedAt = world.time().timeAsDouble();
        });
        EXPECT_TRUE(initializeCatalogue());
    }
    engine::AudioSource& source() { return *narration->getComponent<engine::AudioSource>(); }
    // Gives the time of the first entry that contains the text, or -1 when there is none, which no
    // real time can equal.
    double loggedAt(const std::string& part) const {
        for (auto& e : log.entries())
            if (e.message.find(part) != std::string::npos) return e.time;
        return -1;
    }
};

TEST(Narration, WaitsForTheScenePassAndPausesFiveSecondsFromTheFilesArrival) {
    NarrationWorld w;
    // Stored as the source of the download, not as local data, so the file must first be fetched.
    // The other tests that play a clip use data() and have it in place from the start.
    w.store("Localization/intro_Spanish.wav", wavBytes(0.5));
    w.narration->PlayAudio();
    w.manager();
    double arrived = -1;
    ASSERT_TRUE(w.stepUntil(
        [&] {
            // Keeps only the first time the file is seen. It is polled, so the noted time can be
            // later than the true arrival by up to a step.
            if (arrived < 0 && w.hasData("Localization/intro_Spanish.wav"))
                arrived = w.world.time().timeAsDouble();
            return w.completed > 0;
        },
        800));
    ASSERT_GE(arrived, 0);
    EXPECT_EQ(w.narration->narrativeFileLocalizationString, "intro_Spanish.wav");
    EXPECT_EQ(w.narration->NarrativeFileLocalizationKey(), ":Script: intro_English.wav");
    const double started = w.loggedAt("Getting audio at: ");
    // The lower bound allows one step of 0.02 s for the polled arrival, the upper bound two steps.
    // The 1e-6 covers rounding in the subtraction.
    EXPECT_GE(started - arrived, 5.0 - 0.02 - 1e-6);
    EXPECT_LE(started - arrived, 5.0 + 0.04 + 1e-6);
    EXPECT_EQ(w.count("Getting audio at: file://" + w.dataPath("Localization/intro_Spanish.wav").string()),
              1);
    EXPECT_EQ(w.source().spatialBlend, 0.0f);
    ASSERT_TRUE(w.source().clip);
    EXPECT_NEAR(w.completedAt - started, 0.5, 0.05); // after the clip has played
    EXPECT_EQ(w.count("audio complete"), 1);
    EXPECT_EQ(w.fetches("Localization/intro_Spanish.wav"), 1);
}

TEST(Narration, AFileAlreadyThereIsNotFetchedAgain) {
    NarrationWorld w;
    w.data("Localization/intro_Spanish.wav", wavBytes(0.2));
    w.narration->PlayAudio();
    ASSERT_TRUE(w.startManager());
    ASSERT_TRUE(w.stepUntil([&] { return w.completed > 0; }, 800));
    EXPECT_EQ(w.fetches("Localization/intro_Spanish.wav"), 0);
    EXPECT_EQ(w.completed, 1);
}

TEST(Narration, AFailedDownloadIsAnErrorAndTheCompletionFollowsThePause) {
    NarrationWorld w;
    w.narration->PlayAudio();
    ASSERT_TRUE(w.startManager());
    // Without a file there is no arrival to measure from, so the end of the scene's localisation
    // is the reference for the 5 s pause.
    ASSERT_TRUE(w.stepUntil([&] { return w.manager().sceneLocalizationEnded; }));
    const double ended = w.world.time().timeAsDouble();
    ASSERT_TRUE(w.stepUntil([&] { return w.completed > 0; }, 800));
    EXPECT_TRUE(w.logged("Narration file missing after its download: " +
                         w.dataPath("Localization/intro_Spanish.wav").string()));
    EXPECT_FALSE(w.logged("Getting audio at: "));
    EXPECT_FALSE(w.source().clip);
    // The pause is kept and the completion still comes once, so a listener that waits for it can
    // go on after a failed download.
    EXPECT_NEAR(w.completedAt - ended, 5.0, 0.1);
    EXPECT_EQ(w.count("audio complete"), 1);
}

TEST(Narration, ANameThatCouldChooseAPathIsRefused) {
    // The odd name comes in as the translation, so the check has to act on the localised name and
    // not on the authored one.
    NarrationWorld w("../AppData.json");
    // Without the pause the completion comes sooner, hence the lower limit of 300 below.
    w.narration->pauseAtAudioStart = false;
    w.narration->PlayAudio();
    ASSERT_TRUE(w.startManager());
    ASSERT_TRUE(w.stepUntil([&] { return w.completed > 0; }, 300));
    EXPECT_TRUE(w.logged("Narration file name rejected: \"../AppData.json\""));
    EXPECT_FALSE(w.logged("Getting audio at: "));
}

TEST(Narration, ASecondCallReplacesTheFirstAndCompletesOnce) {
    NarrationWorld w;
    w.data("Localization/intro_Spanish.wav", wavBytes(0.3));
    w.narration->pauseDuration = 1.0f;
    ASSERT_TRUE(w.startManager());
    // Localisation is over before the first call, so the pause begins with the call and the times
    // below can be added up.
    ASSERT_TRUE(w.stepUntil([&] { return w.manager().sceneLocalizationEnded; }));
    w.narration->PlayAudio();
    // The pause ends at 1.0 s and the 0.3 s clip runs until about 1.3 s, so 1.1 s falls inside it.
    w.world.stepSeconds(1.1); // the first is playing
    ASSERT_TRUE(w.source().isPlaying());
    w.narration->PlayAudio();
    // The second call pauses until about 2.1 s and ends near 2.4 s. Stepping on to 5.1 s leaves
    // time for a stray completion of the first call to show up.
    w.world.stepSeconds(4.0);
    EXPECT_EQ(w.completed, 1);
    EXPECT_EQ(w.count("audio complete"), 1);
    EXPECT_EQ(w.count("Getting audio at: file://" + w.dataPath("Localization/intro_Spanish.wav").string()),
              2);
}

} // namespace
