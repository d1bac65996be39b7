// The world-space library's panel transitions: stages apart by animationDelay, one at a time.
#include "engine/core/World.h"
#include "library/controllers/LibraryController.h"
#include "library/controllers/MenuHelpers.h"

using namespace menu;

// Starts the transition for the wanted panel, unless one is already running, in which case the
// request is dropped and not queued. Only the sub-category case looks at fromBack, since that
// panel can be reached from either side.
void LibraryController::SetActivePanel(MenuState menuState, bool fromBack) {
    auto& log = world().log();
    // Also done for a dropped request; the transition still running takes the box away when it
    // ends.
    setShown(noClickBox, true);
    if (currentlyAnimating) {
        log.info("Animation killed");
        return;
    }
    // Set before the routine starts, so that a second call during its waits is turned away. Every
    // case has to start a routine that finishes with EndTransition, or the menu stays blocked.
    currentlyAnimating = true;
    switch (menuState) {
    case MenuState::PrimaryCategoryPanel:
        log.info("Prime Panel");
        startRoutine(PrimaryTransition());
        break;
    case MenuState::SubCategoryPanel:
        log.info("Sub Panel");
        if (fromBack) {
            log.info("Sub Panel Back");
            startRoutine(FromBackTransition());
        } else {
            log.info("Sub Panel Prime");
            startRoutine(SubCategoryTransition());
        }
        break;
    case MenuState::ModulePanel:
        log.info("Mod Panel");
        startRoutine(ModuleTransition());
        break;
    }
}

// The last step of each transition: it lets the next SetActivePanel through and allows pointing
// again, so it must come after the colliders are set.
void LibraryController::EndTransition() {
    currentlyAnimating = false;
    setShown(noClickBox, false);
}

// Moves from the primary categories to the sub-categories; PrimaryTransition is the way back.
engine::Routine LibraryController::SubCategoryTransition() {
    setAnimatorBool(m_SecondaryCategoryPanel, "DisplayMenu", true);
    co_await engine::wait(animationDelay);
    // With a single primary category there is nothing to go back to, so the button is hidden.
    if (PrimaryCategoryCount() > 1) {
        showBackButton(m_SubCategoryBackButton);
        setButtonCollider(m_SubCategoryBackButton, true);
        setAnimatorTrigger(m_SubCategoryBackButton, "DisplayBack");
    } else {
        world().log().info("Turning off back button");
        setShown(m_SubCategoryBackButton, false);
    }
    // Pointing moves to the new level: colliders of the level left are switched off, those of the
    // level entered on, paging buttons included.
    setCollidersUnder(m_SecondaryCategoryPanel, true);
    setCollidersUnder(m_MainModuleLayoutHolder, false);
    setButtonCollider(categoriesUpButton, false);
    setButtonCollider(categoriesDownButton, false);
    setButtonCollider(subCategoriesUpButton, true);
    setButtonCollider(subCategoriesDownButton, true);
    EndTransition();
}

// Moves from the sub-categories to the modules in two waits, so 0.5 seconds in all at the default
// delay of 0.25.
engine::Routine LibraryController::ModuleTransition() {
    setImageAndButton(m_ModuleBackButton, true);
    setAnimatorBool(m_ModulePanel, "DisplayMenu", true);
    co_await engine::wait(animationDelay);
    setAnimatorBool(m_ModuleBackButton, "DisplayBack", true);
    setAnimatorTrigger(m_SubCategoryBackButton, "HideBack");
    co_await engine::wait(animationDelay);
    // Done only after the second wait, which leaves the "HideBack" animation time to play while
    // the image is still drawn.
    setImageAndButton(m_SubCategoryBackButton, false);
    setButtonCollider(m_SubCategoryBackButton, false);
    setButtonCollider(m_ModuleBackButton, true);
    setCollidersUnder(m_SubCategoryLayoutHolder, false);
    setCollidersUnder(m_ModCategoryLayoutHolder, true);
    setButtonCollider(modulesUpButton, true);
    setButtonCollider(modulesDownButton, true);
    setButtonCollider(subCategoriesUpButton, false);
    setButtonCollider(subCategoriesDownButton, false);
    EndTransition();
}

// Returns from the modules to the sub-categories, swapping the two back buttons before the module
// panel closes.
engine::Routine LibraryController::FromBackTransition() {
    // Read once, so that the steps before and after the wait agree on whether the back button is
    // in use.
    const bool severalCategories = PrimaryCategoryCount() > 1;
    if (severalCategories) {
        showBackButton(m_SubCategoryBackButton);
        setAnimatorTrigger(m_SubCategoryBackButton, "DisplayBack");
    } else {
        world().log().info("Turning off back button");
        setShown(m_SubCategoryBackButton, false);
        setButtonCollider(m_SubCategoryBackButton, false);
    }
    setButtonCollider(m_ModuleBackButton, false);
    setAnimatorBool(m_ModuleBackButton, "DisplayBack", false);
    co_await engine::wait(animationDelay);
    setAnimatorBool(m_ModulePanel, "DisplayMenu", false);
    setImageAndButton(m_ModuleBackButton, false);
    if (severalCategories) setButtonCollider(m_SubCategoryBackButton, true);
    setCollidersUnder(m_SubCategoryLayoutHolder, true);
    setCollidersUnder(m_ModCategoryLayoutHolder, false);
    setButtonCollider(modulesUpButton, false);
    setButtonCollider(modulesDownButton, false);
    setButtonCollider(subCategoriesUpButton, true);
    setButtonCollider(subCategoriesDownButton, true);
    EndTransition();
}

engine::Routine LibraryController::PrimaryTransition() {
    // The collider goes first, the image only after the wait, so the button can't be hit while it
    // animates away.
    setButtonCollider(m_SubCategoryBackButton, false);
    setAnimatorTrigger(m_SubCategoryBackButton, "HideBack");
    co_await engine::wait(animationDelay);
    setImageAndButton(m_SubCategoryBackButton, false);
    setAnimatorBool(m_SecondaryCategoryPanel, "DisplayMenu", false);
    setCollidersUnder(m_MainModuleLayoutHolder, true);
    setCollidersUnder(m_SecondaryCategoryPanel, false);
    setButtonCollider(categoriesUpButton, true);
    setButtonCollider(categoriesDownButton, true);
    setButtonCollider(subCategoriesUpButton, false);
    setButtonCollider(subCategoriesDownButton, false);
    EndTransition();
}
