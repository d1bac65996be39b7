/*
 * Fades a picture panel in and out and turns a press of its button into an observation choice.
 * FadeUIToView and FadeUIOut share lastCorutine, so a new fade stops the one before it.
 * showSequence attaches the click handler after its fade, and that handler reports the
 * observation, disables this object's own button and starts the fade-out. Parts of the panel are
 * found by child position, so reordering its children breaks the lookup.
 */
#include "scenario/observation/ObjectHighlight.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "scenario/observation/ObservationItem.h"
#include "scenario/observation/ObservationPhase.h"

#include <algorithm>

namespace {
// Opacity change per frame: a full fade takes about 20 frames, so its duration follows the frame
// rate.
constexpr float kFadeStep = 0.05f;

// Takes the first child of the panel's first child, and gives null as soon as a level or the image
// is absent.
engine::Image* pictureOf(engine::SceneObject* ui) {
    engine::SceneObject* frame = ui ? ui->child(0) : nullptr;
    engine::SceneObject* picture = frame ? frame->child(0) : nullptr;
    return picture ? picture->getComponent<engine::Image>() : nullptr;
}
} // namespace

void ObjectHighlight::start() {
    if (!highlightUI) {
        warnMissingUI();
        return;
    }
    // Replaces whatever the field held. With no canvas group the fade loops are skipped, and the
    // panel appears at once.
    alphaGroup = highlightUI->getComponent<engine::CanvasGroup>();
}

void ObjectHighlight::warnMissingUI() {
    world().log().info("Warning! Object Highlight on " + sceneObject().name() + "is missing UI reference!");
}

engine::Button* ObjectHighlight::selectButton() const {
    engine::SceneObject* frame = highlightUI ? highlightUI->child(0) : nullptr;
    engine::SceneObject* button = frame ? frame->child(1) : nullptr;
    return button ? button->getComponent<engine::Button>() : nullptr;
}

void ObjectHighlight::FadeUIToView() {
    if (lastCorutine) stopRoutine(lastCorutine);
    lastCorutine = startRoutine(showSequence());
}

void ObjectHighlight::FadeUIOut() {
    if (lastCorutine) stopRoutine(lastCorutine);
    lastCorutine = startRoutine(hideSequence());
}

// Acts on the button of this component's object, not on the panel button that selectButton
// returns.
void ObjectHighlight::DisableButton() {
    if (auto* b = getComponent<engine::Button>()) b->setEnabled(false);
}

engine::Routine ObjectHighlight::showSequence() {
    if (!highlightUI) {
        warnMissingUI();
        co_return;
    }
    highlightUI->setActive(true);
    engine::Image* picture = pictureOf(highlightUI.get());
    // Held through Ref and tested again at the point of use, since frames pass between this lookup
    // and the click.
    engine::Ref<engine::Button> button = selectButton();
    engine::Ref<ObservationItemBehavior> item = getComponent<ObservationItemBehavior>();
    engine::Ref<ObservationPhase> runner = world().findFirst<ObservationPhase>(true);
    if (!picture) {
        world().log().info("Warning, highlight object could not find UI image component!");
        co_return;
    }
    picture->sprite = imageToShow;
    engine::CanvasGroup* group = alphaGroup.get();
    // Goes on from the current opacity: starting at 0.4 it needs about 12 steps, not 20.
    while (group && group->alpha < 1.0f) {
        // Opacity stays within 0..1, so a fade always starts from a real value.
        group->alpha = std::min(1.0f, group->alpha + kFadeStep);
        co_await engine::nextFrame();
    }
    if (!button) co_return;
    engine::Ref<ObjectHighlight> self = this;
    // Attached once the panel is fully shown, so an earlier press does not reach this handler. It
    // runs after this routine has ended, hence the captured references.
    button->onClick.add([self, item, runner] {
        // Without a runner or an item nothing is reported, but the panel still closes.
        if (runner && item) runner->ObservationSelected(item->observation);
        if (self) {
            self->DisableButton();
            self->FadeUIOut();
        }
    });
}

engine::Routine ObjectHighlight::hideSequence() {
    if (lastCorutine) stopRoutine(lastCorutine);
    // Cleared before the fade, so a press on the vanishing panel does not report again. This drops
    // every listener on that button, not just the one showSequence added.
    if (engine::Button* button = selectButton()) button->onClick.removeAllListeners();
    while (alphaGroup && alphaGroup->alpha > 0.0f) {
        alphaGroup->alpha = std::max(0.0f, alphaGroup->alpha - kFadeStep);
        co_await engine::nextFrame();
    }
    engine::Image* picture = pictureOf(highlightUI.get());
    // A null highlightUI also ends here, because pictureOf returns null for it, so the lines below
    // can rely on the panel.
    if (!picture) {
        world().log().info("Warning, highlight object could not find UI image component!");
        co_return;
    }
    picture->sprite = nullptr;
    highlightUI->setActive(false);
    co_await engine::nextFrame();
}

void ObjectHighlight::describe(engine::TypeBuilder<ObjectHighlight>& t) {
    t.base<engine::Component>();
    t.field("imageToShow", &ObjectHighlight::imageToShow);
    t.field("highlightUI", &ObjectHighlight::highlightUI);
    t.field("alphaGroup", &ObjectHighlight::alphaGroup);
    t.field("selectAsHazardButton", &ObjectHighlight::selectAsHazardButton);
    t.op("FadeUIToView", &ObjectHighlight::FadeUIToView);
    t.op("FadeUIOut", &ObjectHighlight::FadeUIOut);
    t.op("DisableButton", &ObjectHighlight::DisableButton);
}
