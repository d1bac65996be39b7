#pragma once
// The single language manager: the offered languages and the current one, kept in the data folder's
// "Localization/Languages.json" and refreshed from the content store at start; the catalogue pass
// that puts the catalogue's titles and descriptions into the current language, the scene pass that
// does the same for the texts of the active scene, and the language switch. It survives scene loads
// and runs both passes again whenever another scene becomes active.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "media/localisation/LanguageFiles.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "scenario/driver/NarrationHooks.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
class Component;
class Scene;
class SceneObject;
class World;
} // namespace engine

class LocalizedObject;

class LocalizationManager : public engine::Component, public SceneLocalizationStatus {
public:
    static constexpr const char* kObjectName = "LocalizationManager";
    static constexpr const char* kTextKeyPrefix = ":Text: ";
    static constexpr const char* kScriptKeyPrefix = ":Script: ";
    static constexpr const char* kQuestionKeyPrefix = ":Question: ";
    static constexpr const char* kAnswerKeyPrefix = ":Answer: ";
    static constexpr const char* kObservationKeyPrefix = ":Observation: ";
    static constexpr const char* kKeyPropertyMarker = "LocalizationKey";
    static constexpr const char* kValueFieldMarker = "LocalizationString";
    static constexpr const char* kBaseAppDataFileName = "AppData_Base.txt";

    bool warnLocalizationErrors = true;
    LanguageDictionary masterLanguageDictionary;
    // None until start-up has chosen one (or when the list names none that can be used).
    std::optional<Language> currentLanguage;
    Dictionary sceneDictionary;
    bool managerIsReady = false;
    bool LocalizedAppDataIsReady = false;
    bool sceneLocalizationComplete = false;
    // Set when a scene pass has ended, either way, or start-up ended without a language; the narration
    // waits for it. Cleared with sceneLocalizationComplete when another scene becomes active.
    bool sceneLocalizationEnded = false;
    engine::CallbackList<const Language&> LanguageChanged;

    // The recorded manager, else the first in the loaded scenes, else a new one on a surviving object.
    static LocalizationManager& Instance(engine::World& world);
    // The active scene's name + "_Base.txt"; defined beside the other names, read by nothing.
    static std::string BaseSceneFileName(engine::World& world);

    // Step sequences; the caller starts them on this component: m.startRoutine(m.SetLanguage(l)).
    engine::Routine SetLanguage(Language language);
    engine::Routine SetLocalizedAppData(Language language);
    engine::Routine SetSceneLocalizedObjects(Language language);

    // The value under key; nothing for an empty or absent key (warned when warnLocalizationErrors).
    std::optional<std::string> SetLocalizedValue(const Dictionary& dictionary, const std::string& key);
    // Translates one marked label.
    void SetLocalizedValue(const Dictionary& dictionary, LocalizedObject& object);
    // "Localization/" + fileName of the data folder; nothing when it is missing, has a key twice or
    // yields no entries (each logged).
    std::optional<Dictionary> DictionaryFromFile(const std::string& fileName);
    // A one-off lookup in any dictionary of the data folder, fetched first when missing; a failed
    // fetch writes nothing, so a later call fetches again.
    std::optional<std::string> GetLocalizedString(const std::string& key, const std::string& dictFileName);
    // One button per language with a local icon, copied from the template under buttonsParent.
    void CreateLocalizationButtons(engine::Ref<engine::SceneObject> buttonsParent,
                                   engine::Ref<engine::SceneObject> buttonTemplate);
    // The first string field, in declaration order, whose name holds the property's name without
    // "LocalizationKey" and with its first letter in lower case.
    static engine::TypeRegistry::FieldRef FindMatchingField(const engine::TypeInfo& type, void* component,
                                                            const std::string& propertyName);

    bool SceneLocalizationEnded() const override { return sceneLocalizationEnded; }

    static void describe(engine::TypeBuilder<LocalizationManager>& t);

protected:
    void awake() override;
    void start() override;

private:
    engine::Routine StartUp();
    engine::Routine IconStep();
    void onActiveSceneChanged(engine::Scene* previous, engine::Scene* next);
    void startPasses(const Language& language);
    // Reads a list file's text; languages whose names could choose a path are dropped (logged).
    std::optional<LanguageDictionary> readList(const std::string& text, const std::string& from);
    bool saveList();
    void deleteOldDictionaries(const std::string& languageName);
    void localizeComponents(const Dictionary& dictionary);
    bool isCurrent(const Language& language) const;
    void endScenePass(std::uint64_t pass, bool complete);

    std::uint64_t scenePasses_ = 0;
    bool hookRegistered_ = false;
    bool claimed_ = false;
};
