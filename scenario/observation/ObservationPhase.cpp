/*
 * Runs an observation phase: shuffles the items under a parent object, collects their records,
 * starts the countdown and reacts to selections until the listed records all count as seen. A
 * selection shows either a found icon for some seconds or an information panel with an exit
 * button. On request, items still unseen are prompted one after another until acknowledged.
 * Progress lives in the records' sawObservation flags, while timer, movement lock and routines are
 * shared by these paths. StartObservationPhase has to run first, because it fills the record list
 * and picks the platform's icon and text.
 */
#include "scenario/observation/ObservationPhase.h"

#include "engine/anim/Animator.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/locomotion/WarpController.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/util/ExtensionClass.h"
#include "scenario/core/ModulePhase.h"
#include "scenario/core/PhaseHelpers.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"
#include "scenario/observation/ObjectHighlight.h"
#include "scenario/ui/ScenarioMenuController.h"

#include <algorithm>
#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace {
// Seconds the found icon and its text stay up; the countdown is paused for the same span.
constexpr float kFoundDisplaySeconds = 8.0f;
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Items without a collider are skipped, so callers need not check for one.
void setColliderEnabled(ObservationItem& item, bool on) {
    if (engine::Collider* c = item.collider.get()) c->setEnabled(on);
}
// The two setups are switched as a pair: true shows correctSetup and hides hazardSetup, false the
// reverse. Either may be missing.
void showArrangement(ObservationItem& item, bool correct) {
    if (auto* o = item.correctSetup.get()) o->setActive(correct);
    if (auto* o = item.hazardSetup.get()) o->setActive(!correct);
}
// The backdrop is recognised by position, as the first child of the icon's parent. Null comes back
// when the icon, its parent, that child or its Image is missing.
engine::Image* backdropOf(engine::Image* icon) {
    engine::SceneObject* parent = icon ? icon->sceneObject().parent() : nullptr;
    engine::SceneObject* first = parent ? parent->child(0) : nullptr;
    return first ? first->getComponent<engine::Image>() : nullptr;
}
} // namespace

// Resolves the chain from the driver on this object to the scenario context and on to the warp
// controller. Without a driver or context the references stay empty and the sounds, step text,
// timer and lock that hang on them are skipped.
void ObservationPhase::start() {
    dsbLocalizer = getComponent<ScenarioLocalizer>();
    DynamicScript = getComponent<PhaseHost>();
    if (DynamicScript) scenarioController = DynamicScript->GetScenarioContext();
    if (ScenarioController* context = scenarioController.get()) {
        warpController = context->getComponent<WarpController>();
        // A scene whose warp controller sits elsewhere still gets the movement lock.
        if (!warpController) warpController = context->warpController;
    }
}

// Checks only what the current platform will use, and nothing at all when the driver has no
// observation phase. The browser branch returns early because the world-space prompt and canvas
// are not needed there.
void ObservationPhase::validate(engine::Validation& v) {
    if (!driverHasPhase(*this, PhaseType::Observation)) return;
    const std::string id = platformId();
    if (id == "WebGL") {
        if (!WebGLObsIcon) v.fail("WebGLObsIcon", "the browser build's found icon");
        if (!SS_missedObservationsCanvas)
            v.fail("SS_missedObservationsCanvas", "the browser build's missed-item prompt");
        return;
    }
    if (isHeadset(id) && !OVRObsIcon) v.fail("OVRObsIcon", "the headset's found icon");
    if (isPhoneViewer(id) && !CardboardObsIcon) v.fail("CardboardObsIcon", "the phone viewer's found icon");
    if (!missedObservationsCanvas) v.fail("missedObservationsCanvas", "the world-space missed-item prompt");
    if (!worldCanvas) v.fail("worldCanvas", "the missed-item prompt is placed under it");
}

// The leading :: is needed: inside the class the plain name would find this method again instead
// of the free function.
std::string ObservationPhase::platformId() const {
    return ::platformId(world());
}

ScenarioTimer* ObservationPhase::timer() const {
    return scenarioController ? scenarioController->scenarioTimer.get() : nullptr;
}

// Counts sawObservation, so acknowledged misses are included. With the stage text "Observe", five
// listed items and two seen, the result is "Observe (2/5)". An item removed from the list lowers
// the total too.
std::string ObservationPhase::SetObservationText() const {
    const auto found = std::count_if(observationItems.begin(), observationItems.end(),
                                     [](const ObservationItem* i) { return i->sawObservation; });
    return fmt::format("{0} ({1}/{2})", obsStageLocalizationString, found, observationItems.size());
}

// The world-space label wins when the context has one; the browser label is used only in its
// absence.
void ObservationPhase::writeStepText() {
    ScenarioController* context = scenarioController.get();
    if (!context) return;
    engine::Text* label = context->stepText ? context->stepText.get() : context->webGLStepText.get();
    if (label) label->text = SetObservationText();
}

// The value holds only until StartObservationPhase, which replaces it with the parent's child
// count.
void ObservationPhase::SetNumberOfItems(int numberForPhase) {
    numberOfItems = numberForPhase;
}

// Each item gets exactly one selection handler, chosen by useScrollingPanel: the information panel
// or the found icon. Both are removed first, so changing the flag between two starts does not
// leave the old one attached.
void ObservationPhase::subscribeItem(ObservationItemBehavior& item) {
    // A second start on the same parent must not leave two handlers on one item.
    item.OnSelection.remove(this, &ObservationPhase::ShowScrollingPanelWithSDS);
    item.OnSelection.remove(this, &ObservationPhase::ObservationSelected);
    if (item.useScrollingPanel)
        item.OnSelection.add(this, &ObservationPhase::ShowScrollingPanelWithSDS);
    else
        item.OnSelection.add(this, &ObservationPhase::ObservationSelected);
    if (!doHoverAction) return;
    item.OnOver.remove(this, &ObservationPhase::raiseOverAction);
    item.OnOut.remove(this, &ObservationPhase::raiseOutAction);
    item.OnOver.add(this, &ObservationPhase::raiseOverAction);
    item.OnOut.add(this, &ObservationPhase::raiseOutAction);
    // Changes the item itself: with hover actions on, its selection raises runWhenHazard whatever
    // the scene had set.
    item.isHazard = true;
}

void ObservationPhase::raiseOverAction(ObservationItem& item) {
    OnOverAction.invoke(&item);
}

void ObservationPhase::raiseOutAction(ObservationItem& item) {
    OnOutAction.invoke(&item);
}

// Entry point of the phase. The first loop shuffles and wires the children, the second collects
// the records in the new order; the platform's icon, the timer and the step text follow, and
// OnObservationStarted is raised last, when all of this is in place.
void ObservationPhase::StartObservationPhase() {
    // Covers a call that arrives before the engine has run start, and tries again if no context
    // was found then.
    if (!scenarioController) start();
    engine::SceneObject* parent = observationItemParent.get();
    if (!parent) {
        world().log().error("StartObservationPhase: no observationItemParent");
        return;
    }
    const int c = parent->childCount();
    if (numberOfItems != c) numberOfItems = c;
    SelectionRadial* ring = scenarioController ? scenarioController->sRadial.get() : nullptr;
    for (int i = 0; i < numberOfItems; ++i) {
        // Shuffles by drawing from the children not yet drawn, which stay in front because each
        // drawn one moves to the end. With three children the draws cover indices 0 to 2, then 0
        // to 1, then 0, so each child is wired once. This relies on range leaving out its upper
        // bound.
        engine::SceneObject* child = parent->child(world().random().range(0, c - i));
        if (auto* item = child->getComponent<ObservationItemBehavior>()) {
            item->sRadial = ring;
            item->owningPhase = this;
            // An item with an ObjectHighlight gets no handler here, since its pop-up reports the
            // selection when the select button is pressed; subscribing as well would select it on
            // the first click or dwell.
            if (!child->getComponent<ObjectHighlight>()) subscribeItem(*item);
        }
        child->setSiblingIndex(c - 1);
    }
    observationItems.clear();
    for (int k = 0; k < numberOfItems; ++k) {
        engine::SceneObject* child = parent->child(k);
        auto* item = child->getComponent<ObservationItemBehavior>();
        // A child without the component is logged and left out, so observationItems can be shorter
        // than numberOfItems.
        if (!item) {
            world().log().error("StartObservationPhase: " + child->name() +
                                " has no ObservationItemBehavior");
            continue;
        }
        ObservationItem& record = item->observation;
        // The list does not own the records; they live inside the item components. owningPhase,
        // set in the loop above, lets a destroyed item remove its entry through forgetItem.
        observationItems.push_back(&record);
        // Each phase opens with the hazard arrangement; the correct one appears on selection, and
        // only if fixObservationItems is set.
        showArrangement(record, false);
        setColliderEnabled(record, true);
    }

    const std::string id = platformId();
    // On a platform that is neither headset, phone viewer nor browser the icon stays null.
    // Selections still count there, but no picture is shown.
    observationIcon = nullptr;
    if (isHeadset(id) || isPhoneViewer(id)) {
        observationIcon = isHeadset(id) ? OVRObsIcon : CardboardObsIcon;
        observationText =
            observationIcon ? observationIcon->getComponentInChildren<engine::TextMesh>(true) : nullptr;
    } else if (id == "WebGL") {
        observationIcon = WebGLObsIcon;
        engine::SceneObject* iconParent = WebGLObsIcon ? WebGLObsIcon->sceneObject().parent() : nullptr;
        // The browser text is searched from the icon's parent, while the other platforms have
        // theirs inside the icon. Once set, webGLObservationText also takes precedence over
        // observationText and tells promptMissed to use the browser prompt.
        webGLObservationText = iconParent ? iconParent->getComponentInChildren<engine::Text>(true) : nullptr;
    }
    if (webGLObservationText)
        webGLObservationText->text.clear();
    else if (observationText)
        observationText->text.clear();

    startRoutine(ActivateSoilCollider());
    setWarpPointsActive(true);
    writeStepText();
    if (ScenarioTimer* t = timer()) {
        t->StartTimer(observationTime);
        t->TimerComplete.add(*this, [this] { ObservationTimerComplete.invoke(); });
    }
    OnObservationStarted.invoke();
}

engine::Routine ObservationPhase::ActivateSoilCollider() {
    co_await engine::wait(1.0f);
    ShowSoilCollider.invoke();
}

// An empty list counts as all seen, because all_of is true when there is nothing to test.
bool ObservationPhase::SawAll(const std::vector<ObservationItem*>& items) {
    return std::all_of(items.begin(), items.end(),
                       [](const ObservationItem* i) { return i->sawObservation; });
}

void ObservationPhase::playSound(bool tick) {
    ScenarioController* context = scenarioController.get();
    if (context) context->PlaySound(tick ? context->tickSound : context->correctSound);
}

// Goes through the context's own warpController reference, whereas lockMovement uses the one
// resolved in start.
void ObservationPhase::setWarpPointsActive(bool active) {
    ScenarioController* context = scenarioController.get();
    WarpController* warp = context ? context->warpController.get() : nullptr;
    if (engine::SceneObject* points = warp ? warp->warpPointsParent.get() : nullptr)
        points->setActive(active);
}

// Movement is locked by marking the warp controller as already moving. ShowScrollingPanelWithSDS
// reads the same flag to turn away a selection while the lock is held.
void ObservationPhase::lockMovement(bool locked) {
    if (WarpController* warp = warpController.get()) warp->isMoving = locked;
}

// The flags are set before the step text is written, so the new count includes this item.
// stopAllRoutines ends the display of an item found moments ago; the new routine then takes over
// the icon and the paused timer.
void ObservationPhase::ObservationSelected(ObservationItem& item) {
    playSound(false);
    item.sawObservation = true;
    item.foundByTrainee = true;
    if (fixObservationItems) showArrangement(item, true);
    writeStepText();
    stopAllRoutines();
    startRoutine(showFoundIcon(&item));
}

// Holds the timer and shows the icon, waits, then undoes both and decides whether the phase is
// over. The item's collider goes off first and stays off, so the item cannot be picked again
// during the display.
engine::Routine ObservationPhase::showFoundIcon(ObservationItem* item) {
    setColliderEnabled(*item, false);
    if (ScenarioTimer* t = timer()) t->PauseTimer();
    engine::Image* icon = observationIcon.get();
    // A record without a sprite leaves the icon hidden, but the wait and the timer pause still
    // apply.
    if (icon && item->sprite) {
        if (auto* animator = icon->getComponent<engine::Animator>())
            animator->play("HazardIconAnimation", 0, 0.0f);
        icon->sprite = item->sprite;
        icon->sceneObject().setActive(true);
    }
    if (!item->iconText.empty()) {
        if (webGLObservationText)
            webGLObservationText->text = item->iconText;
        else if (observationText)
            observationText->text = item->iconText;
    }
    // After the last find the trainee is held in place for the display time; the lock is released
    // below, just before completion is raised.
    if (SawAll(observationItems)) lockMovement(true);
    const bool webGL = platformId() == "WebGL";
    if (webGL)
        if (engine::Image* backdrop = backdropOf(icon)) backdrop->color = {0.0f, 0.0f, 0.0f, 0.5f};
    // References are fetched again after the wait instead of reusing icon, since objects may have
    // gone in the meantime.
    co_await engine::wait(kFoundDisplaySeconds);
    if (webGL)
        if (engine::Image* backdrop = backdropOf(observationIcon.get()))
            backdrop->color = {0.0f, 0.0f, 0.0f, 0.0f};
    if (ScenarioTimer* t = timer()) t->ResumeTimer();
    if (engine::Image* shown = observationIcon.get()) shown->sceneObject().setActive(false);
    if (webGLObservationText)
        webGLObservationText->text.clear();
    else if (observationText)
        observationText->text.clear();
    // Checked anew because the list or the flags may have changed during the wait. With four of
    // five items seen the warp points come back on and the phase goes on; with five of five they
    // go off and completion follows.
    const bool all = SawAll(observationItems);
    setWarpPointsActive(!all);
    if (all) {
        // Stopped before the event: a next phase started by it keeps its own countdown and lock.
        if (ScenarioTimer* t = timer()) t->StopTimer();
        lockMovement(false);
        OnObservationComplete.invoke();
    }
}

// Finds the component by comparing addresses, so it works only for the record stored in a
// component, not for a copy of it. Null if the item is no longer a child of the parent.
ObservationItemBehavior* ObservationPhase::behaviourOf(const ObservationItem& item) const {
    engine::SceneObject* parent = observationItemParent.get();
    if (!parent) return nullptr;
    for (auto& child : parent->children())
        if (auto* b = child->getComponent<ObservationItemBehavior>(); b && &b->observation == &item) return b;
    return nullptr;
}

// Selection path for items with an information panel. It marks the record, rebuilds the exit
// button's actions for this item, pauses the timer and shows the panel. Completion waits for the
// exit button, so the trainee can read the last item's panel first.
void ObservationPhase::ShowScrollingPanelWithSDS(ObservationItem& item) {
    WarpController* warp = warpController.get();
    // While the lock is held, by an open panel for instance, a further selection is dropped before
    // anything is marked.
    if (warp && warp->isMoving) return;
    lockMovement(true);
    world().log().info(item.promptText);
    item.sawObservation = true;
    item.foundByTrainee = true;

    const bool webGL = platformId() == "WebGL";
    engine::SceneObject* panel = webGL ? SS_ScrollingPanel.get() : ScrollingPanel.get();
    // The exit button is taken from the panel's fifth child; a different child order leaves the
    // panel without exit actions and logs an error.
    engine::SceneObject* exitObject = panel ? panel->child(4) : nullptr;
    engine::Button* exit = exitObject ? exitObject->getComponent<engine::Button>() : nullptr;
    // All items stop reacting while the panel is open. EnableMovement turns the colliders of the
    // unseen ones on again.
    if (engine::SceneObject* parent = observationItemParent.get())
        for (auto& child : parent->children())
            if (auto* b = child->getComponent<ObservationItemBehavior>())
                setColliderEnabled(b->observation, false);
    // Only the chosen item's actions stay on the exit button.
    for (auto& [button, token] : exitActions_)
        if (button) button->onClick.remove(token);
    // The tokens have just been used up; keeping them would make the next selection try to remove
    // the same handlers again.
    exitActions_.clear();
    if (exit) {
        // The item's own exit action is added first, ahead of the look speed reset and of
        // completion.
        ObservationItemBehavior* owner = behaviourOf(item);
        if (owner && owner->exitButtonAction)
            exitActions_.emplace_back(exit, exit->onClick.add(*owner, owner->exitButtonAction));
        // Counterpart of the SetSpeed(0) further down, which stops the browser camera while the
        // panel is open.
        auto restoreLook = [this] {
            if (auto* camera = world().findFirst<Veyrig::StreetViewCamera>(true)) camera->SetDefaultSpeed();
        };
        if (webGL) exitActions_.emplace_back(exit, exit->onClick.add(*this, restoreLook));
        // This item is already marked, so the test is true on the last one: with five items, on
        // the fifth selection. If that item has a quiz, completion is left to ReturnToObservation,
        // which makes the same test afterwards.
        if (SawAll(observationItems) && !(owner && owner->hasQuiz))
            exitActions_.emplace_back(exit, exit->onClick.add(*this, [this, webGL, restoreLook] {
                OnObservationComplete.invoke();
                if (webGL) restoreLook();
            }));
    } else {
        world().log().error("ShowScrollingPanelWithSDS: the info panel has no exit button at child 4");
    }

    playSound(false);
    writeStepText();
    if (fixObservationItems) showArrangement(item, true);
    stopAllRoutines();
    if (ScenarioTimer* t = timer()) t->PauseTimer();
    // The browser panel is shown where it is, with the camera stopped. Elsewhere the panel is
    // first moved to the world canvas, and that call also switches it on.
    if (webGL) {
        if (auto* camera = world().findFirst<Veyrig::StreetViewCamera>(true)) camera->SetSpeed(0.0f);
        if (panel) {
            if (engine::SceneObject* picture = panel->child(0))
                if (auto* image = picture->getComponent<engine::Image>()) image->sprite = item.sprite;
            panel->setActive(true);
        }
    } else {
        if (panel)
            if (engine::SceneObject* picture = panel->child(0))
                if (auto* image = picture->getComponent<engine::Image>()) image->sprite = item.sprite;
        ReparentScrollingPanelToWorldCanvas();
    }
    const bool all = SawAll(observationItems);
    setWarpPointsActive(!all);
    // Nothing is left to find, so the countdown ends for good and the lock is dropped at once,
    // while the warp points stay hidden.
    if (all) {
        if (ScenarioTimer* t = timer()) t->StopTimer();
        lockMovement(false);
    }
}

// Brings the panel to the trainee's eye level and stands it upright: only the height is taken from
// the head, and of the rotation only the turn around the vertical axis is kept. Without a canvas
// or head that step is left out and the panel is still shown.
void ObservationPhase::ReparentScrollingPanelToWorldCanvas() {
    engine::SceneObject* panel = ScrollingPanel.get();
    if (!panel) return;
    engine::Transform& t = panel->transform();
    if (engine::Canvas* canvas = DynamicScript ? DynamicScript->GetWorldCanvas() : nullptr)
        t.setParent(&canvas->transform(), true);
    if (engine::SceneObject* head = DynamicScript ? DynamicScript->GetPlayerPosition() : nullptr) {
        glm::vec3 p = t.position();
        p.y = head->transform().position().y;
        t.setPosition(p);
    }
    t.setEulerAngles({0.0f, t.eulerAngles().y, 0.0f});
    panel->setActive(true);
}

void ObservationPhase::ReparentScrollingPanelToScenarioUI() {
    engine::SceneObject* panel = ScrollingPanel.get();
    if (!panel) return;
    // Hidden before the holder is looked up, so the panel closes even when there is no place to
    // return it to.
    panel->setActive(false);
    engine::SceneObject* holder = DynamicScript ? DynamicScript->GetPanelHolder() : nullptr;
    if (!holder) {
        world().log().error("ReparentScrollingPanelToScenarioUI: the scenario UI has no panel holder");
        return;
    }
    engine::Transform& t = panel->transform();
    t.setParent(&holder->transform(), true);
    // Only the depth is set to a fixed 2; the sideways and vertical offsets stay as they are after
    // the change of parent.
    const glm::vec3 p = t.localPosition();
    t.setLocalPosition({p.x, p.y, 2.0f});
}

// Items already seen keep their colliders off and so cannot be selected a second time. Movement
// follows a second later through releaseMovement.
void ObservationPhase::EnableMovement() {
    if (engine::SceneObject* parent = observationItemParent.get())
        for (auto& child : parent->children())
            if (auto* b = child->getComponent<ObservationItemBehavior>(); b && !b->observation.sawObservation)
                setColliderEnabled(b->observation, true);
    startRoutine(releaseMovement());
}

engine::Routine ObservationPhase::releaseMovement() {
    co_await engine::wait(1.0f);
    lockMovement(false);
    co_await engine::wait(0.25f);
    stopAllRoutines();
}

// True enables only the items still unseen; false disables them all. With items A seen and B
// unseen, true leaves A off and turns B on.
void ObservationPhase::SetAllObservationColliders(bool value) {
    for (ObservationItem* item : observationItems)
        setColliderEnabled(*item, value && !item->sawObservation);
}

void ObservationPhase::OnObservationTimeEnding() {
    SetAllObservationColliders(false);
    if (allowObservationMovement) setWarpPointsActive(false);
}

void ObservationPhase::PauseObservationPhase(engine::Ref<ScenarioMenuController> menuController) {
    if (!menuController) {
        world().log().error("PauseObservationPhase: no menu controller");
        return;
    }
    SetAllObservationColliders(menuController->isPaused);
}

void ObservationPhase::SetReticleColor(bool isOver) {
    if (engine::Image* r = guiReticle.get()) r->color = isOver ? onOverColor : onOutColor;
}

// Clearing promptedMissed lets promptMissed put up the next record, and setting sawObservation
// ends its wait for this one. foundByTrainee is left alone, so an acknowledged miss is not
// reported as found.
void ObservationPhase::UpdateObservation(ObservationItem& observation, bool sawObservation) {
    promptedMissed = false;
    observation.sawObservation = sawObservation;
    playSound(true);
}

// Way back from another phase, such as an item's quiz. With all items seen it raises completion
// and leaves the timer alone; otherwise the countdown goes on from where it was paused.
void ObservationPhase::ReturnToObservation(int phaseIndex) {
    if (PhaseHost* dsb = DynamicScript.get()) dsb->ReturnToPhase(phaseIndex);
    lockMovement(false);
    if (SawAll(observationItems)) {
        OnObservationComplete.invoke();
        return;
    }
    if (ScenarioTimer* t = timer()) {
        if (engine::SceneObject* p = t->WebGLTimerPanel.get()) p->setActive(true);
        t->ResumeTimer();
    }
}

void ObservationPhase::PromptMissedObservations() {
    startRoutine(promptMissed());
}

// Walks through the missed records one at a time: shows the text, then polls each frame until a
// button press marks the record. It needs StartObservationPhase to have run, both for the records
// and for the text that selects the browser or world-space prompt.
engine::Routine ObservationPhase::promptMissed() {
    engine::SceneObject* prompt = nullptr;
    if (!webGLObservationText) {
        prompt = missedObservationsCanvas.get();
        if (prompt) {
            prompt->setActive(true);
            const engine::SceneObject* head = DynamicScript ? DynamicScript->GetPlayerPosition() : nullptr;
            if (head) {
                glm::vec3 at = prompt->transform().position();
                // Levelled to the head's height, so the logged figure is the horizontal distance
                // before the prompt is moved.
                at.y = head->transform().position().y;
                world().log().info(fmt::format("Missed observations prompt at {:.2f} from the head",
                                               glm::distance(at, head->transform().position())));
            }
            placeBeforeTrainee(*prompt, worldCanvas ? &worldCanvas->transform() : nullptr, head);
            missedText = prompt->getComponentInChildren<engine::TextMesh>(true);
        }
    } else {
        prompt = SS_missedObservationsCanvas.get();
        if (prompt) {
            prompt->setActive(true);
            SS_missedText = prompt->getComponentInChildren<engine::Text>(true);
        }
    }
    engine::SceneObject* buttons = prompt ? prompt->findChild("Buttons") : nullptr;
    // The buttons are told apart by order under "Buttons": yes first, no second.
    yButton = buttons && buttons->child(0) ? buttons->child(0)->getComponent<engine::Button>() : nullptr;
    nButton = buttons && buttons->child(1) ? buttons->child(1)->getComponent<engine::Button>() : nullptr;
    const engine::Color base =
        scenarioController ? scenarioController->defaultButtonColor : engine::Color{1, 1, 1, 1};
    for (engine::Button* b : {yButton.get(), nButton.get()})
        if (b) ExtensionClass::SetHoverColor(*b, base, kGrey);
    if (!yButton || !nButton)
        world().log().error("PromptMissedObservations: the prompt has no yes and no buttons");

    // A copy is walked because an item destroyed during a wait erases itself from
    // observationItems, which would upset a loop running over that list.
    const std::vector<ObservationItem*> records = observationItems;
    for (ObservationItem* record : records) {
        auto listed = [this, record] {
            return std::find(observationItems.begin(), observationItems.end(), record) !=
                   observationItems.end();
        };
        // The order of the test matters: listed compares only the address, and record is read only
        // if it is still in the list. A destroyed item is thus passed over without touching its
        // memory.
        while (listed() && !record->sawObservation) {
            // Text and listeners are set up once per record; the following frames only wait.
            if (!promptedMissed) {
                world().log().info("Missed observation: " + record->promptText);
                if (missedText)
                    missedText->text = record->promptText;
                else if (SS_missedText)
                    SS_missedText->text = record->promptText;
                for (engine::Button* b : {yButton.get(), nButton.get()}) {
                    if (!b) continue;
                    ButtonBehavior::GetButtonBehavior(b);
                    // Drops the listener made for the previous record, so one press cannot
                    // acknowledge two.
                    b->onClick.removeAllListeners();
                    // Yes and no do the same: either press acknowledges the record. The list is
                    // searched again because the item may have gone between prompt and press.
                    b->onClick.add(*this, [this, record] {
                        if (std::find(observationItems.begin(), observationItems.end(), record) !=
                            observationItems.end())
                            UpdateObservation(*record, true);
                    });
                }
                promptedMissed = true;
            }
            co_await engine::nextFrame();
        }
    }
    if (auto* ss = SS_missedObservationsCanvas.get()) ss->setActive(false);
    if (auto* world = missedObservationsCanvas.get()) world->setActive(false);
    this->world().log().info("Missed observations acknowledged");
    // Both events are raised, completion first, also when no record was missed and the loop never
    // waited.
    OnObservationComplete.invoke();
    OnObservationFailed.invoke();
}

// Called from an item's onDestroy. Erasing by address does nothing if the record is not listed,
// for example before the first start.
void ObservationPhase::forgetItem(const ObservationItem& item) {
    std::erase(observationItems, &item);
}

void ObservationPhase::describe(engine::TypeBuilder<ObservationPhase>& t) {
    using P = ObservationPhase;
    t.base<engine::Component>();
    t.field("warpController", &P::warpController);
    t.field("DynamicScript", &P::DynamicScript);
    t.field("dsbLocalizer", &P::dsbLocalizer);
    t.field("multiplatformSetup", &P::multiplatformSetup);
    t.field("scenarioController", &P::scenarioController);
    t.field("OVRObsIcon", &P::OVRObsIcon);
    t.field("CardboardObsIcon", &P::CardboardObsIcon);
    t.field("WebGLObsIcon", &P::WebGLObsIcon);
    t.field("observationIcon", &P::observationIcon);
    t.field("observationText", &P::observationText);
    t.field("webGLObservationText", &P::webGLObservationText);
    t.field("worldCanvas", &P::worldCanvas);
    t.field("ScrollingPanel", &P::ScrollingPanel);
    t.field("SS_ScrollingPanel", &P::SS_ScrollingPanel);
    t.field("numberOfItems", &P::numberOfItems);
    t.field("missedObservationsCanvas", &P::missedObservationsCanvas);
    t.field("SS_missedObservationsCanvas", &P::SS_missedObservationsCanvas);
    t.field("observationItemParent", &P::observationItemParent);
    t.field("observationTime", &P::observationTime);
    t.field("allowObservationMovement", &P::allowObservationMovement);
    t.field("fixObservationItems", &P::fixObservationItems);
    t.field("obsStageLocalizationString", &P::obsStageLocalizationString);
    t.field("doHoverAction", &P::doHoverAction);
    t.field("guiReticle", &P::guiReticle);
    t.field("onOverColor", &P::onOverColor);
    t.field("onOutColor", &P::onOutColor);
    t.field("OnOverAction", &P::OnOverAction);
    t.field("OnOutAction", &P::OnOutAction);
    t.field("missedText", &P::missedText);
    t.field("SS_missedText", &P::SS_missedText);
    t.field("yButton", &P::yButton);
    t.field("nButton", &P::nButton);
    t.field("promptedMissed", &P::promptedMissed);
    t.field("OnObservationStarted", &P::OnObservationStarted);
    t.field("ObservationTimerComplete", &P::ObservationTimerComplete);
    t.field("ShowSoilCollider", &P::ShowSoilCollider);
    t.field("OnObservationComplete", &P::OnObservationComplete);
    t.field("OnObservationFailed", &P::OnObservationFailed);
    t.op("SetNumberOfItems", &P::SetNumberOfItems);
    t.op("StartObservationPhase", &P::StartObservationPhase);
    t.op("SetReticleColor", &P::SetReticleColor);
    t.op("ReparentScrollingPanelToWorldCanvas", &P::ReparentScrollingPanelToWorldCanvas);
    t.op("ReparentScrollingPanelToScenarioUI", &P::ReparentScrollingPanelToScenarioUI);
    t.op("EnableMovement", &P::EnableMovement);
    t.op("OnObservationTimeEnding", &P::OnObservationTimeEnding);
    t.op("SetAllObservationColliders", &P::SetAllObservationColliders);
    t.op("PromptMissedObservations", &P::PromptMissedObservations);
    t.op("PauseObservationPhase", &P::PauseObservationPhase);
    t.op("ReturnToObservation", &P::ReturnToObservation);
}
