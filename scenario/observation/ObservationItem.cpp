/*
 * Turns gaze dwell, laser and click input on an item object into over, out and selection callbacks
 * that carry the item's record. Input arrives through the VRInteractiveItem; while the pointer is
 * over the item the gaze ring is listened to as well, and a finished dwell and a click end in the
 * same selection handler. The observation runner hands in the ring and itself when a phase starts.
 * Its list points straight at the record stored in this component, so an item that is destroyed
 * has to take itself off that list.
 */
#include "scenario/observation/ObservationItem.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Texture2D.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/observation/ObservationPhase.h"
#include "scenario/observation/ScrollingContentHandler.h"

void ObservationItem::describe(engine::TypeBuilder<ObservationItem>& t) {
    t.field("sprite", &ObservationItem::sprite);
    t.field("collider", &ObservationItem::collider);
    t.field("sawObservation", &ObservationItem::sawObservation);
    t.field("correctSetup", &ObservationItem::correctSetup);
    t.field("hazardSetup", &ObservationItem::hazardSetup);
    t.field("iconText", &ObservationItem::iconText);
    t.field("iconTextKey", &ObservationItem::iconTextKey);
    t.field("promptText", &ObservationItem::promptText);
    t.field("promptKey", &ObservationItem::promptKey);
    t.field("foundByTrainee", &ObservationItem::foundByTrainee);
}

void ObservationItemBehavior::awake() {
    // Built once here so the runner can hang it on the info panel's exit button by itself;
    // exitButtonBehavior is looked up when the button is pressed, not now.
    exitButtonAction = [this] { exitButtonBehavior.invoke(); };
    // A scene that already put the markers on the item keeps its own; a second pair would
    // deliver every over and click twice.
    if (!getComponent<Veyrig::LaserPointerInteraction>()) addComponent<Veyrig::LaserPointerInteraction>();
    VRInteractiveItem* item = getComponent<VRInteractiveItem>();
    if (!item) item = &addComponent<VRInteractiveItem>();
    interactiveItem = item;
    item->OnOver.add(this, &ObservationItemBehavior::HandleOnOver);
    item->OnOut.add(this, &ObservationItemBehavior::HandleOnOut);
    item->OnClick.add(this, &ObservationItemBehavior::HandleOnSelected);
}

// The runner holds a plain pointer to observation, which dies with this component; without this
// call its list would keep a dangling entry. An item that no phase has started yet has no owner
// and nothing to undo.
void ObservationItemBehavior::onDestroy() {
    if (ObservationPhase* phase = owningPhase.get()) phase->forgetItem(observation);
}

// Without a PhaseHost in the world the answer is false, so updateSdsImages then takes the
// non-browser viewer.
bool ObservationItemBehavior::isWebGL() const {
    const PhaseHost* driver = world().findFirst<PhaseHost>(true);
    return driver && driver->IsWebGL();
}

// The runner gives the same ring to its items, so an item listens only between over and out;
// otherwise one finished dwell would select several items.
void ObservationItemBehavior::HandleOnOver() {
    if (SelectionRadial* r = sRadial.get()) {
        // One subscription per over: a repeated over without out must not select twice.
        r->OnSelectionComplete.remove(this, &ObservationItemBehavior::dwellCompleted);
        r->OnSelectionComplete.add(this, &ObservationItemBehavior::dwellCompleted);
    }
    OnOver.invoke(observation);
}

void ObservationItemBehavior::HandleOnOut() {
    if (SelectionRadial* r = sRadial.get())
        r->OnSelectionComplete.remove(this, &ObservationItemBehavior::dwellCompleted);
    OnOut.invoke(observation);
}

void ObservationItemBehavior::dwellCompleted() {
    // The platform's dwell-to-submit click that follows this dwell must not select a second time.
    if (auto* item = interactiveItem.get()) item->NoteDwellSelection();
    HandleOnSelected();
}

// The subscribers run before the scene events, so a runner listening on OnSelection has already
// marked the record as seen when runWhenHazard or runWhenNotHazard fires.
void ObservationItemBehavior::HandleOnSelected() {
    if (SelectionRadial* r = sRadial.get()) r->StopRadial();
    OnSelection.invoke(observation);
    if (isHazard)
        runWhenHazard.invoke();
    else
        runWhenNotHazard.invoke();
}

void ObservationItemBehavior::updateSdsImages() {
    ScrollingContentHandler* viewer =
        isWebGL() ? SS_scrollingContentHandler.get() : scrollingContentHandler.get();
    if (!viewer) {
        world().log().error("updateSdsImages: " + sceneObject().name() +
                            " has no page viewer for this build");
        return;
    }
    // The slot is found by position: third child of the viewer's parent. Reordering the children
    // of that panel breaks the lookup.
    engine::SceneObject* panel = viewer->sceneObject().parent();
    engine::SceneObject* slot = panel ? panel->child(2) : nullptr;
    if (!slot) {
        world().log().error("updateSdsImages: the page viewer of " + sceneObject().name() +
                            " has no slot at child 2");
        return;
    }
    // An item without pages hides the slot and leaves the viewer's content alone, so pages of an
    // earlier item do not show for it.
    if (!pdfImages.empty()) {
        slot->setActive(true);
        viewer->ChangeContent(pdfImages);
    } else {
        slot->setActive(false);
    }
}

// The callback lists, exitButtonAction and owningPhase are left out of the registered fields;
// awake and the runner set them at run time.
void ObservationItemBehavior::describe(engine::TypeBuilder<ObservationItemBehavior>& t) {
    t.base<engine::Component>();
    t.field("sRadial", &ObservationItemBehavior::sRadial);
    t.field("observation", &ObservationItemBehavior::observation);
    t.field("runWhenHazard", &ObservationItemBehavior::runWhenHazard);
    t.field("runWhenNotHazard", &ObservationItemBehavior::runWhenNotHazard);
    t.field("interactiveItem", &ObservationItemBehavior::interactiveItem);
    t.field("isHazard", &ObservationItemBehavior::isHazard);
    t.field("useScrollingPanel", &ObservationItemBehavior::useScrollingPanel);
    t.field("hasQuiz", &ObservationItemBehavior::hasQuiz);
    t.field("quizPhaseIndex", &ObservationItemBehavior::quizPhaseIndex);
    t.field("exitButtonBehavior", &ObservationItemBehavior::exitButtonBehavior);
    t.field("pdfImages", &ObservationItemBehavior::pdfImages);
    t.field("SS_scrollingContentHandler", &ObservationItemBehavior::SS_scrollingContentHandler);
    t.field("scrollingContentHandler", &ObservationItemBehavior::scrollingContentHandler);
    t.op("HandleOnOver", &ObservationItemBehavior::HandleOnOver);
    t.op("HandleOnOut", &ObservationItemBehavior::HandleOnOut);
    t.op("HandleOnSelected", &ObservationItemBehavior::HandleOnSelected);
    t.op("updateSdsImages", &ObservationItemBehavior::updateSdsImages);
}
