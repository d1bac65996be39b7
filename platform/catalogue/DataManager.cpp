/*
 * Holds the catalogue in use (localData) and the one built from the network (onlineData), and
 * settles which one counts. InitializeMasterData reads the saved file, merges by time stamps when
 * the content store answers, saves the result and tells the listeners. The other half plays the
 * selected module: its bundles are opened into loadedAssetBundles and the scene comes from the
 * first of them. onlineData must therefore be set before initialisation, and selectedModule before
 * loading. File names taken from the catalogue are checked before they are joined to the data
 * folder.
 */
#include "platform/catalogue/DataManager.h"

#include "engine/bundle/Bundle.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Singleton.h"
#include "platform/catalogue/CatalogueSourceTexts.h"
#include "platform/content_store/DataFolder.h"

#include <unordered_map>

// A store created here claims the singleton in awake, after which the first lookup answers later
// calls.
DataManager& DataManager::Instance(engine::World& world) {
    if (auto* recorded = engine::singletonInstance<DataManager>(world)) return *recorded;
    if (auto* found = world.findFirst<DataManager>(true)) return *found;
    auto& object = world.persistentScene().createObject(kObjectName);
    return object.addComponent<DataManager>();
}

void DataManager::awake() {
    world().log().info("Starting Data Manager");
    engine::claimSingleton(*this);
}

engine::Routine DataManager::InitializeMasterData() {
    // Nothing is read or merged until the content store's downloadsInitialized flag is set for
    // this world.
    co_await engine::until([this] { return ContentStore::of(world()).downloadsInitialized; });
    readLocalFile();
    // Blocks while it asks the content store for the template. When that fails, the file's
    // catalogue is used as read, with no merge and no save.
    if (ContentStore::HasInternet(world())) {
        // With no local catalogue the online one is adopted. Both pointers then name one object,
        // so the stamps are equal and the merge below runs without finding any older files to
        // delete.
        if (!localData) localData = onlineData;
        // A local catalogue stamped newer than the online one stays in use unchanged.
        if (onlineData && localData && onlineData->lastUpdate >= localData->lastUpdate) UpdateLocalContent();
        if (localData && !keepUnreadableFile_) SaveJsonToFile(appDataFile, *localData);
    }
    // Reached even when localData is null, for example offline with no saved file, so listeners
    // must check it before use.
    AppDataReady.invoke();
    appDataReady = true;
    if (localData) world().log().info(localData->clientID);
}

// A rejected name or a missing file leaves localData as it was; only a file that exists but cannot
// be read or parsed sets it to null.
void DataManager::readLocalFile() {
    if (!engine::safeFileName(appDataFile)) {
        world().log().error("App data file name rejected: " + appDataFile);
        return;
    }
    auto path = FilePath() + appDataFile;
    if (!engine::fileExists(path)) return;
    auto text = engine::readFile(path);
    std::string error, warnings;
    localData = text ? ReadMasterData(*text, &error, &warnings) : nullptr;
    if (localData) {
        if (!warnings.empty()) world().log().warning(path + ": " + warnings);
        return;
    }
    std::string message = path + " could not be read: " + (text ? error : std::string("read failed"));
    // The rebuilt catalogue is saved under this name; the unreadable one is kept beside it.
    std::string moveError;
    auto aside = MoveAside(path, &moveError);
    if (aside)
        message += "; moved it to " + aside->string();
    else
        message += "; could not move it aside (" + moveError + "), so it is not replaced";
    // Set when the move failed. InitializeMasterData then skips its save, which would otherwise
    // overwrite the only copy of the unreadable file.
    keepUnreadableFile_ = !aside;
    world().log().error(message);
}

void DataManager::setOnlineData(MasterDataPtr newOnlineData) {
    onlineData = std::move(newOnlineData);
}

// Carries the user's own state from the local catalogue into the online one, then makes that the
// catalogue in use. Old files must be deleted before the switch, because the local records are
// what names them.
void DataManager::UpdateLocalContent() {
    world().log().info("updatelocalcontent " +
                       std::to_string(onlineData ? onlineData->primaryCategories.size() : 0));
    if (!onlineData) return;
    if (localData) {
        // The first module of each id in catalogue order, as FindModuleByID finds it.
        std::unordered_map<std::string, ModulePtr> localById;
        for (auto& m : localData->AllModules())
            localById.emplace(m->moduleID, m);
        for (auto& online : onlineData->AllModules()) {
            auto found = localById.find(online->moduleID);
            // Null for a module the local catalogue does not have, which has no old files to
            // delete. For a local module stamped 10 with assets stamped 10, an online 12 and 10
            // keeps the files, while 12 and 11 deletes them.
            auto local = found == localById.end() ? nullptr : found->second;
            // Both stamps must have grown: a changed record with the same assets keeps its files.
            if (local && online->lastUpdate > local->lastUpdate &&
                online->moduleAssets.lastUpdate > local->moduleAssets.lastUpdate)
                DeleteOldContent(*local);
        }
        auto& od = onlineData->disclaimer;
        auto& ld = localData->disclaimer;
        // A newer disclaimer has to be accepted again. With an equal or older stamp, the local
        // acceptance and the local text are both kept.
        if (od.lastUpdate > ld.lastUpdate) {
            od.userAccepted = false;
        } else {
            od.userAccepted = ld.userAccepted;
            od.bodyText = ld.bodyText;
        }
        onlineData->languages.currentLanguage = localData->languages.currentLanguage;
    }
    // From here both pointers share one object, so a change through either shows in both.
    localData = onlineData;
}

// Deletes the files the record names: the bundle list for CGI and MultiVid, the single video name
// for the other types. It works on names alone and leaves the record unchanged.
void DataManager::DeleteOldContent(Module& module) {
    std::vector<std::string> names;
    auto type = module.ModuleType();
    if (type == ModType::CGI || type == ModType::MultiVid)
        names = module.moduleAssets.bundleNames;
    else
        names.push_back(module.moduleAssets.videoName);
    for (auto& name : names) {
        if (name.empty()) continue;
        // The names come from catalogue data, so one that is not a plain file name must not be
        // joined to the data folder. The remaining names are still handled.
        if (!engine::safeFileName(name)) {
            world().log().error("Module " + module.moduleID + ": file name rejected: " + name);
            continue;
        }
        if (RefuseOwnFile(world(), name, "Module " + module.moduleID + ": not deleted")) continue;
        auto path = FilePath() + name;
        // A file that is already gone is no error; only a failed removal is logged.
        if (engine::fileExists(path) && !engine::removeFile(path))
            world().log().error("Could not delete " + path);
    }
}

// The catalogue's text comes from CatalogueSourceTexts, unlike other records, which the template
// overload writes with writeRecord. Both end in saveText.
bool DataManager::SaveJsonToFile(const std::string& fileName, const MasterData& obj) {
    return saveText(fileName, CatalogueSourceTexts::of(world()).write(obj));
}

bool DataManager::saveText(const std::string& fileName, const std::string& text) {
    if (!engine::safeFileName(fileName)) {
        world().log().error("File name rejected: " + fileName);
        return false;
    }
    std::string error;
    if (engine::atomicWrite(FilePath() + fileName, text, &error)) return true;
    world().log().error("Could not save " + fileName + ": " + error);
    return false;
}

void DataManager::LoadSceneFromModule() {
    (void)LoadSelectedModule();
}

// Clears the previous module's bundles, then opens this one's or goes straight to a fixed scene,
// depending on the module type. Each false return has been logged first.
bool DataManager::LoadSelectedModule(std::string* why) {
    auto failed = [&](const std::string& reason) {
        world().log().error(reason);
        if (why) *why = reason;
        return false;
    };
    // Must come before opening: firstBundleScene takes the front of the list, which would
    // otherwise still be the previous module's bundle.
    if (!loadedAssetBundles.empty()) UnloadModuleDependencies();
    if (!selectedModule) {
        world().log().warning("LoadSceneFromModule: no module selected");
        if (why) *why = "no module selected";
        return false;
    }
    auto& scenes = engine::SceneManager::of(world());
    switch (selectedModule->ModuleType()) {
    case ModType::CGI:
    case ModType::MultiVid: {
        std::string error;
        if (!openModuleBundles(error)) {
            // openBundles stops at the first failure and leaves the earlier bundles in the list,
            // so a half-opened module is cleared here.
            UnloadModuleDependencies();
            return failed("Module " + selectedModule->moduleID + " was not loaded: " + error);
        }
        auto scene = firstBundleScene();
        if (scene.empty()) return failed("Module " + selectedModule->moduleID + " has no scene to load");
        engine::XRSettings::of(world()).eyeTextureResolutionScale = 1.0f;
        (void)scenes.loadSceneAsync(scene);
        break;
    }
    case ModType::Vid2D:
        scenes.loadScene("Vid2D");
        break;
    case ModType::Vid360:
        (void)scenes.loadSceneAsync("Vid360");
        break;
    case ModType::NotSet:
        break;
    }
    return true;
}

// Adds to loadedAssetBundles without unloading first. With no module selected it does nothing and
// logs nothing.
void DataManager::LoadModuleDependencies() {
    std::string error;
    if (!openModuleBundles(error) && !error.empty()) world().log().error(error);
}

// Checks all names before opening the first bundle, so one rejected name means that none is
// opened. With no module selected it returns true.
bool DataManager::openModuleBundles(std::string& error) {
    if (!selectedModule) return true;
    std::vector<std::string> paths;
    for (auto& name : selectedModule->moduleAssets.bundleNames) {
        if (!engine::safeFileName(name) || IsOwnFile(name)) {
            error = "bundle name rejected: " + name;
            return false;
        }
        paths.push_back(FilePath() + name);
    }
    return openBundles(paths, &error);
}

void DataManager::UnloadModuleDependencies() {
    auto& registry = engine::BundleRegistry::of(world());
    // The name is read from the bundle, so each is unloaded before the list lets go of it.
    for (auto& bundle : loadedAssetBundles)
        if (bundle) registry.unload(bundle->name(), true);
    loadedAssetBundles.clear();
}

// Only prepares the paths; TutorialLoadSceneFromModule opens them later. A bad name is logged and
// left out here, whereas openModuleBundles refuses the whole module.
void DataManager::TutorialLoadModuleDependencies() {
    bundlesToLoad.clear();
    if (!selectedModule) return;
    for (auto& name : selectedModule->moduleAssets.bundleNames) {
        if (engine::safeFileName(name) && !IsOwnFile(name))
            bundlesToLoad.push_back(FilePath() + name);
        else
            world().log().error("Module " + selectedModule->moduleID + ": bundle name rejected: " + name);
    }
}

void DataManager::TutorialLoadSceneFromModule() {
    if (!loadedAssetBundles.empty()) UnloadModuleDependencies();
    // An empty bundlesToLoad passes this step with nothing opened; the missing scene is then
    // reported below.
    if (!openBundles(bundlesToLoad)) return;
    auto scene = firstBundleScene();
    if (scene.empty()) {
        world().log().error("The tutorial's module has no scene to load");
        return;
    }
    engine::XRSettings::of(world()).eyeTextureResolutionScale = 1.0f;
    engine::SceneManager::of(world()).loadScene(scene);
}

// With paths a, b and c where b fails to open, a stays in loadedAssetBundles, b's file is removed
// and c is not tried. Unloading a is left to the caller.
bool DataManager::openBundles(const std::vector<std::string>& paths, std::string* why) {
    auto& registry = engine::BundleRegistry::of(world());
    for (auto& path : paths) {
        std::string error;
        auto bundle = registry.open(path, error);
        if (!bundle) {
            std::string reason = "Could not open bundle " + path + ": " + error;
            // A rejected download would be rejected on every play: it goes, so the library offers to
            // fetch it again.
            if (engine::fileExists(path) && engine::removeFile(path))
                reason += "; the file was removed so it can be fetched again";
            if (why)
                *why = reason;
            else
                world().log().error(reason);
            return false;
        }
        loadedAssetBundles.push_back(std::move(bundle));
    }
    return true;
}

// Makes the order of bundleNames matter: the bundle that holds the scene must be listed first.
// Empty covers no bundles, a null first entry and a first bundle without scenes.
std::string DataManager::firstBundleScene() const {
    if (loadedAssetBundles.empty() || !loadedAssetBundles.front() ||
        loadedAssetBundles.front()->scenePaths().empty())
        return {};
    return engine::Bundle::sceneName(loadedAssetBundles.front()->scenePaths().front());
}

void DataManager::describe(engine::TypeBuilder<DataManager>& t) {
    t.field("brandingBundleName", &DataManager::brandingBundleName)
        .field("appDataFile", &DataManager::appDataFile)
        .field("appDataReady", &DataManager::appDataReady)
        .field("launchCodeVideoName", &DataManager::launchCodeVideoName)
        .field("launchCodeModuleName", &DataManager::launchCodeModuleName)
        .field("isVid360", &DataManager::isVid360)
        .field("cameFromLaunchCode", &DataManager::cameFromLaunchCode)
        .field("bundlesToLoad", &DataManager::bundlesToLoad)
        .field("tutorialPromptPanel", &DataManager::tutorialPromptPanel)
        .field("hasPlayedTutorial", &DataManager::hasPlayedTutorial)
        .op("LoadSceneFromModule", &DataManager::LoadSceneFromModule)
        .op("LoadModuleDependencies", &DataManager::LoadModuleDependencies)
        .op("UnloadModuleDependencies", &DataManager::UnloadModuleDependencies)
        .op("TutorialLoadModuleDependencies", &DataManager::TutorialLoadModuleDependencies)
        .op("TutorialLoadSceneFromModule", &DataManager::TutorialLoadSceneFromModule)
        .op("UpdateLocalContent", &DataManager::UpdateLocalContent);
}
