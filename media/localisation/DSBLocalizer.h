#pragma once
// The scenario localiser on the scenario driver's object: puts the phases' panel titles, texts and
// button labels, the observation items' texts and stage caption, and the quiz questions and answers
// into a language, looking each up in the scene's dictionary under its source text. It runs when its
// object is created (for a language other than the source language) and again on request; the
// source texts of the first run are kept, so every run looks up the same keys.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "media/localisation/LanguageFiles.h"
#include "scenario/observation/ObservationHooks.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

class DynamicScenarioBuilder;
class LocalizationManager;
class ObservationItemBehavior;
class ObservationPhase;
struct Question;

class DSBLocalizer : public engine::Component, public ScenarioLocalizer {
public:
    bool translationRequired = false;
    std::string languageToUse;
    bool forceTranslation = false;
    bool managerFound = false;
    engine::Ref<LocalizationManager> localizationManager;
    std::string sceneName;
    Dictionary sceneDictionary;
    engine::Ref<DynamicScenarioBuilder> DSB;
    engine::Ref<ObservationPhase> obsPhaseScript;

    // Puts the source texts back and, for another language than the source language, runs the three
    // passes again into languageChoice.
    void RestartLocalizer(std::string languageChoice);
    void PromptForLanguage() {}
    // As the manager's, except that a file without entries is always reported.
    std::optional<Dictionary> DictionaryFromFile(const std::string& fileName);

    bool PassesRunning() const override { return *runningCount_ > 0; }

    static void describe(engine::TypeBuilder<DSBLocalizer>& t);

protected:
    void awake() override;

private:
    struct PhaseTexts {
        std::string panelTitle;
        std::string panelText;
        std::vector<std::string> buttonTexts;
        std::vector<std::shared_ptr<Question>> quizQuestions;
    };
    struct ItemTexts {
        engine::Ref<ObservationItemBehavior> item;
        std::string iconText;
        std::string promptText;
    };
    struct SourceTexts {
        std::vector<PhaseTexts> phases;
        std::vector<ItemTexts> items;
        std::string obsStage;
    };

    void startPasses();
    void keepSourceTexts();
    void restoreSourceTexts();
    // The value under key; nothing (logged with the phase) when absent.
    std::optional<std::string> lookUp(const std::string& key, std::size_t phase, const char* what);
    std::vector<ObservationItemBehavior*> itemsOf(std::size_t phase, bool includeInactive) const;
    engine::Routine PanelPass(std::uint64_t run);
    engine::Routine ObservationPass(std::uint64_t run);
    engine::Routine QuizPass(std::uint64_t run);
    // The observation and quiz passes wait for the panel pass's dictionary (or its end).
    engine::Routine waitForDictionary(std::uint64_t run);

    std::optional<SourceTexts> sources_;
    std::uint64_t run_ = 0;
    bool dictionaryLoaded_ = false;
    bool panelPassEnded_ = false;
    // Shared with the passes' guards, which may outlive a stopped routine's component.
    std::shared_ptr<int> runningCount_ = std::make_shared<int>(0);
};
