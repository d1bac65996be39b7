#pragma once
// The app data store: the catalogue in use and the one last built from the network, their merge by
// version stamps, the app-data file, the library's selection across scenes, the values the
// launch-code flow hands over, the content store's base addresses, and the loader of the selected
// module's scene. One per world; it survives scene loads.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/JsonRecord.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/content_store/ContentStore.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Bundle;
class SceneObject;
class World;
} // namespace engine

class DataManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "DataManager";
    // Settings keys of the base addresses (an empty ContentUrl means the embedded store).
    static constexpr const char* kContentUrlKey = ContentStore::kContentUrlKey;
    static constexpr const char* kClientUrlKey = ContentStore::kClientUrlKey;

    std::string brandingBundleName = "brandingPackage";
    std::string appDataFile = "AppData.json";
    engine::CallbackList<> AppDataReady;
    bool appDataReady = false;
    MasterDataPtr onlineData;
    MasterDataPtr localData;
    PrimaryCategoryPtr selectedPrimaryCategory;
    SubCategoryPtr selectedSubCategory;
    ModulePtr selectedModule;
    std::string launchCodeVideoName;
    std::string launchCodeModuleName;
    bool isVid360 = false;
    bool cameFromLaunchCode = true;
    std::vector<std::shared_ptr<engine::Bundle>> loadedAssetBundles;
    std::vector<std::string> bundlesToLoad;
    engine::Ref<engine::SceneObject> tutorialPromptPanel;
    bool hasPlayedTutorial = true;

    // The world's store: the recorded one, else the first in the loaded scenes, else a new object
    // "DataManager" that survives scene loads. Never null.
    static DataManager& Instance(engine::World& world);

    // The content store's data folder and base addresses (ContentStore).
    std::string FilePath() const { return ContentStore::FilePath(world()); }
    std::string ContentUrl() const { return ContentStore::ContentUrl(world()); }
    std::string clientURL() const { return ContentStore::clientURL(world()); }
    static std::string EmbeddedStoreUrl() { return ContentStore::EmbeddedStoreUrl(); }

    // Loads, merges and saves the catalogue; ends with appDataReady set and AppDataReady raised.
    engine::Routine InitializeMasterData();
    void setOnlineData(MasterDataPtr newOnlineData);
    void UpdateLocalContent();
    void DeleteOldContent(Module& module);
    // Writes obj as pretty-printed JSON to FilePath + fileName (a plain file name), atomically.
    bool SaveJsonToFile(const std::string& fileName, const MasterData& obj);
    template <class T> bool SaveJsonToFile(const std::string& fileName, const T& obj) {
        return saveText(fileName, engine::writeRecord(obj));
    }
    void LoadSceneFromModule();
    // LoadSceneFromModule that tells whether the module's scene is on its way: false (logged, with the
    // reason in *why) when no module is selected or its bundles are rejected. A bundle file that does
    // not open is removed, so it counts as missing and is fetched again.
    bool LoadSelectedModule(std::string* why = nullptr);
    void LoadModuleDependencies();
    void UnloadModuleDependencies();
    void TutorialLoadModuleDependencies();
    void TutorialLoadSceneFromModule();

    static void describe(engine::TypeBuilder<DataManager>& t);

protected:
    void awake() override;

private:
    bool saveText(const std::string& fileName, const std::string& text);
    // Reads the app-data file into localData (null when missing or unreadable; an unreadable file is
    // moved aside to "<name>.corrupt-<n>").
    void readLocalFile();
    // Opens each path into loadedAssetBundles; false at the first that fails, with the reason in *why
    // (logged when why is null).
    bool openBundles(const std::vector<std::string>& paths, std::string* why = nullptr);
    bool openModuleBundles(std::string& error);
    // The app-data file could not be read nor moved aside: it is not overwritten.
    bool keepUnreadableFile_ = false;
    // The first scene of the first loaded bundle, or empty.
    std::string firstBundleScene() const;
};
