/*
 * Funnels several kinds of input into the single m_OnInteracted event. A button click raises it
 * directly, while gaze and laser hover share HandleOnOver and HandleOnOut, which attach and detach
 * dwellCompleted on the selection radial. awake does the wiring and adds the input components that
 * are absent.
 */
#include "scenario/observation/HazardVolume.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/pointers/LaserPointerInteraction.h"

void HazardVolume::awake() {
    // A radial that is already assigned is kept; the world is searched just when the field is
    // empty.
    if (!sRadial) {
        sRadial = world().findFirst<SelectionRadial>(true);
        world().log().info(sceneObject().name() + " is " +
                           (sRadial ? sRadial->sceneObject().name() : "null"));
    }
    thisButton = getComponent<engine::Button>();
    // Without a button the click route is left unwired, and the hover routes still work.
    if (engine::Button* b = thisButton.get()) b->onClick.add(*this, [this] { m_OnInteracted.invoke(); });
    VRInteractiveItem* item = getComponent<VRInteractiveItem>();
    if (!item) item = &addComponent<VRInteractiveItem>();
    interactiveItem = item;
    item->OnOver.add(this, &HazardVolume::HandleOnOver);
    item->OnOut.add(this, &HazardVolume::HandleOnOut);
    auto* laser = getComponent<Veyrig::LaserPointerInteraction>();
    if (!laser) laser = &addComponent<Veyrig::LaserPointerInteraction>();
    laser->OnOver.add(this, &HazardVolume::HandleOnOver);
    laser->OnOut.add(this, &HazardVolume::HandleOnOut);
}

// Second try for a radial that awake did not find. The hover handlers read sRadial when they run,
// so a late find needs no new wiring.
void HazardVolume::start() {
    if (!sRadial) sRadial = world().findFirst<SelectionRadial>(true);
}

void HazardVolume::validate(engine::Validation& v) {
    if (!thisButton) v.fail("thisButton", "the region is chosen through the UI button on its own object");
}

// Subscribes for the length of the hover. The radial is found by a world search and can serve
// other objects, so a lasting subscription would let a dwell elsewhere choose this region.
void HazardVolume::HandleOnOver() {
    if (SelectionRadial* r = sRadial.get()) r->OnSelectionComplete.add(this, &HazardVolume::dwellCompleted);
}

void HazardVolume::HandleOnOut() {
    if (SelectionRadial* r = sRadial.get())
        r->OnSelectionComplete.remove(this, &HazardVolume::dwellCompleted);
}

// The item is told of the dwell before the event goes out, so the note is in place by the time
// listeners react.
void HazardVolume::dwellCompleted() {
    // The platform's dwell-to-submit click for the same dwell must not choose the region again.
    if (auto* item = interactiveItem.get()) item->NoteDwellSelection();
    HandleOnSelected();
}

void HazardVolume::HandleOnSelected() {
    m_OnInteracted.invoke();
}

void HazardVolume::describe(engine::TypeBuilder<HazardVolume>& t) {
    t.base<engine::Component>();
    t.field("sRadial", &HazardVolume::sRadial);
    t.field("interactiveItem", &HazardVolume::interactiveItem);
    t.field("infoText", &HazardVolume::infoText);
    t.field("thisButton", &HazardVolume::thisButton);
    t.op("HandleOnOver", &HazardVolume::HandleOnOver);
    t.op("HandleOnOut", &HazardVolume::HandleOnOut);
    t.op("HandleOnSelected", &HazardVolume::HandleOnSelected);
}
