/*
 * Speaks text by synthesising it with espeak-ng on a worker thread and playing the result through
 * an AudioSource. speak() starts the worker, the worker posts its samples to the world's main
 * queue, and the posted callback builds the clip and starts it; update() then notices the end of
 * playback and raises speakingFinished. The espeak-ng calls share process-wide state and run under
 * one mutex, so voices in different objects synthesise one after another. A cancel flag ends work
 * in flight, and a generation number discards results that were already queued when the voice
 * moved on.
 */
#include "engine/speech/TextToSpeechVoice.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/io/Strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace engine {

namespace {

constexpr const char* kDebianDataPath = "/usr/lib/x86_64-linux-gnu/espeak-ng-data";

// Process-wide engine state, read and written under mutex. frequency stays 0 until a start
// succeeds, so a positive value doubles as the "running" flag.
struct Espeak {
    std::mutex mutex;
    bool tried = false;
    int frequency = 0;
    std::string error;
};

Espeak& espeak() {
    static Espeak e;
    return e;
}

// Collects the samples of the call in progress; set and cleared under the engine's lock, since
// espeak-ng has one callback for the process.
struct Collector {
    std::vector<std::int16_t>* out;
    // May be null, in which case the synthesis cannot be interrupted.
    const std::atomic<bool>* cancel;
};
Collector* collecting = nullptr;

// Called by espeak-ng with each block of samples. Returning 1 makes it abandon the synthesis, 0
// lets it go on; the block just delivered is kept either way.
int onSamples(short* wav, int count, espeak_EVENT*) {
    Collector* c = collecting;
    if (!c) return 0;
    if (wav && count > 0) c->out->insert(c->out->end(), wav, wav + count);
    return c->cancel && c->cancel->load() ? 1 : 0;
}

// Under the lock: starts espeak-ng once for the process.
bool ensureStarted(Espeak& e) {
    // A failed start is remembered too: later calls return false at once, and error still holds
    // the reason.
    if (e.tried) return e.frequency > 0;
    e.tried = true;
    // Synchronous mode plays nothing and hands the samples to the callback. The option flag keeps
    // the library from ending the process when its data is missing, which leaves room for the
    // second attempt with an explicit path.
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, kDebianDataPath, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        e.error = "espeak-ng could not start (no voice data found)";
        return false;
    }
    e.frequency = rate;
    espeak_SetSynthCallback(onSamples);
    return true;
}

// The bytes 5 "en-gb" 0 2 "en" 0 0 give {"en-gb", "en"}; a null list gives an empty vector.
std::vector<std::string> languagesOf(const char* list) {
    // Pairs of a priority byte and a string, ended by a zero priority.
    std::vector<std::string> out;
    while (list && *list) {
        ++list;
        out.emplace_back(list);
        // Steps over the string and its terminator, onto the next priority byte.
        list += std::strlen(list) + 1;
    }
    return out;
}

// By name or identifier, else by language ("en" also takes "en-gb"); false when nothing matches.
bool selectVoice(const std::string& wanted) {
    std::string name = wanted.empty() ? "en" : wanted;
    const espeak_VOICE* byLanguage = nullptr;
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
        std::string n = (*v)->name ? (*v)->name : "", id = (*v)->identifier ? (*v)->identifier : "";
        // A name (any case) or exact identifier wins over a language match, even one met earlier
        // in the list, and ends the search whether or not espeak-ng accepts the voice.
        if (equalsNoCase(n, name) || id == name)
            return espeak_SetVoiceByName(n.c_str()) == EE_OK || espeak_SetVoiceByName(id.c_str()) == EE_OK;
        // The hyphen limits the prefix test to whole language tags: "en" takes "en-gb" but not
        // "eng".
        for (auto& l : languagesOf((*v)->languages))
            if (!byLanguage && (l == name || startsWithNoCase(l, name + "-"))) byLanguage = *v;
    }
    if (!byLanguage) return false;
    // The match above only proves that the language exists. The choice among its voices is left to
    // espeak-ng, with the other properties zeroed, meaning unspecified.
    espeak_VOICE spec{};
    spec.languages = name.c_str();
    return espeak_SetVoiceByProperties(&spec) == EE_OK;
}

} // namespace

SpeechDeviceSettings& SpeechDeviceSettings::of(World& world) {
    return world.store<SpeechDeviceSettings>();
}

// Asking starts the engine if nothing has yet. why is written only on failure.
bool SpeechEngine::available(std::string* why) {
    Espeak& e = espeak();
    std::lock_guard lock(e.mutex);
    bool ok = ensureStarted(e);
    if (!ok && why) *why = e.error;
    return ok;
}

std::vector<SpeechVoiceInfo> SpeechEngine::voices() {
    Espeak& e = espeak();
    std::lock_guard lock(e.mutex);
    std::vector<SpeechVoiceInfo> out;
    if (!ensureStarted(e)) return out;
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
        SpeechVoiceInfo info;
        info.name = (*v)->name ? (*v)->name : "";
        info.identifier = (*v)->identifier ? (*v)->identifier : "";
        info.languages = languagesOf((*v)->languages);
        info.gender = (*v)->gender;
        out.push_back(std::move(info));
    }
    return out;
}

SpeechEngine::Result SpeechEngine::synthesize(const std::string& text, const std::string& voice, float rate,
                                              float pitch, float volume, const std::atomic<bool>* cancel,
                                              bool markup) {
    Result r;
    Espeak& e = espeak();
    // Held for the whole synthesis, because the selected voice, the parameters and the collector
    // all belong to the process; another caller waits here until this one is done.
    std::lock_guard lock(e.mutex);
    if (!ensureStarted(e)) {
        r.error = e.error;
        return r;
    }
    if (!selectVoice(voice)) {
        r.error = "no speech voice '" + voice + "'";
        return r;
    }
    r.frequency = e.frequency;
    // espeak-ng's normal rate is 175 words a minute, its normal pitch 50 of 100, its volume 100.
    espeak_SetParameter(espeakRATE, std::clamp(static_cast<int>(175 * rate), 80, 450), 0);
    // The cast drops fractions before the limits apply: pitch 1.5 gives 75, and pitch 3 gives 150,
    // cut to 100.
    espeak_SetParameter(espeakPITCH, std::clamp(static_cast<int>(50 * pitch), 0, 100), 0);
    espeak_SetParameter(espeakVOLUME, std::clamp(static_cast<int>(100 * volume), 0, 200), 0);
    // Lives on this stack frame, so collecting must be cleared again before the function returns.
    Collector c{&r.samples, cancel};
    collecting = &c;
    const unsigned flags = espeakCHARS_UTF8 | (markup ? espeakSSML : 0u);
    espeak_ERROR rc =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    // Makes sure no callback is still to come before the collector is withdrawn.
    espeak_Synchronize();
    collecting = nullptr;
    if (rc != EE_OK) r.error = "speech synthesis failed";
    return r;
}

// Destroying a std::thread that is still joinable terminates the process, so the worker is joined
// first.
TextToSpeechVoice::~TextToSpeechVoice() {
    joinWorker();
}

// Uses the object's AudioSource or adds one. Either way playOnAwake is turned off, so that the
// source waits for a synthesised clip.
void TextToSpeechVoice::awake() {
    if (auto* s = getComponent<AudioSource>()) {
        s->playOnAwake = false;
        return;
    }
    auto& s = addComponent<AudioSource>();
    s.playOnAwake = false;
}

AudioSource* TextToSpeechVoice::audioSource() const {
    return getComponent<AudioSource>();
}

// The flag is set before joining so that synthesis ends at its next block of samples. The caller
// still blocks until then, including while the worker waits for the engine's lock.
void TextToSpeechVoice::joinWorker() {
    if (cancel_) cancel_->store(true);
    if (worker_.joinable()) worker_.join();
}

void TextToSpeechVoice::speak(const std::string& text) {
    speak(text, rate, pitch, volume);
}

std::vector<SpeechVoiceInfo> TextToSpeechVoice::voices(World& world) {
    if (SpeechDeviceSettings::of(world).hideVoices) return {};
    return SpeechEngine::voices();
}

void TextToSpeechVoice::speak(const std::string& text, float r, float p, float v, bool markup) {
    // Joins any earlier worker, which must happen before worker_ is assigned again: assigning over
    // a joinable thread terminates the process.
    stop();
    speaking_ = true;
    std::uint64_t generation = ++generation_;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    MainQueue& queue = world().mainQueue();
    queue.beginWork();
    Ref<TextToSpeechVoice> self(this);
    // The worker shares ownership of its flag, and it works on copies of the text and settings, so
    // later changes to the component's fields do not touch a running synthesis.
    auto cancel = cancel_;
    std::string voice = voiceName;
    worker_ = std::thread([&queue, self, generation, text, voice, r, p, v, cancel, markup] {
        auto result = std::make_shared<SpeechEngine::Result>(
            SpeechEngine::synthesize(text, voice, r, p, v, cancel.get(), markup));
        if (!cancel->load())
            queue.post([self, generation, result] {
                TextToSpeechVoice* t = self.get();
                // The cancel flag cannot recall a result that is already queued; the generation
                // does. A first speak() runs as generation 2 (stop() adds one, speak() another), a
                // second as 4, so the first one's callback sees 4 and returns.
                if (!t || t->generation_ != generation) return;
                // The thread has nothing left but endWork(), so this wait is short.
                if (t->worker_.joinable()) t->worker_.join();
                if (!result->error.empty() || result->samples.empty()) {
                    std::string why =
                        result->error.empty() ? "speech synthesis gave no sound" : result->error;
                    t->world().log().error("TextToSpeechVoice: " + why);
                    // Cleared before the event, so a handler that calls speak() again keeps its
                    // new state.
                    t->speaking_ = false;
                    t->errorReceived.invoke(*t, why);
                    return;
                }
                t->lastClip_ = AudioClip::fromPcm16("speech", result->samples.data(),
                                                    static_cast<std::int64_t>(result->samples.size()), 1,
                                                    result->frequency);
                AudioSource* source = t->audioSource();
                if (!source) {
                    t->finish();
                    return;
                }
                source->clip = t->lastClip_;
                source->play();
                t->clipPlaying_ = true;
            });
        // Reached for cancelled work too, to balance beginWork().
        queue.endWork();
    });
}

void TextToSpeechVoice::stop() {
    joinWorker();
    ++generation_;
    // The source is stopped only if this voice started a clip on it; before that it may be playing
    // something else.
    if (clipPlaying_)
        if (auto* s = audioSource()) s->stop();
    speaking_ = false;
    clipPlaying_ = false;
}

// Flags go first, so a handler of speakingFinished may start the next speech without having its
// state overwritten.
void TextToSpeechVoice::finish() {
    speaking_ = false;
    clipPlaying_ = false;
    speakingFinished.invoke(*this);
}

void TextToSpeechVoice::update() {
    // While synthesis is still running the source is silent as well, and must not be mistaken for
    // finished speech.
    if (!clipPlaying_) return;
    AudioSource* s = audioSource();
    if (!s || !s->isPlaying()) finish();
}

void TextToSpeechVoice::onDestroy() {
    joinWorker();
    ++generation_;
}

void TextToSpeechVoice::describe(TypeBuilder<TextToSpeechVoice>& t) {
    t.field("voiceName", &TextToSpeechVoice::voiceName)
        .field("rate", &TextToSpeechVoice::rate)
        .field("pitch", &TextToSpeechVoice::pitch)
        .field("volume", &TextToSpeechVoice::volume);
    // The operation takes just the text; rate, pitch and volume come from the component's fields.
    t.op1<std::string>("Speak", [](TextToSpeechVoice& v, const std::string& text) {
         v.speak(text);
     }).op("Stop", &TextToSpeechVoice::stop);
}

void registerSpeechTypes() {
    registerCoreTypes();
    registerComponent<TextToSpeechVoice>("TextToSpeechVoice");
}

} // namespace engine
