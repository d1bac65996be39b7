#include "scenario/assessment/ChecklistPhase.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/ModulePhase.h"
#include "scenario/core/PhaseHelpers.h"
#include "scenario/core/PhaseHost.h"

namespace {

const engine::Color kRight{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kWrong{1.0f, 0.0f, 0.0f, 1.0f};

engine::SceneObject* childAt(engine::SceneObject* o, int i) {
    return o ? o->child(i) : nullptr;
}

engine::Button* buttonAt(engine::SceneObject* o, int i) {
    engine::SceneObject* c = childAt(o, i);
    return c ? c->getComponent<engine::Button>() : nullptr;
}

// The marker image (child 1) of a line's verdict (child 3 safe, child 4 unsafe).
engine::Image* verdictMarker(engine::SceneObject* line, int verdict) {
    engine::SceneObject* m = childAt(childAt(line, verdict), 1);
    return m ? m->getComponent<engine::Image>() : nullptr;
}

void setLineLabel(engine::SceneObject* line, int child, const std::string& text) {
    engine::SceneObject* o = childAt(line, child);
    if (auto* t = o ? o->getComponent<engine::Text>() : nullptr) t->setText(text);
}

} // namespace

void ChecklistPhase::describe(engine::TypeBuilder<ChecklistPhase>& t) {
    t.base<engine::Component>();
    t.field("maxUnsafeItems", &ChecklistPhase::maxUnsafeItems);
    t.field("repeatPhaseUponFailure", &ChecklistPhase::repeatPhaseUponFailure);
    t.field("walkAroundObject", &ChecklistPhase::walkAroundObject);
    t.field("objectInScene", &ChecklistPhase::objectInScene);
    t.field("checklistItems", &ChecklistPhase::checklistItems);
    t.field("WebGLCanvas", &ChecklistPhase::WebGLCanvas);
    t.field("SSChecklistPrefab", &ChecklistPhase::SSChecklistPrefab);
    t.field("SSLineItemPrefab", &ChecklistPhase::SSLineItemPrefab);
    t.field("rotationButtonPrefab", &ChecklistPhase::rotationButtonPrefab);
    t.field("checklistColor1", &ChecklistPhase::checklistColor1);
    t.field("checklistColor2", &ChecklistPhase::checklistColor2);
    t.field("DSB", &ChecklistPhase::DSB);
    t.field("MPS", &ChecklistPhase::MPS);
    t.field("currentUnsafeItems", &ChecklistPhase::currentUnsafeItems);
    // The three verdict arrays are run-time state only.
    t.field("unsafeIndex1", &ChecklistPhase::unsafeIndex1);
    t.field("unsafeIndex2", &ChecklistPhase::unsafeIndex2);
    t.field("currentChecklist", &ChecklistPhase::currentChecklist);
    t.field("currentRotationButtons", &ChecklistPhase::currentRotationButtons);
    t.field("currentlyRotating", &ChecklistPhase::currentlyRotating);
    t.field("phaseFailed", &ChecklistPhase::phaseFailed);
    t.op("StartChecklistPhase", &ChecklistPhase::StartChecklistPhase);
    t.op("GenerateIndexes", &ChecklistPhase::GenerateIndexes);
    t.op("SetTraineeChoiceTrue", &ChecklistPhase::SetTraineeChoiceTrue);
    t.op("SetTraineeChoiceFalse", &ChecklistPhase::SetTraineeChoiceFalse);
}

void ChecklistPhase::start() {
    DSB = world().findFirst<PhaseHost>();
    MPS = world().findFirst<MultiplatformSetup>();
}

void ChecklistPhase::validate(engine::Validation& v) {
    if (!driverHasPhase(*this, PhaseType::Checklist)) return;
    if (!WebGLCanvas) v.fail("WebGLCanvas", "the checklist is shown on this screen-space canvas");
    if (!SSChecklistPrefab) v.fail("SSChecklistPrefab", "the checklist panel template is not set");
    if (!SSLineItemPrefab) v.fail("SSLineItemPrefab", "the checklist line template is not set");
}

void ChecklistPhase::StartChecklistPhase() {
    const std::size_t n = checklistItems.size();
    itemsThatAreUnsafe.assign(n, false);
    itemsChosenByTrainee.assign(n, false);
    choiceHasBeenMade.assign(n, false);
    checking_ = false;
    engine::SceneObject* parts = childAt(objectInScene.get(), 0);
    GenerateIndexes();
    for (int i = 0; parts && i < parts->childCount(); ++i) {
        engine::SceneObject* part = parts->child(i);
        const bool damaged = i == unsafeIndex1 || i == unsafeIndex2;
        if (engine::SceneObject* intact = part->child(0)) intact->setActive(!damaged);
        if (engine::SceneObject* broken = part->child(1)) broken->setActive(damaged);
        if (static_cast<std::size_t>(i) < n) itemsThatAreUnsafe[static_cast<std::size_t>(i)] = !damaged;
    }
    engine::SceneObject* canvas = WebGLCanvas.get();
    if (walkAroundObject) {
        if (engine::SceneObject* points = DSB ? DSB->GetWarpPointsParent() : nullptr) points->setActive(true);
    } else if (rotationButtonPrefab) {
        currentRotationButtons = engine::instantiate(world(), *rotationButtonPrefab, canvas);
        if (engine::Button* turn = buttonAt(currentRotationButtons.get(), 0))
            turn->onClick.add(*this, [this] { startRoutine(RotateObject()); });
    }
    if (objectInScene) objectInScene->setActive(true);
    if (!SSChecklistPrefab) {
        world().log().error("ChecklistPhase: no checklist panel template");
        return;
    }
    currentChecklist = engine::instantiate(world(), *SSChecklistPrefab, canvas);
    engine::SceneObject* lines = childAt(childAt(childAt(currentChecklist.get(), 1), 0), 3);
    for (std::size_t i = 0; i < n && lines && SSLineItemPrefab; ++i) {
        engine::SceneObject* row = engine::instantiate(world(), *SSLineItemPrefab, lines);
        if (!row) continue;
        // Named after its part, so each line can be told apart.
        row->setName(checklistItems[i].itemHeading);
        if (engine::SceneObject* back = row->child(0))
            if (auto* image = back->getComponent<engine::Image>())
                image->color = i % 2 ? checklistColor1 : checklistColor2;
        setLineLabel(row, 1, checklistItems[i].itemHeading);
        setLineLabel(row, 2, checklistItems[i].possibleDamage);
        const int index = static_cast<int>(i);
        if (engine::Button* safe = buttonAt(childAt(row, 3), 0))
            safe->onClick.add(*this, [this, index] { SetTraineeChoiceTrue(index); });
        if (engine::Button* unsafe = buttonAt(childAt(row, 4), 0))
            unsafe->onClick.add(*this, [this, index] { SetTraineeChoiceFalse(index); });
    }
    if (engine::Button* check = buttonAt(currentChecklist.get(), 0))
        check->onClick.add(*this, [this] { startCheck(); });
}

void ChecklistPhase::GenerateIndexes() {
    const int n = static_cast<int>(checklistItems.size());
    engine::Random& random = world().random();
    unsafeIndex1 = random.range(0, n);
    unsafeIndex2 = random.range(0, n);
    while (unsafeIndex1 == unsafeIndex2 && unsafeIndex1 < n - 1)
        unsafeIndex2 = random.range(0, n);
}

void ChecklistPhase::SetTraineeChoiceTrue(int index) {
    setVerdict(index, true);
}

void ChecklistPhase::SetTraineeChoiceFalse(int index) {
    setVerdict(index, false);
}

void ChecklistPhase::setVerdict(int index, bool safe) {
    if (index < 0 || index >= static_cast<int>(choiceHasBeenMade.size())) return;
    itemsChosenByTrainee[static_cast<std::size_t>(index)] = safe;
    choiceHasBeenMade[static_cast<std::size_t>(index)] = true;
    engine::SceneObject* row = line(index);
    if (engine::SceneObject* m = childAt(childAt(row, 3), 1)) m->setActive(safe);
    if (engine::SceneObject* m = childAt(childAt(row, 4), 1)) m->setActive(!safe);
}

void ChecklistPhase::startCheck() {
    // The answers are already shown: a second check would move the scenario on twice.
    if (checking_) return;
    startRoutine(CheckAnswers());
}

engine::Routine ChecklistPhase::CheckAnswers() {
    phaseFailed = false;
    for (std::size_t i = 0; i < choiceHasBeenMade.size(); ++i)
        if (!choiceHasBeenMade[i]) {
            world().log().info("The choice at index " + std::to_string(i) + " has not been made. Aborting.");
            co_return;
        }
    checking_ = true;
    for (std::size_t i = 0; i < choiceHasBeenMade.size(); ++i) {
        const bool right = itemsChosenByTrainee[i] == itemsThatAreUnsafe[i];
        if (!right) phaseFailed = true;
        engine::SceneObject* row = line(static_cast<int>(i));
        for (int verdict : {3, 4})
            if (engine::Image* m = verdictMarker(row, verdict)) m->color = right ? kRight : kWrong;
    }
    co_await engine::wait(3.0f);
    engine::Ref<Fader> fader = world().findFirst<Fader>();
    if (fader) fader->StartFadeOut();
    co_await engine::wait(1.5f);
    if (currentChecklist) world().destroy(*currentChecklist);
    if (currentRotationButtons) world().destroy(*currentRotationButtons);
    if (objectInScene) objectInScene->setActive(false);
    checking_ = false;
    if (PhaseHost* driver = DSB.get()) driver->PhaseDone(repeatPhaseUponFailure && phaseFailed);
    if (fader) fader->StartFadeIn();
}

engine::Routine ChecklistPhase::RotateObject() {
    if (currentlyRotating) co_return;
    co_await turnAboutOwnUp(objectInScene, -90.0f, 1.0f, &currentlyRotating);
}

engine::SceneObject* ChecklistPhase::line(int index) const {
    engine::SceneObject* lines = childAt(childAt(childAt(currentChecklist.get(), 1), 0), 3);
    return childAt(lines, index);
}
