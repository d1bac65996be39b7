/*
 * Drives a menu of primary categories, sub-categories and modules built from the catalogue that
 * DataManager holds. Start-up waits for that catalogue, after which the root menu is opened from
 * here or by the disclaimer panel, whichever comes first. Choosing an entry destroys the buttons
 * of the level below and makes new ones. The chosen primary category and module are stored in
 * DataManager, and DownloadOrPlayModule later reads the module from there. Builds that wait across
 * frames are kept as routine handles, so a newer build can stop an older one.
 */
#include "library/controllers/LibraryController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/input/DeviceServices.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "library/controllers/MenuHelpers.h"
#include "library/disclaimers/DisclaimerToggleScript.h"
#include "library/layout/RadialLayoutGroup.h"
#include "media/localisation/LocalizationManager.h"
#include "platform/PlatformId.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

using menu::setShown;

// Drops the front entry even when its row object is already gone, so the list keeps moving; an
// empty list is left alone.
void removeFirstQueueRow(engine::World& world, std::vector<engine::Ref<engine::SceneObject>>& rows) {
    if (rows.empty()) return;
    if (auto* row = rows.front().get()) world.destroy(*row);
    rows.erase(rows.begin());
}

void LibraryController::start() {
    startRoutine(StartUp());
}

void LibraryController::validate(engine::Validation& v) {
    // Reports each missing field separately, so one validation pass lists them all.
    auto need = [&v](bool set, const char* field) {
        if (!set) v.fail(field, "is required");
    };
    need(bool(m_MainModuleLayoutHolder), "m_MainModuleLayoutHolder");
    need(bool(m_SubCategoryLayoutHolder), "m_SubCategoryLayoutHolder");
    need(bool(m_ModCategoryLayoutHolder), "m_ModCategoryLayoutHolder");
    need(bool(m_PrimaryCategoryPanel), "m_PrimaryCategoryPanel");
    need(bool(m_SecondaryCategoryPanel), "m_SecondaryCategoryPanel");
    need(bool(m_ModulePanel), "m_ModulePanel");
    need(bool(m_SubCategoryBackButton), "m_SubCategoryBackButton");
    need(bool(m_ModuleBackButton), "m_ModuleBackButton");
    // At least one child is needed because ExpandActionButtons animates the fill of the image on
    // child 0.
    need(bool(actionsButtonsParent) && actionsButtonsParent->childCount() > 0, "actionsButtonsParent");
    need(categoryButtonPrefab != nullptr, "categoryButtonPrefab");
    need(moduleButtonPrefab != nullptr, "moduleButtonPrefab");
}

// Runs in three stages: platform settings and managers, then a wait for the catalogue, then the
// buttons, the root menu and the fade. The managers must be set up before the wait, since it ends
// only when DataManager reports its data ready.
engine::Routine LibraryController::StartUp() {
    auto& w = world();
    const std::string& platform = platformId(w);
    if (platform == "Quest") {
        auto& permissions = engine::Permissions::of(w);
        // The request is not awaited; start-up continues whatever the user answers.
        if (!permissions.hasUserAuthorizedPermission(kStoragePermission))
            permissions.requestUserPermission(kStoragePermission);
    }
    if (platform == "Go") engine::XRSettings::of(w).eyeTextureResolutionScale = 1.8f;
    engine::Screen::of(w).sleepTimeout = engine::Screen::kNeverSleep;

    localizationManager = w.findFirst<LocalizationManager>(true);
    auto& store = DataManager::Instance(w);
    store.tutorialPromptPanel = tutorialPromptPanel;
    downloadManager = &DownloadManager::Instance(w);
    downloadManager->DownloadManagerSetup();
    setShown(noConnectionWarning, false);
    if (auto* parent = actionsButtonsParent.get())
        actionButtonsLayoutGroup = parent->getComponentInChildren<RadialLayoutGroup>(true);

    co_await engine::until([&w] { return DataManager::Instance(w).appDataReady; });

    // Both copies below share this text, and it is logged once after them. Either button may be
    // left out by leaving its prefab or holder unset.
    std::string error;
    if (playButtonPrefab && m_PlayButtonHolder) {
        playButton = engine::instantiate(w, *playButtonPrefab, m_PlayButtonHolder.get(), &error);
        setShown(playButton, false);
    }
    if (deleteButtonPrefab && m_DeleteButtonHolder) {
        deleteButton = engine::instantiate(w, *deleteButtonPrefab, m_DeleteButtonHolder.get(), &error);
        setShown(deleteButton, false);
    }
    if (!error.empty()) w.log().error("Library: " + error);

    // The authored positions must be read before the first list is built, because placeList may
    // move the holders and is handed these positions for lists that fit on one page.
    if (auto* holder = m_SubCategoryLayoutHolder.get())
        subCatsLayoutOldPos = holder->transform().localPosition();
    if (auto* holder = m_ModCategoryLayoutHolder.get())
        modsLayoutOldPos = holder->transform().localPosition();

    // Otherwise the disclaimer panel opens the root menu.
    if (DisclaimerToggleScript::disclaimerChecked(w)) {
        // Does nothing if the disclaimer panel has already started the menu during the wait above.
        StartVisitRootMenu();
        RefillDownloadQueue();
    }

    // The root menu builds in its own routine, so this delay does not hold it up.
    co_await engine::wait(2.0f);
    if (auto* fader = riftFader.get()) fader->StartFadeIn();
}

void LibraryController::update() {
    auto& w = world();
    // The End key's turn and scene jump are debugging aids.
    const bool end =
        engine::Settings::of(w).getBool("debugKeys") && engine::input(w).getKeyDown(engine::KeyCode::End);
    if (end) {
        if (auto* player = w.findObject("CardboardPlayer")) {
            w.log().info(player->name());
            auto& t = player->transform();
            // Multiplying on the right turns the player a quarter turn about its own up axis, not
            // the world's.
            t.setRotation(t.rotation() * glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        }
    }
    UpdateDownloadQueue();
    // Comes last, after this frame's turn and queue update.
    if (end) engine::SceneManager::of(w).loadScene("Warehouse");
}

// Copies the prefab under the holder and hooks the actions to its button. Returns null when there
// is no prefab or the copy fails, so callers must test the result. A copy without a button is
// still returned, but a click on it runs nothing.
engine::SceneObject* LibraryController::CreateNewActionButton(const std::shared_ptr<engine::Prefab>& prefab,
                                                              engine::SceneObject& holder,
                                                              std::vector<std::function<void()>> actions) {
    if (!prefab) return nullptr;
    std::string error;
    engine::SceneObject* copy = engine::instantiate(world(), *prefab, &holder, &error);
    if (!copy) {
        world().log().error("Library: the button template could not be copied: " + error);
        return nullptr;
    }
    copy->setName(prefab->name);
    // Activated explicitly, so a template saved as inactive still gives a visible button.
    copy->setActive(true);
    if (auto* button = copy->getComponentInChildren<engine::Button>(true)) {
        // The handler owns the actions and runs them in list order on each click.
        button->onClick.add(*this, [actions = std::move(actions)] {
            for (auto& action : actions)
                action();
        });
    }
    return copy;
}

engine::SceneObject* LibraryController::CreateNewActionButton(const std::shared_ptr<engine::Prefab>& prefab,
                                                              engine::SceneObject& holder,
                                                              std::function<void()> action) {
    return CreateNewActionButton(prefab, holder, std::vector<std::function<void()>>{std::move(action)});
}

// Makes one labelled button per record, whose click passes that record to the given member
// function. Each handler holds a shared pointer, so its record outlives a replaced catalogue. A
// failed copy is skipped, so the result can be shorter than the record list and its indices need
// not match.
template <class Record>
std::vector<engine::SceneObject*>
LibraryController::MakeList(const std::shared_ptr<engine::Prefab>& prefab, engine::SceneObject& holder,
                            const std::vector<std::shared_ptr<Record>>& records,
                            void (LibraryController::*choose)(std::shared_ptr<Record>)) {
    // The new buttons alone: ones destroyed this frame are still children until its end.
    std::vector<engine::SceneObject*> made;
    for (const auto& record : records) {
        auto* copy =
            CreateNewActionButton(prefab, holder, [this, choose, record] { (this->*choose)(record); });
        if (!copy) continue;
        menu::setLabel(*copy, record->title);
        made.push_back(copy);
    }
    return made;
}

// Leaves the first kPageSize entries as they are and hides the rest: with a page of 6, eight
// entries keep 0 to 5 and hide 6 and 7. A shorter list is untouched.
void LibraryController::hideAfterFirstPage(const std::vector<engine::SceneObject*>& entries) {
    for (std::size_t i = kPageSize; i < entries.size(); ++i)
        entries[i]->setActive(false);
}

// Gives 0 while no catalogue is loaded, so callers need no check of their own.
int LibraryController::PrimaryCategoryCount() const {
    auto& data = DataManager::Instance(world()).localData;
    return data ? static_cast<int>(data->primaryCategories.size()) : 0;
}

// Rebuilds the menu whenever it is called, while StartVisitRootMenu does so only if no build was
// started before. Setting the flag here means a later visit cannot replace a menu opened by a
// direct call.
void LibraryController::StartRootMenu() {
    visitRootMenuStarted_ = true;
    // A restart (a language change) replaces the menu being built.
    rootMenu_.stop();
    // The opening animation and a pending category list belong to the old menu; left running, they
    // would go on changing the objects the new build is replacing.
    radialOpening_.stop();
    primarySequence_.stop();
    rootMenu_ = startRoutine(SelectRootMenu());
}

// Lets start-up and the disclaimer panel both ask for the menu without building it twice.
void LibraryController::StartVisitRootMenu() {
    if (visitRootMenuStarted_) return;
    StartRootMenu();
}

// Takes one of three paths. Several primary categories get a ring of buttons; a single one with
// exactly one sub-category goes straight to its modules; any other single category opens its
// sub-category level.
engine::Routine LibraryController::SelectRootMenu() {
    auto& w = world();
    // The disclaimer panel may ask before the catalogue is there.
    co_await engine::until([&w] { return DataManager::Instance(w).appDataReady; });
    auto& log = w.log();
    log.info("Selecting Root Menu");
    auto data = DataManager::Instance(w).localData;
    if (!data || data->primaryCategories.empty()) {
        log.warning("The catalogue has no primary category: the library's root menu stays empty");
        co_return;
    }
    // A copy of the list, so the loop after the one-frame wait works on the same entries even if
    // the catalogue is replaced meanwhile.
    const auto categories = data->primaryCategories;
    const std::size_t n = categories.size();
    if (n > 1) {
        log.info("Prime Cat > 1");
        // The page arrows, the paged position and the mask are needed only when the entries exceed
        // one page.
        if (n > kPageSize) {
            log.info("Prime Cats > 6");
            setShown(categoriesUpButton, true);
            setShown(categoriesDownButton, true);
            menu::placeAt(m_MainModuleLayoutHolder, categoriesLayoutHolderPosition);
            menu::setParentMask(m_MainModuleLayoutHolder, true);
        }
        if (auto* image = currentPositionImage.get()) {
            image->sprite = homeSprite;
            image->sceneObject().setActive(true);
        }
        if (auto* radial = actionButtonsLayoutGroup.get()) {
            menu::destroyChildren(radial->sceneObject());
            // The ring starts closed; ExpandActionButtons opens it to the full circle.
            radial->Arc = 0.0f;
        }
        if (auto* index = indexButtonsParent.get()) menu::destroyChildren(*index);
        if (auto* holder = m_MainModuleLayoutHolder.get()) menu::destroyChildren(*holder);
        categoryPageNumber = 1;
        // Destroyed buttons stay children until the frame ends, so waiting lets the new ones join
        // an emptied holder.
        co_await engine::nextFrame();

        // The two lists grow together, so image i belongs to name i; a failed copy adds to
        // neither.
        std::vector<engine::Ref<engine::Image>> images;
        std::vector<std::string> names;
        for (const auto& category : categories) {
            log.info("Primary Cats " + category->title);
            auto* holder = m_MainModuleLayoutHolder.get();
            if (!holder) break;
            auto* copy = CreateNewActionButton(categoryButtonPrefab, *holder,
                                               [this, category] { StartPrimaryCategory(category); });
            if (!copy) continue;
            menu::setLabel(*copy, category->title);
            images.emplace_back(menu::iconSlot(*copy));
            names.push_back(category->iconName());
        }
        startRoutine(SetImages(images, names));
        // Kept in a handle so that StartRootMenu can stop the opening halfway.
        radialOpening_ = startRoutine(ExpandActionButtons());
        co_return;
    }
    const PrimaryCategoryPtr only = categories.front();
    // True for exactly one sub-category: none fails the second test and two fail the first.
    if (only->subCategories.size() < 2 && !only->subCategories.empty()) {
        SelectSubCategory(only->subCategories.front());
        // The category level was skipped, so its panel and the button leading back are hidden.
        setShown(m_ModuleBackButton, false);
        setShown(m_PrimaryCategoryPanel, false);
        co_return;
    }
    log.info("Only one catagory, begining subcatagory");
    // Awaited inside this routine, not started through primarySequence_, so the root build ends
    // only when the list is made.
    co_await SelectPrimaryCategory(only);
}

// Opens the button ring over transitionDuration, with the labels switched off until it is fully
// open. It waits a frame first, then collects the labels and the first child's image.
engine::Routine LibraryController::ExpandActionButtons() {
    co_await engine::nextFrame();
    std::vector<engine::Ref<engine::Text>> labels;
    if (auto* parent = actionsButtonsParent.get())
        for (auto* label : parent->getComponentsInChildren<engine::Text>(true)) {
            label->setEnabled(false);
            labels.emplace_back(label);
        }
    engine::Ref<engine::Image> fill;
    if (auto* parent = actionsButtonsParent.get(); parent && parent->childCount() > 0)
        fill = parent->child(0)->getComponent<engine::Image>();
    // One value drives both effects: 0.25 fills a quarter of the image and spreads the buttons
    // over 90 degrees. The references are tested at each step because the objects may be destroyed
    // while the animation runs.
    const std::function<void(float)> step = [this, fill](float t) {
        if (auto* image = fill.get()) image->fillAmount = t;
        if (auto* radial = actionButtonsLayoutGroup.get()) {
            radial->Arc = 360.0f * t;
            radial->UpdateChildren();
        }
    };
    const float duration = transitionDuration;
    co_await LerpValue(step, 0.0f, 1.0f, duration);
    for (auto& label : labels)
        if (auto* l = label.get()) l->setEnabled(true);
}

// Calls back once per frame with a value moving linearly from start to target. With a duration of
// 0.5 and frames of 0.2, the fractions are 0.4, 0.8 and 1.2; the last is clamped to 1, so the
// target is reached and not overshot.
engine::Routine LibraryController::LerpValue(std::function<void(float)> callback, float start, float target,
                                             float duration) {
    // Written as a negation so that zero, negative and not-a-number durations all jump straight to
    // the target, and the division below never sees them.
    if (!(duration > 0.0f)) {
        callback(target);
        co_return;
    }
    float elapsed = 0.0f;
    for (;;) {
        elapsed += world().time().deltaTime();
        const float a = elapsed / duration;
        callback(start + (target - start) * std::clamp(a, 0.0f, 1.0f));
        co_await engine::nextFrame();
        // Tested after the wait, so the caller resumes one frame after the target value was
        // applied.
        if (a >= 1.0f) break;
    }
}

void LibraryController::StartPrimaryCategory(const PrimaryCategoryPtr& category) {
    // Two choices in a row would both rebuild the list; the later one wins.
    primarySequence_.stop();
    primarySequence_ = startRoutine(SelectPrimaryCategory(category));
}

// Fills the sub-category level. The category must not be null, as it is used without a check. It
// is taken by value, so the routine itself keeps it alive across the wait.
engine::Routine LibraryController::SelectPrimaryCategory(PrimaryCategoryPtr category) {
    auto& w = world();
    w.log().info("SelectPrimCat");
    if (auto* holder = m_SubCategoryLayoutHolder.get()) menu::destroyChildren(*holder);
    SetActivePanel(MenuState::SubCategoryPanel, false);
    setShown(m_SubCategoryLayoutHolder, true);
    // Stored before the wait, so other code sees the new choice at once.
    DataManager::Instance(w).selectedPrimaryCategory = category;
    subCatPageNumber = 1;
    // Gives the old buttons their frame to disappear before new ones are added.
    co_await engine::nextFrame();

    const auto subCategories = category->subCategories;
    const std::size_t n = subCategories.size();
    w.log().info(n > kPageSize ? "New Pos" : "Old Pos");
    // The last argument is true only when the list is longer than one page; exactly kPageSize
    // entries still count as a short list.
    menu::placeList(m_SubCategoryLayoutHolder, subCategoriesUpButton, subCategoriesDownButton,
                    subCategoriesLayoutHolderPosition, subCatsLayoutOldPos, n > kPageSize);
    if (n == 0)
        w.log().warning("Primary category '" + category->categoryID +
                        "' has no sub-category: its level is empty");
    // Fetched again after the wait, since the holder may have gone in the meantime.
    auto* holder = m_SubCategoryLayoutHolder.get();
    if (!holder) co_return;
    auto made = MakeList(categoryButtonPrefab, *holder, subCategories, &LibraryController::SelectSubCategory);
    if (n > kPageSize) {
        w.log().info("CALLOUT: Transform length is " + std::to_string(made.size()));
        hideAfterFirstPage(made);
    }
}

// Fills the module level within a single call, without waiting a frame. The old buttons may
// therefore still be children of the holder while the new ones are made, which is why paging works
// on the list MakeList returns and not on the holder's children.
void LibraryController::SelectSubCategory(SubCategoryPtr sCat) {
    if (!sCat) return;
    auto& w = world();
    w.log().info("SelectSubCat");
    if (auto* holder = m_ModCategoryLayoutHolder.get()) menu::destroyChildren(*holder);
    SetActivePanel(MenuState::ModulePanel, false);
    setShown(m_ModCategoryLayoutHolder, true);
    if (auto* title = m_ModulesTitle.get()) title->text = sCat->title;
    modulePageNumber = 1;

    const auto modules = sCat->modules;
    if (modules.empty()) {
        w.log().warning("Sub-category '" + sCat->categoryID + "' (" + sCat->title +
                        ") has no module: its level is empty");
    } else {
        // The first module is chosen at once, so its picture loads and DownloadOrPlayModule has a
        // target before the user picks anything.
        DataManager::Instance(w).selectedModule = modules.front();
        SelectModule(modules.front());
    }
    const std::size_t n = modules.size();
    if (n > kPageSize) w.log().info("Sub Cats > 6");
    menu::placeList(m_ModCategoryLayoutHolder, modulesUpButton, modulesDownButton,
                    modulesLayoutHolderPosition, modsLayoutOldPos, n > kPageSize);
    auto* holder = m_ModCategoryLayoutHolder.get();
    if (!holder) return;
    auto made = MakeList(moduleButtonPrefab, *holder, modules, &LibraryController::SelectModule);
    if (n > kPageSize) hideAfterFirstPage(made);
}

// Records the module for DownloadOrPlayModule and loads its thumbnail in a separate routine, so
// the call returns without waiting for the picture. Null is ignored and keeps the earlier choice.
void LibraryController::SelectModule(ModulePtr module) {
    if (!module) return;
    DataManager::Instance(world()).selectedModule = module;
    startRoutine(SetImage(m_ModuleImage, module->ThumbnailName()));
    world().log().info("Setting this visible");
}

// Brings back the level with the buttons it already has; the list is rebuilt only through
// SelectRootMenu.
void LibraryController::OpenPrimaryCategoryPanel() {
    world().log().info("OpenPrimaryCategoryPanel");
    SetActivePanel(MenuState::PrimaryCategoryPanel, true);
    setShown(m_MainModuleLayoutHolder, true);
}

// Shows the sub-category buttons made by the last SelectPrimaryCategory, together with the back
// button.
void LibraryController::OpenSelectedSubCategoryPanel() {
    world().log().info("OpenSelectSubCatPanel");
    setShown(m_SubCategoryBackButton, true);
    SetActivePanel(MenuState::SubCategoryPanel, true);
    setShown(m_SubCategoryLayoutHolder, true);
}

void LibraryController::TestChangeLanguage() {
    Language spanish;
    spanish.languageName = "Spanish";
    // The routine runs on the language manager, so stopAllRoutines on this controller does not end
    // it.
    if (auto* manager = localizationManager.get())
        manager->startRoutine(manager->SetLanguage(spanish));
    else
        world().log().warning("TestChangeLanguage: no language manager in the loaded scenes");
}

void LibraryController::RefillDownloadQueue() {}

void LibraryController::UpdateDownloadQueue() {}

// The finished download is taken to be the front row, so rows must be kept in download order.
void LibraryController::OnModuleDownloadComplete() {
    removeFirstQueueRow(world(), downloadQueueRows);
}

void LibraryController::OnModuleDownloadCancelled() {
    isCancelling = true;
}

// Stops every routine of this controller, which includes a menu build, a ring opening or a
// thumbnail load in progress, and not just download work. It then empties both completion lists,
// whoever added the entries.
void LibraryController::StopDownloads() {
    stopAllRoutines();
    auto& downloads = DownloadManager::of(world());
    downloads.DownloadComplete.clear();
    downloads.AllAssetsDownloadComplete.clear();
    downloads.isDownloading = false;
    if (auto* bar = progressBar.get()) world().destroy(*bar);
    // Cleared after the destroy, so a second call finds no bar and skips it.
    progressBar.reset();
}

// Plays the selected module if its files are complete and otherwise queues it for download. The
// file check comes before the connection check, so a complete module can start offline.
void LibraryController::DownloadOrPlayModule() {
    auto& store = DataManager::Instance(world());
    auto module = store.selectedModule;
    if (!module) return;
    if (module->HasAllFiles(store.FilePath())) {
        // Asked for before the scene load, while the module is still at hand.
        DownloadManager::Instance(world()).FetchMissingSubtitle(module);
        store.LoadSceneFromModule();
        return;
    }
    // A repeated press must not queue the same module twice.
    if (module->isQueued || module->isDownloading) return;
    if (!DownloadManager::HasInternet(world())) {
        // Tells a missing connection from a store that answered but refused; in both cases nothing
        // is queued.
        world().log().warning(DownloadManager::IsOk(world()) ? "No connection to the content store"
                                                             : "The content store refused the connection");
        return;
    }
    queueModuleByType(DownloadManager::Instance(world()), module);
}

// Registers fields and operations under quoted names that are separate from the C++ members, so
// renaming a member leaves its registered name unchanged. State made at run time, such as the play
// and delete buttons, the page numbers and the remembered holder positions, is not registered.
void LibraryController::describe(engine::TypeBuilder<LibraryController>& t) {
    using L = LibraryController;
    t.field("m_MainModuleLayoutHolder", &L::m_MainModuleLayoutHolder)
        .field("m_SubCategoryLayoutHolder", &L::m_SubCategoryLayoutHolder)
        .field("m_ModCategoryLayoutHolder", &L::m_ModCategoryLayoutHolder)
        .field("m_PrimaryCategoryPanel", &L::m_PrimaryCategoryPanel)
        .field("m_SecondaryCategoryPanel", &L::m_SecondaryCategoryPanel)
        .field("m_ModulePanel", &L::m_ModulePanel)
        .field("m_SubCategoryBackButton", &L::m_SubCategoryBackButton)
        .field("m_ModuleBackButton", &L::m_ModuleBackButton)
        .field("categoriesUpButton", &L::categoriesUpButton)
        .field("categoriesDownButton", &L::categoriesDownButton)
        .field("subCategoriesUpButton", &L::subCategoriesUpButton)
        .field("subCategoriesDownButton", &L::subCategoriesDownButton)
        .field("modulesUpButton", &L::modulesUpButton)
        .field("modulesDownButton", &L::modulesDownButton)
        .field("categoriesLayoutHolderPosition", &L::categoriesLayoutHolderPosition)
        .field("subCategoriesLayoutHolderPosition", &L::subCategoriesLayoutHolderPosition)
        .field("modulesLayoutHolderPosition", &L::modulesLayoutHolderPosition)
        .field("noClickBox", &L::noClickBox)
        .field("actionsButtonsParent", &L::actionsButtonsParent)
        .field("currentPositionImage", &L::currentPositionImage)
        .field("homeSprite", &L::homeSprite)
        .field("indexButtonsParent", &L::indexButtonsParent)
        .field("m_ModulesTitle", &L::m_ModulesTitle)
        .field("m_ModuleImage", &L::m_ModuleImage)
        .field("categoryButtonPrefab", &L::categoryButtonPrefab)
        .field("moduleButtonPrefab", &L::moduleButtonPrefab)
        .field("playButtonPrefab", &L::playButtonPrefab)
        .field("deleteButtonPrefab", &L::deleteButtonPrefab)
        .field("m_PlayButtonHolder", &L::m_PlayButtonHolder)
        .field("m_DeleteButtonHolder", &L::m_DeleteButtonHolder)
        .field("noConnectionWarning", &L::noConnectionWarning)
        .field("tutorialPromptPanel", &L::tutorialPromptPanel)
        .field("riftFader", &L::riftFader)
        .field("multiplatformSetup", &L::multiplatformSetup)
        .field("animationDelay", &L::animationDelay)
        .field("pageScrollAmount", &L::pageScrollAmount)
        .field("transitionDuration", &L::transitionDuration)
        .field("progressBar", &L::progressBar)
        .op("StartRootMenu", &L::StartRootMenu)
        .op("OpenPrimaryCategoryPanel", &L::OpenPrimaryCategoryPanel)
        .op("OpenSelectedSubCategoryPanel", &L::OpenSelectedSubCategoryPanel)
        .op("CategoriesMovePageDown", &L::CategoriesMovePageDown)
        .op("CategoriesMovePageUp", &L::CategoriesMovePageUp)
        .op("SubCategoriesMovePageDown", &L::SubCategoriesMovePageDown)
        .op("SubCategoriesMovePageUp", &L::SubCategoriesMovePageUp)
        .op("ModulesMovePageDown", &L::ModulesMovePageDown)
        .op("ModulesMovePageUp", &L::ModulesMovePageUp)
        .op("TestChangeLanguage", &L::TestChangeLanguage)
        .op("RefillDownloadQueue", &L::RefillDownloadQueue)
        .op("OnModuleDownloadComplete", &L::OnModuleDownloadComplete)
        .op("OnModuleDownloadCancelled", &L::OnModuleDownloadCancelled)
        .op("StopDownloads", &L::StopDownloads)
        .op("DownloadOrPlayModule", &L::DownloadOrPlayModule);
}
