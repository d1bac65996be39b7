/*
 * Translates the scenario by replacing each source text in place with the dictionary's value for
 * it. The panel pass finds or downloads the scene's dictionary and fills sceneDictionary; the
 * observation and quiz passes poll dictionaryLoaded_ and panelPassEnded_ each frame until it has.
 * Because the texts on show are also the lookup keys, the source texts are kept before the first
 * run and put back before a restart. Each run has its own number in run_, and a pass that finds a
 * different number after a wait ends without touching the texts.
 */
#include "media/localisation/DSBLocalizer.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "media/localisation/LocalizationManager.h"
#include "platform/content_store/ContentStore.h"
#include "platform/downloads/DownloadManager.h"
#include "scenario/core/QuizRecords.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/observation/ObservationItem.h"
#include "scenario/observation/ObservationPhase.h"

#include <fmt/format.h>

using namespace languagefiles;

namespace {

// Counts a pass as running for as long as its routine lives, also when it is stopped early.
struct Running {
    std::shared_ptr<int> count;
    explicit Running(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    ~Running() { --*count; }
    // A copy would count down twice for a single count up, so PassesRunning could report an end
    // too early.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

} // namespace

// Decides whether this scene needs translating at creation. A manager that has not chosen its
// language yet leaves translationRequired as it was, so a later start has to come through
// RestartLocalizer.
void DSBLocalizer::awake() {
    DSB = getComponent<DynamicScenarioBuilder>();
    obsPhaseScript = getComponent<ObservationPhase>();
    localizationManager = world().findFirst<LocalizationManager>(true);
    if (LocalizationManager* manager = localizationManager.get()) {
        managerFound = true;
        if (manager->currentLanguage && manager->currentLanguage->languageName != kSourceLanguage) {
            translationRequired = true;
            languageToUse = manager->currentLanguage->languageName;
        }
    } else if (forceTranslation) {
        // Without a manager the language is the one languageToUse already holds, for instance from
        // the scene's data.
        translationRequired = true;
    } else {
        world().log().warning(
            "Warning: DSB Localizer did NOT find a Localization Manager. Prompting user for language choice");
    }
    if (translationRequired && languageToUse != kSourceLanguage) startPasses();
}

// Changes the language of a scenario that may already be translated. The steps depend on their
// order: stop the old passes, put the source texts back, then start again.
void DSBLocalizer::RestartLocalizer(std::string languageChoice) {
    languageToUse = std::move(languageChoice);
    ++run_; // passes of an earlier run stop at their next step
    // The passes look texts up by what is on show. A title "Start" already turned into "Inicio"
    // would be searched as "Inicio" in the next language's dictionary and not be found.
    if (sources_) restoreSourceTexts();
    if (languageToUse == kSourceLanguage) return;
    translationRequired = true;
    startPasses();
}

void DSBLocalizer::startPasses() {
    if (!DSB) {
        world().log().error("DSB Localizer: there is no scenario driver on " + sceneObject().name());
        return;
    }
    // Kept once, before a pass has changed anything; later runs begin from texts that
    // RestartLocalizer has put back.
    if (!sources_) keepSourceTexts();
    const std::uint64_t run = ++run_;
    // Cleared before the passes start, since flags left from an earlier run would let the
    // observation and quiz passes go on with an empty dictionary.
    dictionaryLoaded_ = false;
    panelPassEnded_ = false;
    sceneDictionary.clear();
    startRoutine(PanelPass(run));
    startRoutine(ObservationPass(run));
    startRoutine(QuizPass(run));
}

// The observation items below a phase's parent object, or an empty list when the phase has no such
// parent. Indexes phaseList unchecked, so the phase must be in range.
std::vector<ObservationItemBehavior*> DSBLocalizer::itemsOf(std::size_t phase, bool includeInactive) const {
    const ModulePhase& p = DSB->phaseList[phase];
    if (!p.observationItemParent) return {};
    return p.observationItemParent->getComponentsInChildren<ObservationItemBehavior>(includeInactive);
}

void DSBLocalizer::keepSourceTexts() {
    SourceTexts kept;
    for (std::size_t i = 0; i < DSB->phaseList.size(); ++i) {
        const ModulePhase& p = DSB->phaseList[i];
        // Quiz questions are kept as shared pointers, not as copies of the records. That is enough
        // because QuizPass puts new records into the phase and leaves the originals unchanged.
        PhaseTexts texts{p.panelTitle, p.panelText, {}, p.quizQuestions};
        for (const auto& button : p.panelButtons)
            texts.buttonTexts.push_back(button.buttonText);
        kept.phases.push_back(std::move(texts));
        // All of them: at creation the objects after this one in the scene are not active yet.
        if (p.phaseType == PhaseType::Observation)
            for (ObservationItemBehavior* item : itemsOf(i, true))
                kept.items.push_back({item, item->observation.iconText, item->observation.promptText});
    }
    if (obsPhaseScript) kept.obsStage = obsPhaseScript->obsStageLocalizationString;
    sources_ = std::move(kept);
}

// Reverses all three passes. Needs sources_ to be set, which RestartLocalizer checks before the
// call.
void DSBLocalizer::restoreSourceTexts() {
    auto& phases = DSB->phaseList;
    // Both lengths bound the loop, so a phase list that has grown or shrunk since the texts were
    // kept is restored as far as the two agree. The buttons below are treated the same way.
    for (std::size_t i = 0; i < phases.size() && i < sources_->phases.size(); ++i) {
        const PhaseTexts& texts = sources_->phases[i];
        phases[i].panelTitle = texts.panelTitle;
        phases[i].panelText = texts.panelText;
        for (std::size_t b = 0; b < phases[i].panelButtons.size() && b < texts.buttonTexts.size(); ++b)
            phases[i].panelButtons[b].buttonText = texts.buttonTexts[b];
        phases[i].quizQuestions = texts.quizQuestions;
    }
    for (const ItemTexts& texts : sources_->items)
        if (ObservationItemBehavior* item = texts.item.get()) {
            item->observation.iconText = texts.iconText;
            item->observation.promptText = texts.promptText;
        }
    if (obsPhaseScript) obsPhaseScript->obsStageLocalizationString = sources_->obsStage;
}

// A missing key is logged and gives nothing, so the callers leave the source text on show and go
// on with the next one.
std::optional<std::string> DSBLocalizer::lookUp(const std::string& key, std::size_t phase, const char* what) {
    auto it = sceneDictionary.find(key);
    if (it != sceneDictionary.end()) return it->second;
    world().log().error(fmt::format(
        "DSB Localizer: no {} entry for \"{}\" (phase {}); the text stays as it is", what, key, phase));
    return std::nullopt;
}

std::optional<Dictionary> DSBLocalizer::DictionaryFromFile(const std::string& fileName) {
    return loadDictionary(world(), fileName, true);
}

// Gets the dictionary, on which the other two passes depend, then translates titles, texts and
// buttons of each phase.
engine::Routine DSBLocalizer::PanelPass(std::uint64_t run) {
    Running running(runningCount_);
    auto& log = world().log();
    const engine::Scene* active = world().activeScene();
    sceneName = active ? active->name() : sceneObject().scene()->name();
    // Scene "Ward" in "Spanish" gives "Ward_Spanish.txt". The manager deletes outdated
    // dictionaries by the same "_Spanish.txt" ending.
    const std::string fileName = sceneName + "_" + languageToUse + ".txt";
    if (!engine::safeFileName(fileName)) {
        log.error("DSB Localizer: dictionary name rejected: " + fileName);
        // Set on each exit that leaves the current run without a dictionary; otherwise the two
        // waiting passes would poll for as long as the run lasts.
        panelPassEnded_ = true;
        co_return;
    }
    const std::string path = ContentStore::FilePath(world()) + kFolder + fileName;
    bool present = engine::fileExists(path);
    log.info(present ? "True" : "False");
    if (!present) {
        log.info("Downloading File");
        ensureFolder(ContentStore::FilePath(world()));
        const std::string relative = std::string(kFolder) + fileName;
        co_await DownloadManager::DownloadFile(world(), relative);
        // A newer run has begun during the download. The flags now belong to that run, so they are
        // left alone here.
        if (run != run_) co_return;
        // Success is judged by the file being there, as the download call's result is not looked
        // at.
        if (!engine::fileExists(path)) {
            log.error("DSB Localizer: the download brought no " + relative +
                      "; the scenario stays untranslated");
            panelPassEnded_ = true;
            co_return;
        }
    }
    auto dictionary = DictionaryFromFile(fileName);
    if (!dictionary) {
        panelPassEnded_ = true;
        co_return;
    }
    sceneDictionary = std::move(*dictionary);
    // From here the waiting passes may proceed. There is no wait between this line and the end, so
    // they cannot see half-translated panels.
    dictionaryLoaded_ = true;
    auto& phases = DSB->phaseList;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        ModulePhase& phase = phases[i];
        if (!phase.panelTitle.empty()) {
            log.info("0 " + phase.panelTitle);
            if (auto value = lookUp(phase.panelTitle, i, "panel title")) phase.panelTitle = *value;
        }
        if (!phase.panelText.empty()) {
            log.info("0 " + phase.panelText);
            if (auto value = lookUp(phase.panelText, i, "panel text")) phase.panelText = *value;
        }
        for (auto& button : phase.panelButtons)
            if (auto value = lookUp(button.buttonText, i, "button")) button.buttonText = *value;
    }
    panelPassEnded_ = true;
}

engine::Routine DSBLocalizer::ObservationPass(std::uint64_t run) {
    Running running(runningCount_);
    world().log().info("Localizing Obs Phase");
    // Items are gathered below just when active, and at creation the objects after this one are
    // not, so the pass lets a frame go by first.
    co_await engine::nextFrame();
    // Ends for one of three reasons: a newer run, a loaded dictionary, or a panel pass that ended
    // without one. The check after it lets just the second case continue.
    while (run == run_ && !dictionaryLoaded_ && !panelPassEnded_)
        co_await engine::nextFrame();
    if (run != run_ || !dictionaryLoaded_) co_return;
    bool met = false;
    for (std::size_t i = 0; i < DSB->phaseList.size(); ++i) {
        if (DSB->phaseList[i].phaseType != PhaseType::Observation) continue;
        met = true;
        for (ObservationItemBehavior* item : itemsOf(i, false)) {
            ObservationItem& record = item->observation;
            if (!record.iconText.empty())
                if (auto value = lookUp(record.iconText, i, "observation icon")) record.iconText = *value;
            if (!record.promptText.empty())
                if (auto value = lookUp(record.promptText, i, "observation prompt"))
                    record.promptText = *value;
        }
    }
    if (!met) {
        world().log().info("DSB Does not appear to have an Observation Phase, localization aborting");
        co_return;
    }
    // The caption has a fixed key instead of its own source text; phase 0 serves merely as the
    // number in the log.
    if (auto caption = lookUp("Observation", 0, "stage caption"))
        if (obsPhaseScript) obsPhaseScript->obsStageLocalizationString = *caption;
}

// Waits for the dictionary as the observation pass does, then translates the questions and answers
// of the quiz phases.
engine::Routine DSBLocalizer::QuizPass(std::uint64_t run) {
    Running running(runningCount_);
    co_await engine::nextFrame();
    while (run == run_ && !dictionaryLoaded_ && !panelPassEnded_)
        co_await engine::nextFrame();
    if (run != run_ || !dictionaryLoaded_) co_return;
    for (std::size_t i = 0; i < DSB->phaseList.size(); ++i) {
        ModulePhase& phase = DSB->phaseList[i];
        if (phase.phaseType != PhaseType::Quiz) continue;
        // New records: the question assets are shared by every reference in the world.
        for (auto& question : phase.quizQuestions) {
            if (!question) continue;
            // The copy holds its own question text and answers, so writing to it changes neither
            // the shared asset nor the original that sources_ keeps for restoring.
            auto copy = std::make_shared<Question>(*question);
            if (auto value = lookUp(copy->questionText, i, "question")) copy->questionText = *value;
            for (Answer& answer : copy->answers)
                if (auto value = lookUp(answer.answerText, i, "answer")) answer.answerText = *value;
            question = std::move(copy);
        }
    }
}

// Makes the fields and the two operations known by name to the type system; the dictionary and the
// run's private state are not among them.
void DSBLocalizer::describe(engine::TypeBuilder<DSBLocalizer>& t) {
    t.base<engine::Component>();
    t.field("translationRequired", &DSBLocalizer::translationRequired)
        .field("languageToUse", &DSBLocalizer::languageToUse)
        .field("forceTranslation", &DSBLocalizer::forceTranslation)
        .field("managerFound", &DSBLocalizer::managerFound)
        .field("localizationManager", &DSBLocalizer::localizationManager)
        .field("sceneName", &DSBLocalizer::sceneName)
        .field("DSB", &DSBLocalizer::DSB)
        .field("obsPhaseScript", &DSBLocalizer::obsPhaseScript)
        .op("RestartLocalizer", &DSBLocalizer::RestartLocalizer)
        .op("PromptForLanguage", &DSBLocalizer::PromptForLanguage);
}
