/*
 * Builds the language buttons once the catalogue is ready and turns the first accepted press into
 * a saved choice. MakeButtons gives each copy its own Language record, which the click passes to
 * ChooseLanguage; that method updates the catalogue first and asks LaunchManager for the next
 * scene last.
 */
#include "library/launch/LanguageSelectionMenu.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "library/launch/LaunchManager.h"
#include "media/localisation/LocalizationManager.h"
#include "platform/catalogue/DataManager.h"

void LanguageSelectionMenu::start() {
    startRoutine(MakeButtons());
}

void LanguageSelectionMenu::validate(engine::Validation& v) {
    if (!buttonTemplate) v.fail("buttonTemplate", "is required");
    if (!buttonsParent) v.fail("buttonsParent", "is required");
}

engine::Routine LanguageSelectionMenu::MakeButtons() {
    auto& w = world();
    co_await engine::until([&w] { return DataManager::Instance(w).appDataReady; });
    auto data = DataManager::Instance(w).localData;
    // Ready does not have to mean present: without a catalogue the menu stays without buttons.
    if (!data) co_return;
    for (const Language& language : data->languages.languages) {
        auto* copy = engine::instantiate(w, *buttonTemplate, buttonsParent.get());
        copy->setName(language.languageName);
        copy->setActive(true);
        if (auto* label = copy->getComponentInChildren<engine::Text>(true))
            label->text = language.languageName;
        // The handler captures the record by value, so it does not depend on the loop's reference
        // later.
        if (auto* button = copy->getComponentInChildren<engine::Button>(true))
            button->onClick.add(*this, [this, language] { ChooseLanguage(language); });
    }
}

void LanguageSelectionMenu::ChooseLanguage(const Language& language) {
    if (chosen_) return;
    auto& w = world();
    auto& store = DataManager::Instance(w);
    if (!store.localData) return;
    // Set only after the catalogue check, so a press that found no catalogue does not block later
    // ones.
    chosen_ = true;
    // Must come before NextSceneName below, which would answer with this same scene while the
    // current language is still "default".
    store.localData->languages.currentLanguage = language.languageName;
    store.SaveJsonToFile(store.appDataFile, *store.localData);
    if (auto* manager = w.findFirst<LocalizationManager>(true))
        manager->startRoutine(manager->SetLanguage(language));
    engine::SceneManager::of(w).loadScene(LaunchManager::NextSceneName(w));
}

void LanguageSelectionMenu::describe(engine::TypeBuilder<LanguageSelectionMenu>& t) {
    t.field("buttonTemplate", &LanguageSelectionMenu::buttonTemplate)
        .field("buttonsParent", &LanguageSelectionMenu::buttonsParent);
}
