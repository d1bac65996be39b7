/*
 * Speaks the labels of a panel when it is enabled and falls silent when it is disabled. awake
 * finds the collaborators, the platform id and the connection state, which the later steps rely
 * on. onShown then stops what is still running and starts ReadText, which gathers the labels,
 * builds one utterance and sends it to the device voice or the cloud provider. silence picks its
 * target by the same platform tests as ReadText, so a change to one must be matched in the other.
 */
#include "media/speech/TextToSpeech.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/net/NetService.h"
#include "engine/speech/TextToSpeechVoice.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "media/speech/GoogleTTSProvider.h"
#include "media/speech/Utterance.h"
#include "platform/content_store/ContentStore.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/settings/SettingsManager.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <cstdint>

namespace {

// The last connection check, kept once per world. The frame of -1 stands for no check yet, so the
// first call does not take the default answer for a real one.
struct ConnectionCheck {
    std::int64_t frame = -1;
    bool answer = false;
};

// WebGL and Quest have branches of their own in silence and ReadText; an id that is neither of
// those nor listed here is not spoken at all.
bool speaksNatively(const std::string& platform) {
    return platform == "Cardboard" || platform == "SteamVR" || platform == "Rift";
}

// By path in any loaded scene, active or not.
engine::SceneObject* findAnywhere(engine::World& world, const std::string& path) {
    for (engine::Scene* scene : world.loadedScenes())
        if (engine::SceneObject* o = scene->find(path)) return o;
    return nullptr;
}

} // namespace

bool TextToSpeech::HasInternet(engine::World& world) {
    auto& check = world.store<ConnectionCheck>();
    const std::int64_t frame = world.time().frameCount();
    // The request below blocks the caller, so several panels waking in one frame must not repeat
    // it.
    if (check.frame == frame) return check.answer;
    std::string url = engine::Settings::of(world).getString("speechCheckUrl");
    if (url.empty()) url = ContentStore::ContentUrl(world) + "AppDataTemplate.json";
    engine::HttpRequest request;
    // Only success or failure matters here, so the body is not asked for.
    request.method = engine::HttpMethod::Head;
    request.url = url;
    engine::HttpResponse response =
        engine::http(world).sendBlocking(std::move(request), ContentStore::requestTimeout(world));
    const bool ok = transferSucceeded(response);
    if (!ok) {
        world.log().info("No Connection!");
        world.log().info(transferFailure(response));
    }
    // A failure is stored as well, so an offline frame waits for the time-out once and not once
    // per panel.
    check.frame = frame;
    check.answer = ok;
    return ok;
}

bool TextToSpeech::HasInternetReturnValue(engine::World& world) {
    // Sends nothing: it repeats the last stored answer, which is false before the first check.
    return world.store<ConnectionCheck>().answer;
}

// References that are already set are kept; only the gaps are filled by searching. The platform id
// has to be settled before the connection check at the end, which depends on it.
void TextToSpeech::awake() {
    if (!DSB)
        if (engine::SceneObject* o = world().findObject("DynamicScenerioBuilder"))
            DSB = o->getComponent<DynamicScenarioBuilder>();
    if (!speaker) speaker = &deviceSpeaker(world());
    if (!googleTTS)
        if (engine::SceneObject* o = world().findObject("_Scripts"))
            googleTTS = o->getComponent<GoogleTTSProvider>();
    // Copied once, so a later SetSpeechSynthesis on the provider does not change this component's
    // flag.
    if (googleTTS) isSpeechSynthesis = googleTTS->isSpeechSynthesis;
    if (!wrapper.audio) {
        wrapper.rate = 0.3f;
        auto& output = addComponent<engine::AudioSource>();
        // The output has to stay quiet until PlayClip gives it a clip and starts it.
        output.playOnAwake = false;
        wrapper.audio = &output;
    }
    if (!platformSetupScript) platformSetupScript = world().findFirst<MultiplatformSetup>();
    if (platformString.empty()) platformString = currentPlatform(world());
    world().log().info(platformString);
    if (sources.empty())
        for (engine::AudioSource* s : world().findAll<engine::AudioSource>(true))
            sources.emplace_back(s);
    // On WebGL the blocking check is skipped and connected keeps the value it had.
    if (platformString != "WebGL") connected = HasInternet(world());
}

void TextToSpeech::start() {
    startRoutine(noConnectionCheck());
}

bool TextToSpeech::hasVoices() const {
    return !engine::TextToSpeechVoice::voices(world()).empty();
}

bool TextToSpeech::speechOn() const {
    // A missing builder or settings manager counts as off here, so no warning appears; onShown
    // takes the same gap as on and reads the panel.
    return DSB && DSB->settingsManager && DSB->settingsManager->localData.textToSpeechEnabled;
}

engine::Routine TextToSpeech::noConnectionCheck() {
    co_await engine::nextFrame();
    // The warning needs speech to be wanted and both ways of speaking to be closed. With a device
    // voice installed, being offline brings up no warning. The value of connected dates from awake
    // and is not measured again.
    if (speechOn() && platformString != "WebGL" && !hasVoices() && !connected) showNoConnectionWarning();
}

void TextToSpeech::showNoConnectionWarning() {
    // Captures nothing and takes the builder as an argument, so the click handler can keep a copy
    // and look the panel up again later. An index outside the phase list, such as -1, gives null.
    auto currentPanel = [](DynamicScenarioBuilder* dsb) -> engine::SceneObject* {
        if (!dsb || dsb->currentPhaseIndex < 0 ||
            dsb->currentPhaseIndex >= static_cast<int>(dsb->phaseList.size()))
            return nullptr;
        return dsb->phaseList[dsb->currentPhaseIndex].instantiatedPanel.get();
    };
    if (engine::SceneObject* panel = currentPanel(DSB.get())) panel->setActive(false);
    engine::SceneObject* warning = findAnywhere(world(), "MenuNull/UIScaler/NoConnectionWarning");
    if (!warning) {
        world().log().error("Text to speech: there is no MenuNull/UIScaler/NoConnectionWarning to show");
        return;
    }
    engine::Transform& t = warning->transform();
    // Keeps only the turn about the vertical axis, so the warning stands upright: (10, 90, 5)
    // becomes (0, 90, 0).
    t.setEulerAngles(glm::vec3(0.0f, t.eulerAngles().y, 0.0f));
    if (engine::SceneObject* canvas = world().findObject("WorldCanvas")) warning->setParent(canvas, true);
    // Read after the change of parent, so the height of 1.5 is set under the final parent.
    glm::vec3 at = t.position();
    at.y = 1.5f;
    t.setPosition(at);
    engine::SceneObject* holder = warning->childCount() > 3 ? warning->child(3) : nullptr;
    if (auto* button = holder ? holder->getComponent<engine::Button>() : nullptr) {
        // The handler holds a reference to the builder and not a panel, so it shows the panel of
        // the phase that is current at the click, or nothing if the builder is gone.
        engine::Ref<DynamicScenarioBuilder> dsb = DSB;
        button->onClick.add(*this, [dsb, currentPanel] {
            if (engine::SceneObject* panel = currentPanel(dsb.get())) panel->setActive(true);
        });
    } else {
        world().log().error("Text to speech: the warning's fourth child has no button");
    }
    warning->setActive(true);
}

void TextToSpeech::onEnable() {
    onShown();
}

// Shared by onEnable and Restart, so it must cope with a reading still under way. The old routine
// is stopped before the sound; otherwise it could start a clip after the silence.
void TextToSpeech::onShown() {
    if (reading_) stopRoutine(reading_);
    silence(true);
    // Covers outputs other than this panel's own, as found in awake. The clip name limits it to
    // synthesised speech, so music and effects play on.
    for (auto& source : sources)
        if (engine::AudioSource* s = source.get(); s && s->clip && s->clip->name == "GoogleTTS") {
            s->stop();
            s->clip.reset();
        }
    if (!DSB || !DSB->settingsManager || DSB->settingsManager->localData.textToSpeechEnabled)
        reading_ = startRoutine(ReadText());
}

void TextToSpeech::onDisable() {
    if (reading_) stopRoutine(reading_);
    silence(false);
}

// logSynthesis only adds the WebGL log line when a panel is shown; what gets stopped is the same
// either way.
void TextToSpeech::silence(bool logSynthesis) {
    if (platformString == "WebGL") {
        if (logSynthesis)
            world().log().info(std::string("SpeechSynthesis: ") + (isSpeechSynthesis ? "True" : "False"));
        if (!isSpeechSynthesis && googleTTS) googleTTS->Silence();
    } else if (platformString == "Quest") {
        if (connected && googleTTS) googleTTS->Silence();
    } else if (speaksNatively(platformString)) {
        // The same choice as in ReadText: with device voices present the speech came from speaker,
        // otherwise from the provider.
        if (hasVoices()) {
            if (speaker) speaker->stop();
        } else if (connected && googleTTS) {
            googleTTS->Silence();
        }
    }
}

// Labels come child by child, and within a child the Text labels precede the TextMesh ones. The
// order matters because it is the spoken order and because utterance::Build stops at a certain
// label. Labels on this object itself are not read.
std::vector<std::string> TextToSpeech::gatherTexts() const {
    std::vector<std::string> texts;
    const engine::SceneObject& self = sceneObject();
    for (int i = 0; i < self.childCount(); ++i) {
        engine::SceneObject* child = self.child(i);
        if (!child || !child->activeInHierarchy()) continue;
        for (engine::Text* label : child->getComponentsInChildren<engine::Text>(false))
            texts.push_back(label->text);
        for (engine::TextMesh* label : child->getComponentsInChildren<engine::TextMesh>(false))
            texts.push_back(label->text);
    }
    return texts;
}

engine::Routine TextToSpeech::ReadText() {
    co_await engine::wait(0.75f);
    const std::vector<std::string> texts = gatherTexts();
    // Looked at after the wait, since the panel may have been hidden or its labels changed
    // meanwhile.
    if (texts.empty() || !sceneObject().activeInHierarchy()) co_return;
    bool cut = false;
    // The cut is made on the plain text, before the escaping below, so it cannot split an entity
    // such as "&amp;".
    const std::string said = utterance::Limit(utterance::Build(texts), &cut);
    if (said.empty()) co_return;
    if (cut)
        world().log().warning(
            "Text to speech: the panel's text is longer than 8000 characters and is cut at a blank");
    auto& log = world().log();
    if (platformString == "WebGL") {
        if (isSpeechSynthesis) co_return;
        log.info("Waiting");
        co_await synthesizeAndPlay(said);
    } else if (platformString == "Quest") {
        if (connected) co_await synthesizeAndPlay(said);
    } else if (speaksNatively(platformString)) {
        if (hasVoices()) {
            if (!speaker) co_return;
            log.info("Speaking on the device voice: " + said);
            // Only the device voice gets the escaped form; the cloud provider is handed the plain
            // text.
            speaker->speak(utterance::EscapeMarkup(said), 1.0f, 1.0f, 0.8f, true);
        } else if (connected) {
            co_await synthesizeAndPlay(said);
        }
    }
}

engine::Routine TextToSpeech::synthesizeAndPlay(std::string text) {
    GoogleTTSProvider* provider = googleTTS.get();
    if (!provider) {
        world().log().error("Text to speech: there is no cloud provider on _Scripts");
        co_return;
    }
    co_await provider->Synthesize(text);
    // The provider is looked up again through the reference, because it may have gone during the
    // wait and the plain pointer would not show that.
    if (!googleTTS || googleTTS->lastSynthesisFailed()) co_return;
    clip = googleTTS->clip;
    world().log().info("Speaking the GoogleTTS clip of the panel");
    googleTTS->PlayClip(clip, wrapper);
}

void TextToSpeech::describe(engine::TypeBuilder<TextToSpeech>& t) {
    t.base<engine::Component>();
    t.field("speaker", &TextToSpeech::speaker)
        .field("googleTTS", &TextToSpeech::googleTTS)
        .field("platformSetupScript", &TextToSpeech::platformSetupScript)
        .field("DSB", &TextToSpeech::DSB)
        .field("platformString", &TextToSpeech::platformString)
        .field("isSpeechSynthesis", &TextToSpeech::isSpeechSynthesis)
        .field("sources", &TextToSpeech::sources)
        .field("connected", &TextToSpeech::connected);
    t.op("Restart", &TextToSpeech::Restart);
}
