/*
 * Plays one narration file per request as a routine spread over many frames. PlayAudio keeps the
 * current routine in playing_, and PlayLocalizedAudio waits, fetches, pauses and plays in that
 * order. A file that is rejected, missing or unreadable is logged and skips the playback, yet
 * AudioComplete is still raised, so listeners that go on from that event are not left waiting.
 */
#include "scenario/driver/NarrativePhase.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "platform/content_store/ContentStore.h"
#include "platform/downloads/DownloadManager.h"
#include "scenario/driver/NarrationHooks.h"

#include <filesystem>
#include <memory>
#include <system_error>

// With "intro.mp3" in the string, the first read makes ":Script: intro.mp3". Later changes to the
// string do not alter it, so the key stays the same after the file name has been replaced. A key
// that is already filled in is returned untouched.
std::string NarrativePhase::NarrativeFileLocalizationKey() {
    if (narrativeFileLocalizationKey.empty())
        narrativeFileLocalizationKey = ":Script: " + narrativeFileLocalizationString;
    return narrativeFileLocalizationKey;
}

void NarrativePhase::PlayAudio() {
    if (playing_) stopRoutine(playing_);
    playing_ = startRoutine(PlayLocalizedAudio());
}

engine::Routine NarrativePhase::PlayLocalizedAudio() {
    auto& log = world().log();
    // The status object is asked for again each frame, so one that appears late is still noticed.
    for (;;) {
        SceneLocalizationStatus* status = SceneLocalizationStatus::Instance(world());
        if (status && status->SceneLocalizationEnded()) break;
        co_await engine::nextFrame();
    }
    // Copied after the wait, because the string may be replaced until then. The local copies keep
    // one name through the later suspensions.
    const std::string name = narrativeFileLocalizationString;
    const std::string path = ContentStore::FilePath(world()) + "Localization/" + name;
    bool present = false;
    // The name is checked before any path work, so a rejected one leads to neither a folder nor a
    // download.
    if (!engine::safeFileName(name)) {
        log.error("Narration file name rejected: \"" + name + "\"");
    } else {
        if (!engine::fileExists(path)) {
            // With an error code, a folder that cannot be made is not thrown as a filesystem
            // error; the existence check below decides whether there is something to play.
            std::error_code ec;
            std::filesystem::create_directories(ContentStore::FilePath(world()) + "Localization", ec);
            const std::string relative = "Localization/" + name;
            co_await DownloadManager::DownloadFile(world(), relative);
        }
        present = engine::fileExists(path);
        if (!present) log.error("Narration file missing after its download: " + path);
    }
    // The pause also runs when the file is missing, so AudioComplete then comes after the same
    // delay.
    if (pauseAtAudioStart) co_await engine::wait(pauseDuration);

    engine::AudioSource* source = getComponent<engine::AudioSource>();
    if (present && source) {
        const std::string url = "file://" + path;
        log.info("Getting audio at: " + url);
        std::string error;
        std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::loadFile(url, &error);
        if (!clip) {
            log.error("Narration " + url + " could not be read: " + error);
        } else {
            source->spatialBlend = 0.0f;
            source->clip = clip;
            source->play();
            // Yields one frame at a time until the source stops, which holds AudioComplete back to
            // the end of the clip.
            while (source->isPlaying())
                co_await engine::nextFrame();
        }
    }
    log.info("audio complete");
    AudioComplete.invoke();
}

void NarrativePhase::validate(engine::Validation& v) {
    if (!getComponent<engine::AudioSource>())
        v.fail("AudioSource", "the narration plays on the object's own audio source");
}

void NarrativePhase::describe(engine::TypeBuilder<NarrativePhase>& t) {
    t.base<engine::Component>();
    t.field("narrativeFileLocalizationString", &NarrativePhase::narrativeFileLocalizationString)
        .field("narrativeFileLocalizationKey", &NarrativePhase::narrativeFileLocalizationKey)
        .field("AudioComplete", &NarrativePhase::AudioComplete)
        .field("pauseAtAudioStart", &NarrativePhase::pauseAtAudioStart)
        .field("pauseDuration", &NarrativePhase::pauseDuration)
        .check([](const NarrativePhase& n, std::string& why) {
            // Zero is accepted; a NaN fails, since its comparison is false.
            if (n.pauseDuration >= 0.0f) return true;
            why = "the pause cannot be negative";
            return false;
        });
    t.readOnly("NarrativeFileLocalizationKey", &NarrativePhase::NarrativeFileLocalizationKey);
    t.op("PlayAudio", &NarrativePhase::PlayAudio);
}
