/*
 * Pages through the disclaimer panel and closes it in one of two ways. StartSequence does so by
 * itself after the delay and calls StartVisitRootMenu; IAcceptClick does so on a press, shows the
 * main canvas, saves the acceptance in the catalogue and calls StartRootMenu. Both set the
 * per-world flag before they call the library. The arrow handlers keep currentPage, the page
 * objects and the arrows in step.
 */
#include "library/disclaimers/DisclaimerToggleScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/catalogue/DataManager.h"

#include <string>

namespace {

constexpr float kStartDelay = 0.5f;

void setShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

// The same for a button, whose whole scene object is switched; an empty reference is skipped in
// both overloads.
void setShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (auto* b = button.get()) b->sceneObject().setActive(shown);
}

} // namespace

// Returns a reference into the world's store, so assigning to the result changes the flag for
// everyone in that world.
bool& DisclaimerToggleScript::disclaimerChecked(engine::World& world) {
    return world.store<ClassState>().disclaimerChecked;
}

void DisclaimerToggleScript::start() {
    startRoutine(StartSequence());
}

// The arrows, accept button, canvas and page label are not demanded here; the code that uses them
// checks each reference first.
void DisclaimerToggleScript::validate(engine::Validation& v) {
    if (!page1) v.fail("page1", "is required");
    if (!page2) v.fail("page2", "is required");
    if (!page3) v.fail("page3", "is required");
    if (!libraryController) v.fail("libraryController", "is required");
}

// Nothing suspends after the wait, so the remaining steps run together and the library is still
// called although the panel has just been deactivated.
engine::Routine DisclaimerToggleScript::StartSequence() {
    co_await engine::wait(kStartDelay);
    disclaimerChecked(world()) = true;
    world().log().info("Disclaimer Started");
    sceneObject().setActive(false);
    if (auto* library = libraryController.get()) library->StartVisitRootMenu();
}

void DisclaimerToggleScript::showPage(int page) {
    currentPage = page;
    if (auto* text = pageText.get()) text->text = "Page " + std::to_string(page) + "/3";
}

// Goes from page 1 to 2 or from 2 to 3; on page 3 a click does nothing. The "else if" matters:
// showPage(2) has already changed currentPage, so a separate "if" would run on to page 3 in the
// same click.
void DisclaimerToggleScript::DownArrowClick() {
    if (currentPage == 1) {
        setShown(upArrow, true);
        showPage(2);
        setShown(page2, true);
        setShown(page1, false);
    } else if (currentPage == 2) {
        // Reaching page 3 makes the accept button usable, its box collider included; going back up
        // does not undo this.
        if (auto* accept = acceptButton.get()) {
            accept->interactable = true;
            if (auto* box = accept->getComponent<engine::BoxCollider>()) box->setEnabled(true);
        }
        showPage(3);
        setShown(downArrow, false);
        setShown(page3, true);
        setShown(page2, false);
    }
}

// The reverse of DownArrowClick: 3 to 2 brings the down arrow back, 2 to 1 hides the up arrow, and
// page 1 ignores the click.
void DisclaimerToggleScript::UpArrowClick() {
    if (currentPage == 3) {
        setShown(downArrow, true);
        showPage(2);
        setShown(page2, true);
        setShown(page3, false);
    } else if (currentPage == 2) {
        setShown(upArrow, false);
        setShown(page1, true);
        showPage(1);
        setShown(page2, false);
    }
}

void DisclaimerToggleScript::IAcceptClick() {
    disclaimerChecked(world()) = true;
    sceneObject().setActive(false);
    setShown(mainCanvas, true);
    auto& store = DataManager::Instance(world());
    if (store.localData) {
        store.localData->disclaimer.userAccepted = true;
        store.SaveJsonToFile(store.appDataFile, *store.localData);
    }
    if (auto* library = libraryController.get()) library->StartRootMenu();
}

void DisclaimerToggleScript::describe(engine::TypeBuilder<DisclaimerToggleScript>& t) {
    t.field("currentPage", &DisclaimerToggleScript::currentPage)
        .field("page1", &DisclaimerToggleScript::page1)
        .field("page2", &DisclaimerToggleScript::page2)
        .field("page3", &DisclaimerToggleScript::page3)
        .field("mainCanvas", &DisclaimerToggleScript::mainCanvas)
        .field("upArrow", &DisclaimerToggleScript::upArrow)
        .field("downArrow", &DisclaimerToggleScript::downArrow)
        .field("acceptButton", &DisclaimerToggleScript::acceptButton)
        .field("libraryController", &DisclaimerToggleScript::libraryController)
        .field("pageText", &DisclaimerToggleScript::pageText)
        .op("UpArrowClick", &DisclaimerToggleScript::UpArrowClick)
        .op("DownArrowClick", &DisclaimerToggleScript::DownArrowClick)
        .op("IAcceptClick", &DisclaimerToggleScript::IAcceptClick);
}
