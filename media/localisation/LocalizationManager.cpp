/*
 * Chooses the language at start, keeps the language list in step with the online one, and applies
 * a language to the scene and the catalogue. StartUp waits for the app data, merges the lists,
 * fetches the icons and then starts the passes; a change of scene starts them again. A switch by
 * the user goes through SetLanguage, which saves the choice once the catalogue has been
 * translated. Routines that wait on downloads compare their language with currentLanguage
 * afterwards, so that a newer choice wins. The public flags tell other code how far this has come.
 */
#include "media/localisation/LocalizationManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/data/JsonRecord.h"
#include "engine/io/Files.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "media/localisation/LocalizedObject.h"
#include "platform/catalogue/CatalogueSourceTexts.h"
#include "platform/catalogue/DataManager.h"
#include "platform/content_store/ContentStore.h"
#include "platform/downloads/DownloadManager.h"
#include "platform/downloads/LibraryHooks.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <type_traits>

namespace fs = std::filesystem;
using namespace languagefiles;

// Falls back in steps: the recorded singleton, then one found in the world that has not been
// recorded, and last a new object in the persistent scene. Searching before creating avoids a
// second manager.
LocalizationManager& LocalizationManager::Instance(engine::World& world) {
    if (auto* recorded = engine::singletonInstance<LocalizationManager>(world)) return *recorded;
    if (auto* found = world.findFirst<LocalizationManager>(true)) return *found;
    auto& object = world.persistentScene().createObject(kObjectName);
    return object.addComponent<LocalizationManager>();
}

// Scene "Ward" gives "Ward_Base.txt"; without an active scene the name is just "_Base.txt".
std::string LocalizationManager::BaseSceneFileName(engine::World& world) {
    const engine::Scene* active = world.activeScene();
    return (active ? active->name() : std::string()) + "_Base.txt";
}

void LocalizationManager::awake() {
    claimed_ = engine::claimSingleton(*this);
}

void LocalizationManager::start() {
    // A manager that did not get the singleton claim stays idle, so the list is loaded and the
    // scene hook added by one manager alone.
    if (claimed_) startRoutine(StartUp());
}

// Brings the manager from nothing to ready. managerIsReady is set near the end, after the language
// is chosen and the icon step is over.
engine::Routine LocalizationManager::StartUp() {
    while (!DataManager::Instance(world()).appDataReady)
        co_await engine::nextFrame();
    auto& log = world().log();
    log.info("Initializing Localization Manager");
    const std::string folder = ContentStore::FilePath(world()) + kFolder;
    if (!ensureFolder(ContentStore::FilePath(world()))) log.error("Could not make the folder " + folder);

    const std::string listPath = folder + kListFileName;
    bool localLoaded = false;
    if (engine::fileExists(listPath)) {
        log.info("Found local languages, loading...");
        auto text = engine::readFile(listPath);
        // A list that cannot be read counts as no local list: the online one is then taken as it
        // comes, with no version comparison.
        auto list = text ? readList(*text, listPath) : std::nullopt;
        if (list) {
            masterLanguageDictionary = std::move(*list);
            localLoaded = true;
        }
    }
    if (DownloadManager::HasInternet(world())) {
        log.info("updating languages online");
        const std::string relative = std::string(kFolder) + kListFileName;
        auto text = DownloadManager::DownloadFileText(world(), relative);
        auto fresh = text ? readList(*text, relative) : std::nullopt;
        // When the fetch or the parse fails, the local list stays in use and the file is not
        // rewritten.
        if (fresh) {
            if (localLoaded) {
                for (const Language& local : masterLanguageDictionary.languages) {
                    for (const Language& online : fresh->languages) {
                        if (online.languageName != local.languageName) continue;
                        // With local version 1 and online version 2 the language's dictionaries
                        // are deleted, and later passes download them again because they find no
                        // file. Equal versions keep the files. This has to happen before the
                        // online list replaces the local one, which holds the old version numbers.
                        if (local.version < online.version) {
                            log.info("Found old content for: " + local.languageName);
                            deleteOldDictionaries(local.languageName);
                        }
                        break;
                    }
                }
                // The online list brings its own currentLanguage; the choice stored on this device
                // takes precedence over it.
                if (!masterLanguageDictionary.currentLanguage.empty())
                    fresh->currentLanguage = masterLanguageDictionary.currentLanguage;
            }
            masterLanguageDictionary = std::move(*fresh);
            saveList();
        }
    }

    const auto& languages = masterLanguageDictionary.languages;
    // Points into masterLanguageDictionary, so it is valid just while that list is not replaced.
    // The language is copied into currentLanguage before the next wait for that reason.
    const Language* chosen = nullptr;
    for (const Language& l : languages)
        if (l.languageName == masterLanguageDictionary.currentLanguage) {
            chosen = &l;
            break;
        }
    if (!chosen && !languages.empty()) {
        // "default" (or a name no longer listed): the source language when offered, else the first.
        for (const Language& l : languages)
            if (l.languageName == kSourceLanguage) chosen = &l;
        if (!chosen) chosen = &languages.front();
        log.warning("The language list names no language \"" + masterLanguageDictionary.currentLanguage +
                    "\"; starting in " + chosen->languageName);
    }
    // Reached when the list is empty. The scene pass is marked as ended so that code waiting on
    // that flag can go on, while managerIsReady stays false.
    if (!chosen) {
        log.error("Localization Manager: no language list, so no language is in use");
        sceneLocalizationEnded = true;
        co_return;
    }
    currentLanguage = *chosen;
    log.info("current language set to: " + currentLanguage->languageName);

    co_await IconStep();

    // Added after the icon step, so a scene change before this point starts no passes of its own.
    // The call below covers whichever scene is active by then.
    if (!hookRegistered_) {
        world().activeSceneChanged.add(this, &LocalizationManager::onActiveSceneChanged);
        hookRegistered_ = true;
    }
    managerIsReady = true;
    // Reads currentLanguage again instead of using chosen, as the language may have been switched
    // while the icons were downloading.
    startPasses(*currentLanguage);
}

// Downloads the icons that are not on the device yet, one after another. A failed download is not
// checked here; CreateLocalizationButtons leaves out a language whose icon file is missing.
engine::Routine LocalizationManager::IconStep() {
    const std::string data = ContentStore::FilePath(world());
    std::error_code ec;
    fs::create_directories(data + kIconFolder, ec);
    // A copy: the list may be replaced while a download runs.
    const std::vector<Language> languages = masterLanguageDictionary.languages;
    for (const Language& language : languages) {
        if (language.iconName.empty()) continue;
        const std::string relative = std::string(kIconFolder) + language.iconName;
        if (engine::fileExists(data + relative)) continue;
        co_await DownloadManager::DownloadFile(world(), relative);
    }
    world().log().info("All language thumbs ready");
}

// Runs the passes again for a new scene in the language in use. Both scene flags are cleared at
// once, before the deferred start, so the old scene's result is not taken for the new one's.
void LocalizationManager::onActiveSceneChanged(engine::Scene* previous, engine::Scene* next) {
    if (!next || next == previous || !currentLanguage) return;
    sceneLocalizationComplete = false;
    sceneLocalizationEnded = false;
    // The change is announced before the new scene's objects awake; the passes start once they have.
    engine::Ref<LocalizationManager> self(this);
    world().deferToEndOfFrame([self] {
        if (LocalizationManager* m = self.get(); m && m->currentLanguage) m->startPasses(*m->currentLanguage);
    });
}

// The two routines run side by side, and neither is waited for here.
void LocalizationManager::startPasses(const Language& language) {
    startRoutine(SetSceneLocalizedObjects(language));
    startRoutine(SetLocalizedAppData(language));
}

// Compares by name alone, so a record with the same name but another version or icon counts as the
// same language.
bool LocalizationManager::isCurrent(const Language& language) const {
    return currentLanguage && currentLanguage->languageName == language.languageName;
}

// Parses a language list, local or online; from serves merely to name the source in the log.
// Nothing is returned when the text is not a valid record.
std::optional<LanguageDictionary> LocalizationManager::readList(const std::string& text,
                                                                const std::string& from) {
    LanguageDictionary list;
    std::string error;
    if (!engine::readRecord(list, text, &error)) {
        world().log().error("Language list " + from + " could not be read: " + error);
        return std::nullopt;
    }
    // Language and icon names become parts of file paths and download names, so an entry whose
    // names are not plain file names is dropped and the rest of the list stays usable. An empty
    // icon name is allowed and means no icon.
    std::erase_if(list.languages, [&](const Language& l) {
        bool safe =
            engine::safeFileName(l.languageName) && (l.iconName.empty() || engine::safeFileName(l.iconName));
        if (!safe)
            world().log().error("Language list " + from + ": the language \"" + l.languageName +
                                "\" with icon \"" + l.iconName +
                                "\" is dropped: its names are not plain file names");
        return !safe;
    });
    return list;
}

// Writes the list together with the chosen language. A failure is logged, and the choice stays in
// memory for this session.
bool LocalizationManager::saveList() {
    const std::string path = ContentStore::FilePath(world()) + kFolder + kListFileName;
    std::string error;
    if (engine::atomicWrite(path, engine::writeRecord(masterLanguageDictionary), &error)) return true;
    world().log().error("Could not save " + path + ": " + error);
    return false;
}

void LocalizationManager::deleteOldDictionaries(const std::string& languageName) {
    // Only this language's dictionaries: "Portuguese" files do not end in "_Spanish.txt".
    const std::string ending = "_" + languageName + ".txt";
    const fs::path folder = ContentStore::FilePath(world()) + kFolder;
    std::error_code ec;
    // Matching paths are collected first and deleted afterwards, because a directory iterator
    // gives no guarantee about what it sees of files removed while it runs.
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().filename().string().ends_with(ending))
            doomed.push_back(it->path());
    for (const fs::path& path : doomed) {
        world().log().info("deleting file: " + path.string());
        if (!engine::removeFile(path)) world().log().error("Could not delete " + path.string());
    }
}

// Switches the language while running. The source language takes a shorter way, as it needs no
// dictionary: the kept texts go back and the catalogue is read again. Other languages start the
// scene and catalogue passes and are saved only if the catalogue pass succeeds.
engine::Routine LocalizationManager::SetLanguage(Language language) {
    auto& log = world().log();
    log.info("Set Language" + language.languageName);
    // Held as a component reference and cast again after the waits, when the library may have
    // gone; the menu is then not restarted.
    engine::Ref<engine::Component> library(
        dynamic_cast<engine::Component*>(world().findFirst<WorldSpaceLibrary>()));
    // Cleared before the passes start, so that finding it true afterwards means a catalogue pass
    // has finished since this call.
    LocalizedAppDataIsReady = false;
    currentLanguage = language;
    // Listeners run after currentLanguage has been set and before any text of the scene or
    // catalogue has been changed from here.
    LanguageChanged.invoke(language);

    if (language.languageName == kSourceLanguage) {
        // The catalogue pass kept the source texts: they go back before the catalogue is read again,
        // and the choice is kept for the next start.
        CatalogueSourceTexts::of(world()).restore();
        masterLanguageDictionary.currentLanguage = language.languageName;
        saveList();
        DataManager& store = DataManager::Instance(world());
        store.startRoutine(store.InitializeMasterData());
        co_await engine::wait(1.0f);
        // The catalogue is in the source language again: what a catalogue pass would have reported.
        if (isCurrent(language)) LocalizedAppDataIsReady = true;
        if (auto* l = dynamic_cast<WorldSpaceLibrary*>(library.get())) l->StartRootMenu();
        co_return;
    }

    startRoutine(SetSceneLocalizedObjects(language));
    engine::RoutineHandle catalogue = startRoutine(SetLocalizedAppData(language));
    // Waits for the catalogue pass alone; the scene pass may still be running when the choice is
    // saved.
    co_await catalogue;
    // Both tests are needed: the flag is shared by all catalogue passes, so one for another
    // language may have set it.
    if (!LocalizedAppDataIsReady || !isCurrent(language)) {
        log.error("Set Language " + language.languageName +
                  ": the catalogue was not translated, the choice is not saved");
        co_return;
    }
    // Saved last, so a language whose dictionary could not be had is not the one taken up at the
    // next start.
    masterLanguageDictionary.currentLanguage = language.languageName;
    saveList();
    if (auto* l = dynamic_cast<WorldSpaceLibrary*>(library.get())) l->StartRootMenu();
}

// Translates the titles of categories and modules and the modules' descriptions in the catalogue's
// records. Each early exit for a missing dictionary or a changed language leaves
// LocalizedAppDataIsReady as it was, which SetLanguage reads as failure.
engine::Routine LocalizationManager::SetLocalizedAppData(Language language) {
    while (!DataManager::Instance(world()).appDataReady)
        co_await engine::endOfFrame();
    if (language.languageName == kSourceLanguage) {
        // The catalogue's own texts are the source language: nothing to look up.
        CatalogueSourceTexts::of(world()).restore();
        LocalizedAppDataIsReady = true;
        co_return;
    }
    const std::string name = language.GetLocalizedAppDataFileName();
    if (!engine::safeFileName(name)) {
        world().log().error("Catalogue dictionary name rejected: " + name);
        co_return;
    }
    // A file already on the device is used without asking online; StartUp removes outdated ones by
    // version.
    if (!engine::fileExists(ContentStore::FilePath(world()) + kFolder + name)) {
        ensureFolder(ContentStore::FilePath(world()));
        const std::string relative = std::string(kFolder) + name;
        co_await DownloadManager::DownloadFile(world(), relative);
    }
    if (!isCurrent(language)) co_return; // another language was chosen meanwhile
    auto dictionary = DictionaryFromFile(name);
    if (!dictionary) {
        world().log().error("The catalogue pass for " + language.languageName + " ended: no dictionary " +
                            name);
        co_return;
    }
    DataManager& store = DataManager::Instance(world());
    auto& kept = CatalogueSourceTexts::of(world());
    // Translates one text. A missing key or an empty value leaves it as it is, and a source text
    // is recorded just when it is about to be replaced.
    auto apply = [&](const auto& record, std::string& text, const std::string& key, bool description) {
        auto value = SetLocalizedValue(*dictionary, key);
        if (!value || value->empty()) return;
        // Modules have a title and a description that are kept separately; for categories the
        // title is the one text to keep, so the description branch is compiled for modules alone.
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, ModulePtr>) {
            if (description)
                kept.keepDescription(record);
            else
                kept.keepTitle(record);
        } else {
            kept.keepTitle(record);
        }
        // text refers to the record's own member, so the source text must have been kept before
        // this line overwrites it.
        text = *value;
    };
    if (store.localData)
        for (const auto& primary : store.localData->primaryCategories) {
            if (!primary) continue;
            apply(primary, primary->title, primary->TitleKey(), false);
            for (const auto& sub : primary->subCategories) {
                if (!sub) continue;
                apply(sub, sub->title, sub->TitleKey(), false);
                for (const auto& module : sub->modules) {
                    if (!module) continue;
                    apply(module, module->title, module->TitleKey(), false);
                    apply(module, module->description, module->DescriptionKey(), true);
                }
            }
        }
    // Says that the pass ran to its end, not that each text was found: missing keys do not hold it
    // back.
    LocalizedAppDataIsReady = true;
}

// Looks up one key without changing anything, despite the name. An empty key counts as missing and
// is not searched for; the warning depends on warnLocalizationErrors.
std::optional<std::string> LocalizationManager::SetLocalizedValue(const Dictionary& dictionary,
                                                                  const std::string& key) {
    auto it = key.empty() ? dictionary.end() : dictionary.find(key);
    if (it != dictionary.end()) return it->second;
    if (warnLocalizationErrors)
        world().log().warning("Warning, could not find key " + key + "\r\n" +
                              (key.empty() ? "the key is empty" : "the dictionary has no entry for it"));
    return std::nullopt;
}

std::optional<Dictionary> LocalizationManager::DictionaryFromFile(const std::string& fileName) {
    return loadDictionary(world(), fileName, warnLocalizationErrors);
}

// Fetches a single text from a named dictionary within the call, downloading the file first if it
// is missing. The file is read and parsed again on each call, so many lookups are cheaper through
// DictionaryFromFile.
std::optional<std::string> LocalizationManager::GetLocalizedString(const std::string& key,
                                                                   const std::string& dictFileName) {
    auto& log = world().log();
    auto fail = [&]() -> std::optional<std::string> {
        if (warnLocalizationErrors)
            log.warning("Error returning string for: " + key + " in: " + dictFileName);
        return std::nullopt;
    };
    if (!engine::safeFileName(dictFileName)) {
        log.error("Dictionary name rejected: " + dictFileName);
        return fail();
    }
    const std::string path = ContentStore::FilePath(world()) + kFolder + dictFileName;
    if (!engine::fileExists(path)) {
        log.info("Missing dictionary, downloading file now: " + dictFileName);
        ensureFolder(ContentStore::FilePath(world()));
        auto text = DownloadManager::DownloadFileText(world(), std::string(kFolder) + dictFileName);
        // A failed fetch leaves no file, so the next call asks again.
        if (!text) return fail();
        std::string error;
        // If the save fails, the load below finds no dictionary file and the call ends in fail(),
        // although the text itself had arrived.
        if (!engine::atomicWrite(path, *text, &error)) log.error("Could not save " + path + ": " + error);
    }
    auto dictionary = DictionaryFromFile(dictFileName);
    if (!dictionary) return fail();
    auto it = dictionary->find(key);
    if (it == dictionary->end()) return fail();
    return it->second;
}

// Makes one button for each language whose icon is on the device and can be read. Languages
// without one are passed over, so the icon step should have run before.
void LocalizationManager::CreateLocalizationButtons(engine::Ref<engine::SceneObject> buttonsParent,
                                                    engine::Ref<engine::SceneObject> buttonTemplate) {
    if (!buttonsParent || !buttonTemplate) {
        world().log().error("CreateLocalizationButtons: the parent or the button template is not set");
        return;
    }
    const std::string icons = ContentStore::FilePath(world()) + kIconFolder;
    for (const Language& language : masterLanguageDictionary.languages) {
        if (language.iconName.empty()) continue;
        const std::string path = icons + language.iconName;
        if (!engine::fileExists(path)) continue;
        auto texture = engine::Texture2D::loadFile(path);
        if (!texture) {
            world().log().error("Language icon " + path + " could not be read");
            continue;
        }
        auto sprite = engine::Sprite::create(texture, nullptr, glm::vec2(0.0f, 0.0f));
        engine::SceneObject* copy = engine::instantiate(world(), *buttonTemplate, buttonsParent.get());
        if (!copy) continue;
        if (auto* image = copy->getComponent<engine::Image>()) image->sprite = sprite;
        if (auto* button = copy->getComponent<engine::Button>()) {
            engine::Ref<LocalizationManager> self(this);
            // The listener holds a reference and its own copy of the language. It therefore does
            // nothing once the manager is gone, and still works after the language list has been
            // replaced.
            button->onClick.listeners.add([self, language] {
                if (LocalizationManager* m = self.get()) m->startRoutine(m->SetLanguage(language));
            });
        }
    }
}

// Finds the string field that a key property belongs to: the marker is cut out of the property's
// name, the first letter is made lower case, and the first string field whose name contains the
// result is taken. "Title" is searched as "title", which fits a field "title" but also
// "titleText", so the order of the fields decides. The result is empty when none fits.
engine::TypeRegistry::FieldRef LocalizationManager::FindMatchingField(const engine::TypeInfo& type,
                                                                      void* component,
                                                                      const std::string& propertyName) {
    std::string wanted = propertyName;
    const std::string marker = kKeyPropertyMarker;
    // Searches from the beginning after each cut, so a marker formed by joining the two remaining
    // halves is removed too.
    for (auto at = wanted.find(marker); at != std::string::npos; at = wanted.find(marker))
        wanted.erase(at, marker.size());
    // The cast to unsigned char is required by tolower, which is undefined for negative character
    // values.
    if (!wanted.empty()) wanted[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(wanted[0])));
    engine::TypeRegistry::FieldRef found;
    engine::TypeRegistry::instance().forEachField(
        type, component, [&](const engine::FieldInfo& f, void* owner) {
            // The visit goes on after a match, so testing found keeps the first one from being
            // replaced by a later field.
            if (!found && f.isString && f.stringPtr && f.name.find(wanted) != std::string::npos) {
                found.field = &f;
                found.object = owner;
            }
        });
    return found;
}

// Exposes the warning switch and the progress flags by name; the language list and the current
// language are not registered as fields.
void LocalizationManager::describe(engine::TypeBuilder<LocalizationManager>& t) {
    t.base<engine::Component>();
    t.field("warnLocalizationErrors", &LocalizationManager::warnLocalizationErrors)
        .field("managerIsReady", &LocalizationManager::managerIsReady)
        .field("LocalizedAppDataIsReady", &LocalizationManager::LocalizedAppDataIsReady)
        .field("sceneLocalizationComplete", &LocalizationManager::sceneLocalizationComplete)
        .field("sceneLocalizationEnded", &LocalizationManager::sceneLocalizationEnded);
}
