// Paging of the world-space library's three lists, six entries a page: existing buttons are hidden
// and shown, never rebuilt.
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "library/controllers/LibraryController.h"

#include <string>

// Lists direct children only, in holder order, which is the order paging counts in. The pointers
// are not owning and are good only while the children live.
std::vector<engine::SceneObject*> LibraryController::GetTopLevelChildren(const engine::SceneObject& holder) {
    std::vector<engine::SceneObject*> out;
    for (auto& child : holder.children())
        out.push_back(child.get());
    return out;
}

// Shows the entries of one page and hides the rest. Pages count from 1: with 8 children, page 2
// starts at (2 - 1) * 6 = 6 and shows children 6 and 7, the loop stopping at count rather than at
// 12.
void LibraryController::ShowPage(engine::SceneObject& holder, int counter) {
    auto& log = world().log();
    const auto children = GetTopLevelChildren(holder);
    const int count = static_cast<int>(children.size());
    log.info("We have " + std::to_string(count) + " children");
    // Hiding everything first means the page shown before need not be known.
    for (auto* child : children)
        child->setActive(false);
    const int first = (counter - 1) * kPageSize;
    log.info("i starting at " + std::to_string(first));
    for (int i = first; i < counter * kPageSize && i < count; ++i) {
        log.info("Turning on child " + std::to_string(i));
        children[i]->setActive(true);
    }
}

// Advances the page number held in counter, which belongs to the list in holder; the two must be
// passed as a matching pair.
void LibraryController::PageDown(engine::SceneObject* holder, int& counter, const char* word) {
    if (!holder) return;
    auto& log = world().log();
    // Stops on the last page: with 12 entries on page 2, 12 >= 12 refuses, while a 13th entry
    // would allow page 3.
    if (counter * kPageSize >= holder->childCount()) {
        log.info("Dont go down");
        return;
    }
    log.info(std::string(word) + " Down");
    auto& t = holder->transform();
    // PageUp subtracts the same amount, so going down and up again brings the holder back to where
    // it was. Changing one side alone would make the list drift.
    t.setLocalPosition(t.localPosition() + glm::vec3(0.0f, pageScrollAmount, 0.0f));
    ++counter;
    ShowPage(*holder, counter);
}

void LibraryController::PageUp(engine::SceneObject* holder, int& counter, const char* word) {
    if (!holder) return;
    world().log().info(std::string(word) + " Up");
    // Page 1 is the lowest; below it ShowPage would start from a negative index.
    if (counter < 2) return;
    auto& t = holder->transform();
    t.setLocalPosition(t.localPosition() - glm::vec3(0.0f, pageScrollAmount, 0.0f));
    --counter;
    ShowPage(*holder, counter);
}

void LibraryController::CategoriesMovePageDown(engine::Ref<engine::SceneObject> holder) {
    PageDown(holder.get(), categoryPageNumber, "Cats");
}

void LibraryController::CategoriesMovePageUp(engine::Ref<engine::SceneObject> holder) {
    PageUp(holder.get(), categoryPageNumber, "Cats");
}

void LibraryController::SubCategoriesMovePageDown(engine::Ref<engine::SceneObject> holder) {
    PageDown(holder.get(), subCatPageNumber, "SubCats");
}

void LibraryController::SubCategoriesMovePageUp(engine::Ref<engine::SceneObject> holder) {
    PageUp(holder.get(), subCatPageNumber, "SubCats");
}

void LibraryController::ModulesMovePageDown(engine::Ref<engine::SceneObject> holder) {
    PageDown(holder.get(), modulePageNumber, "Mods");
}

void LibraryController::ModulesMovePageUp(engine::Ref<engine::SceneObject> holder) {
    PageUp(holder.get(), modulePageNumber, "Mods");
}
