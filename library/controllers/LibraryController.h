#pragma once
// The world-space (headset) library: once the catalogue is loaded it builds three levels of buttons
// from it (primary categories fanned out on the radial menu, their sub-categories, and a
// sub-category's modules), moves between the levels with animated panels and back buttons, pages
// lists of more than six entries, fetches and caches the categories' icons and the modules'
// thumbnails, and fades the scene in at start. It also answers the downloads' notices.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/downloads/LibraryHooks.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class SceneObject;
class Sprite;
class Text;
class World;
struct Prefab;
template <class T> class TypeBuilder;
} // namespace engine

class DownloadManager;
class Fader;
class LocalizationManager;
class MultiplatformSetup;
class RadialLayoutGroup;

class LibraryController : public engine::Component, public WorldSpaceLibrary {
public:
    enum class MenuState { ModulePanel = 0, SubCategoryPanel = 1, PrimaryCategoryPanel = 2 };
    static constexpr int kPageSize = 6;
    // Asked for at the start on the standalone headset, whose downloads go to shared storage.
    static constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";

    // Set in the scene; the component finds none of them itself.
    engine::Ref<engine::SceneObject> m_MainModuleLayoutHolder;
    engine::Ref<engine::SceneObject> m_SubCategoryLayoutHolder;
    engine::Ref<engine::SceneObject> m_ModCategoryLayoutHolder;
    engine::Ref<engine::SceneObject> m_PrimaryCategoryPanel;
    // The next two carry an animator with the bool "DisplayMenu".
    engine::Ref<engine::SceneObject> m_SecondaryCategoryPanel;
    engine::Ref<engine::SceneObject> m_ModulePanel;
    // Image, button, box collider and an animator: triggers "DisplayBack" and "HideBack" on the first,
    // the bool "DisplayBack" on the second.
    engine::Ref<engine::SceneObject> m_SubCategoryBackButton;
    engine::Ref<engine::SceneObject> m_ModuleBackButton;
    engine::Ref<engine::SceneObject> categoriesUpButton;
    engine::Ref<engine::SceneObject> categoriesDownButton;
    engine::Ref<engine::SceneObject> subCategoriesUpButton;
    engine::Ref<engine::SceneObject> subCategoriesDownButton;
    engine::Ref<engine::SceneObject> modulesUpButton;
    engine::Ref<engine::SceneObject> modulesDownButton;
    // Where a list holder is placed (world position) when its list has more than six entries.
    engine::Ref<engine::SceneObject> categoriesLayoutHolderPosition;
    engine::Ref<engine::SceneObject> subCategoriesLayoutHolderPosition;
    engine::Ref<engine::SceneObject> modulesLayoutHolderPosition;
    engine::Ref<engine::SceneObject> noClickBox; // blocks pointing while a panel transition runs
    // Its first child carries the circular fill image and the radial layout group.
    engine::Ref<engine::SceneObject> actionsButtonsParent;
    engine::Ref<engine::Image> currentPositionImage;
    std::shared_ptr<engine::Sprite> homeSprite;
    engine::Ref<engine::SceneObject> indexButtonsParent;
    engine::Ref<engine::Text> m_ModulesTitle;
    engine::Ref<engine::Image> m_ModuleImage;
    // A primary-category or sub-category button, and a module button: the button is the first one in
    // a copy, its label the first text under the button's parent, and a category's icon goes on the
    // image of the copy's child "Icon" (else the first image in the copy).
    std::shared_ptr<engine::Prefab> categoryButtonPrefab;
    std::shared_ptr<engine::Prefab> moduleButtonPrefab;
    std::shared_ptr<engine::Prefab> playButtonPrefab;
    std::shared_ptr<engine::Prefab> deleteButtonPrefab;
    engine::Ref<engine::SceneObject> m_PlayButtonHolder;
    engine::Ref<engine::SceneObject> m_DeleteButtonHolder;
    engine::Ref<engine::SceneObject> noConnectionWarning;
    engine::Ref<engine::SceneObject> tutorialPromptPanel;
    engine::Ref<Fader> riftFader;
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    float animationDelay = 0.25f;    // seconds between the stages of a panel transition
    float pageScrollAmount = 0.0f;   // how far a list holder moves per page
    float transitionDuration = 1.0f; // seconds of the radial menu's opening

    bool currentlyAnimating = false;
    int categoryPageNumber = 1;
    int subCatPageNumber = 1;
    int modulePageNumber = 1;
    glm::vec3 subCatsLayoutOldPos{0.0f};
    glm::vec3 modsLayoutOldPos{0.0f};
    engine::Ref<DownloadManager> downloadManager;
    engine::Ref<LocalizationManager> localizationManager;
    engine::Ref<RadialLayoutGroup> actionButtonsLayoutGroup;
    // Made hidden at start; the module actions show them.
    engine::Ref<engine::SceneObject> playButton;
    engine::Ref<engine::SceneObject> deleteButton;

    // Rows of the on-screen download queue list, first row first.
    std::vector<engine::Ref<engine::SceneObject>> downloadQueueRows;
    engine::Ref<engine::SceneObject> progressBar;
    bool isCancelling = false;

    void StartRootMenu() override;
    void StartVisitRootMenu() override;
    void SelectSubCategory(SubCategoryPtr sCat);
    // For now: the selection, the module's thumbnail on the detail image and the log line.
    void SelectModule(ModulePtr module);
    void SetActivePanel(MenuState menuState, bool fromBack);
    void OpenPrimaryCategoryPanel();
    void OpenSelectedSubCategoryPanel();
    void CategoriesMovePageDown(engine::Ref<engine::SceneObject> holder);
    void CategoriesMovePageUp(engine::Ref<engine::SceneObject> holder);
    void SubCategoriesMovePageDown(engine::Ref<engine::SceneObject> holder);
    void SubCategoriesMovePageUp(engine::Ref<engine::SceneObject> holder);
    void ModulesMovePageDown(engine::Ref<engine::SceneObject> holder);
    void ModulesMovePageUp(engine::Ref<engine::SceneObject> holder);
    void TestChangeLanguage();
    static std::vector<engine::SceneObject*> GetTopLevelChildren(const engine::SceneObject& holder);

    // The download list comes with the module actions; these keep their places in the start-up and
    // the frame.
    void RefillDownloadQueue();
    void UpdateDownloadQueue();

    // Calls callback with start..target over duration seconds, once a frame: the first call at once,
    // the last with target exactly. A duration of 0 or less delivers target at once.
    engine::Routine LerpValue(std::function<void(float)> callback, float start, float target, float duration);
    // Shows each cached "icons/" picture on its image, fetching the missing ones first.
    engine::Routine SetImages(std::vector<engine::Ref<engine::Image>> images, std::vector<std::string> names);
    engine::Routine SetImage(engine::Ref<engine::Image> image, std::string name);

    void OnModuleDownloadComplete() override;
    void OnModuleDownloadCancelled() override;
    void StopDownloads() override;
    // Plays the selected module when its files are present, else queues it by type.
    void DownloadOrPlayModule() override;

    static void describe(engine::TypeBuilder<LibraryController>& t);

protected:
    void start() override;
    void update() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine StartUp();
    engine::Routine SelectRootMenu();
    engine::Routine ExpandActionButtons();
    engine::Routine SelectPrimaryCategory(PrimaryCategoryPtr category);
    void StartPrimaryCategory(const PrimaryCategoryPtr& category);

    engine::Routine SubCategoryTransition();
    engine::Routine ModuleTransition();
    engine::Routine FromBackTransition();
    engine::Routine PrimaryTransition();
    void EndTransition();

    // A copy of the template under holder whose first button runs actions in order.
    engine::SceneObject* CreateNewActionButton(const std::shared_ptr<engine::Prefab>& prefab,
                                               engine::SceneObject& holder,
                                               std::vector<std::function<void()>> actions);
    engine::SceneObject* CreateNewActionButton(const std::shared_ptr<engine::Prefab>& prefab,
                                               engine::SceneObject& holder, std::function<void()> action);
    template <class Record>
    std::vector<engine::SceneObject*> MakeList(const std::shared_ptr<engine::Prefab>& prefab,
                                               engine::SceneObject& holder,
                                               const std::vector<std::shared_ptr<Record>>& records,
                                               void (LibraryController::*choose)(std::shared_ptr<Record>));
    static void hideAfterFirstPage(const std::vector<engine::SceneObject*>& entries);
    void PageDown(engine::SceneObject* holder, int& counter, const char* word);
    void PageUp(engine::SceneObject* holder, int& counter, const char* word);
    void ShowPage(engine::SceneObject& holder, int counter);
    int PrimaryCategoryCount() const;

    bool visitRootMenuStarted_ = false;
    engine::RoutineHandle rootMenu_;
    engine::RoutineHandle radialOpening_;
    engine::RoutineHandle primarySequence_;
};

// Removes (and destroys) the first row of a download queue list, when there is one.
void removeFirstQueueRow(engine::World& world, std::vector<engine::Ref<engine::SceneObject>>& rows);
