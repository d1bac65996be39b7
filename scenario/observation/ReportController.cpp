/*
 * Builds the end-of-phase report from the item records that the ObservationPhase still holds, and
 * handles the buttons below it. LaunchReport looks up the runner, host and fader afresh, shows the
 * panel, turns it to the trainee outside WebGL, then clears and refills the row group. The fader
 * it stores is the one SelectFinish later uses to leave the scene. Rows follow the shuffled order
 * of observationItems, and the records are only read.
 */
#include "scenario/observation/ReportController.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "platform/util/ExtensionClass.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/observation/ObservationPhase.h"

namespace {
constexpr float kReportHeight = 1.5f;
const engine::Color kFoundTint{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kMissedTint{1.0f, 0.0f, 0.0f, 1.0f};

// Gives null both for a missing child and for a child without an Image, so a row template may
// leave out an icon and the caller just skips it.
engine::Image* imageOf(engine::SceneObject& row, const char* child) {
    engine::SceneObject* o = row.findChild(child);
    return o ? o->getComponent<engine::Image>() : nullptr;
}
} // namespace

void ReportController::LaunchReport() {
    // These lookups come before faceTrainee, which reads the head position through DynamicScript.
    DynamicScript = world().findFirst<PhaseHost>(true);
    observationPhase = world().findFirst<ObservationPhase>(true);
    ScenarioController* context = world().findFirst<ScenarioController>(true);
    if (context) fader = context->fader;
    engine::SceneObject* panel = reportPanel.get();
    if (!panel || !observationPhase) {
        world().log().error("LaunchReport: the report needs its reportPanel and an observation runner");
        return;
    }
    panel->setActive(true);
    // The WebGL panel keeps its authored place; only the world-space one is moved and turned.
    if (!isWebGL) faceTrainee(*panel);

    engine::Transform* group = ExtensionClass::FindChild(panel->transform(), "ReportLayoutGroup", true);
    if (!group) {
        world().log().error("LaunchReport: no \"ReportLayoutGroup\" below " + panel->name());
        return;
    }
    engine::SceneObject& rows = group->sceneObject();
    // Rows of an earlier launch go first, or a second report would be added below them. Children
    // already waiting for destruction are passed over.
    for (auto& child : rows.children())
        if (!child->destroyPending()) world().destroy(*child);

    const std::shared_ptr<engine::Prefab>& rowPrefab = isWebGL ? ss_ReportPrefab : reportItemPrefab;
    const auto& records = observationPhase->observationItems;
    for (std::size_t k = 0; k < records.size(); ++k) {
        // The pointers are used unchecked: they stay valid because an item component that goes
        // away takes its record out of the list.
        const ObservationItem& record = *records[k];
        engine::SceneObject* row = rowPrefab ? engine::instantiate(world(), *rowPrefab, &rows) : nullptr;
        // A missing template would fail for every record alike, so the first failure ends the
        // whole fill.
        if (!row) {
            world().log().error("LaunchReport: no row template for this build");
            return;
        }
        // Rows alternate from the secondary colour: rows 0 and 2 get reportColorSecondary, row 1
        // gets reportColorPrimary.
        if (auto* background = row->getComponent<engine::Image>())
            background->color = k % 2 == 0 ? reportColorSecondary : reportColorPrimary;
        if (engine::Image* icon = imageOf(*row, "HazardIcon")) icon->sprite = record.sprite;
        // The mark shows what the trainee found: an acknowledged missed item stays missed.
        if (engine::Image* mark = imageOf(*row, "PassedIcon")) {
            mark->sprite = record.foundByTrainee ? foundSprite : missedSprite;
            mark->color = record.foundByTrainee ? kFoundTint : kMissedTint;
        }
        // The two templates use different text classes: Text in the WebGL row, TextMesh in the
        // other.
        if (isWebGL) {
            if (auto* label = row->getComponentInChildren<engine::Text>(true))
                label->text = record.promptText;
        } else if (auto* label = row->getComponentInChildren<engine::TextMesh>(true)) {
            label->text = record.promptText;
        }
    }
}

// Sets the pose in a fixed order: detach, height, turn, then attach to worldCanvas. The turn needs
// the final height, because its aim point is worked out from the panel's new position.
void ReportController::faceTrainee(engine::SceneObject& panel) {
    ScenarioController* context = world().findFirst<ScenarioController>(true);
    engine::SceneObject* uiParent = context ? context->uIParent.get() : nullptr;
    engine::Transform& t = panel.transform();
    if (uiParent) ExtensionClass::UnParentCanvas(panel, uiParent->transform());
    glm::vec3 p = t.position();
    p.y = kReportHeight;
    t.setPosition(p);
    // Aims at the head's mirror point on the far side of the panel. With the panel at (0, 1.5, 2)
    // and the head at (0, 1.7, 0), the target is (0, 1.3, 4).
    if (engine::SceneObject* head = DynamicScript ? DynamicScript->GetPlayerPosition() : nullptr)
        t.lookAt(2.0f * t.position() - head->transform().position());
    if (worldCanvas) t.setParent(&worldCanvas->transform(), true);
}

void ReportController::SelectFinish() {
    if (ScenarioController* context = world().findFirst<ScenarioController>(true))
        context->PlaySound(context->tickSound);
    // Without a fader the press only plays the tick.
    if (Fader* f = fader.get()) f->StartFadeOut();
}

void ReportController::HandleOnOver(engine::Ref<engine::Button> button) {
    if (auto* image = button ? button->getComponent<engine::Image>() : nullptr)
        image->color = {0.5f, 0.5f, 0.5f, 1.0f};
}

// Puts back a fixed black, not the colour the image had before HandleOnOver turned it grey.
void ReportController::HandleOnExit(engine::Ref<engine::Button> button) {
    if (auto* image = button ? button->getComponent<engine::Image>() : nullptr)
        image->color = {0.0f, 0.0f, 0.0f, 1.0f};
}

void ReportController::describe(engine::TypeBuilder<ReportController>& t) {
    using R = ReportController;
    t.base<engine::Component>();
    t.field("observationPhase", &R::observationPhase);
    t.field("DynamicScript", &R::DynamicScript);
    t.field("reportPanel", &R::reportPanel);
    t.field("reportItemPrefab", &R::reportItemPrefab);
    t.field("ss_ReportPrefab", &R::ss_ReportPrefab);
    t.field("worldCanvas", &R::worldCanvas);
    t.field("isWebGL", &R::isWebGL);
    t.field("foundSprite", &R::foundSprite);
    t.field("missedSprite", &R::missedSprite);
    t.field("reportColorPrimary", &R::reportColorPrimary);
    t.field("reportColorSecondary", &R::reportColorSecondary);
    t.field("launchTransform", &R::launchTransform);
    t.field("fader", &R::fader);
    t.op("LaunchReport", &R::LaunchReport);
    t.op("SelectFinish", &R::SelectFinish);
    t.op("HandleOnOver", &R::HandleOnOver);
    t.op("HandleOnExit", &R::HandleOnExit);
}
