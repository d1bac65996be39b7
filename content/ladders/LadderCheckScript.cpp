/*
 * Counts down the items still to be found in each category of the ladder checklist. start keeps
 * the full counts and picks the labels and markers for the platform; CheckOff then lowers one
 * count, updates its label and plays a sound. When no count is left above 0 it starts
 * CloseChecklist, which fades out, moves the scenario to phase 2, hides the ladder, fades in again
 * and last hides this object.
 */
#include "content/ladders/LadderCheckScript.h"

#include "content/ladders/LadderRotation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "platform/PlatformId.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/core/ScenarioController.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr float kCloseWait = 2.0f;
constexpr int kNextPhase = 2;

// The rotation script sits on the ladder's parent, so it can still be reached after the ladder
// itself is hidden.
LadderRotation* rotationOf(const engine::Ref<engine::SceneObject>& ladder) {
    engine::SceneObject* parent = ladder ? ladder->parent() : nullptr;
    return parent ? parent->getComponent<LadderRotation>() : nullptr;
}
} // namespace

void LadderCheckScript::start() {
    // Taken before CheckOff lowers any count, as the labels need the full numbers.
    itemMax = itemCount;
    if (platformId(world()) == "WebGL") {
        useNames = SS_catagoryNames;
        useButtons = SS_yesButtons;
        world().log().info("WebGL Set");
    } else {
        useNames = catagoryNames;
        useButtons = yesButtons;
    }
}

void LadderCheckScript::validate(engine::Validation& v) {
    if (!DSB) v.fail("DSB", "is required");
    if (!ladder) v.fail("ladder", "is required");
    // An empty list passes, and CheckOff then skips the label; a list of any other length than
    // itemCount fails.
    auto sized = [&](std::size_t n) { return n == 0 || n == itemCount.size(); };
    if (!sized(catagoryNames.size())) v.fail("catagoryNames", "needs one label per itemCount entry");
    if (!sized(SS_catagoryNames.size())) v.fail("SS_catagoryNames", "needs one label per itemCount entry");
}

void LadderCheckScript::TurnOnList() {
    if (platformId(world()) == "WebGL") {
        if (SS_Checklist) SS_Checklist->setActive(true);
    } else if (engine::SceneObject* first = sceneObject().child(0)) {
        first->setActive(true);
    }
}

void LadderCheckScript::CheckOff(int referenceNumber) {
    // Calls are ignored while the object is hidden and from the moment closing begins, though the
    // object stays active for about 4 s more.
    if (!sceneObject().activeInHierarchy() || closing_) return;
    if (referenceNumber < 0 || referenceNumber >= static_cast<int>(itemCount.size())) {
        world().log().error(fmt::format("LadderCheckScript.CheckOff: no category {}", referenceNumber));
        return;
    }
    const auto i = static_cast<std::size_t>(referenceNumber);
    // A category already complete stays as it is: its counter would read past its maximum.
    if (itemCount[i] <= 0) return;
    // With itemCount {2, 1}, a first call for category 0 leaves 1 and writes (1/2) with the tick
    // sound; a second leaves 0, writes (2/2), plays the correct sound and shows the marker. A call
    // for category 1 then finishes the list.
    itemCount[i] -= 1;
    const int max = i < itemMax.size() ? itemMax[i] : 0;
    if (i < useNames.size())
        if (engine::Text* label = useNames[i].get())
            label->text = fmt::format("({}/{})", max - itemCount[i], max);
    if (itemCount[i] != 0) {
        playSound(false);
    } else {
        playSound(true);
        if (i < useButtons.size())
            if (engine::SceneObject* marker = useButtons[i].get()) marker->setActive(true);
    }
    // A category that begins at 0 counts as complete.
    isDone = std::none_of(itemCount.begin(), itemCount.end(), [](int n) { return n > 0; });
    if (!isDone) return;
    if (SS_Checklist)
        if (engine::SceneObject* first = SS_Checklist->child(0)) first->setActive(false);
    if (LadderRotation* rotation = rotationOf(ladder))
        if (rotation->SS_RotationButtons) rotation->SS_RotationButtons->setActive(false);
    closing_ = true;
    startRoutine(CloseChecklist());
}

engine::Routine LadderCheckScript::CloseChecklist() {
    OnOut.invoke();
    engine::Ref<Fader> fader = world().findFirst<Fader>();
    if (fader) fader->StartFadeOut();
    co_await engine::wait(kCloseWait);
    // The phase and the ladder change only after the fade-out has had its 2 s.
    if (DSB) {
        DSB->ChangePhase(kNextPhase);
        DSB->panelTo = kNextPhase;
    }
    world().log().info("Here");
    if (ladder) ladder->setActive(false);
    if (LadderRotation* rotation = rotationOf(ladder)) rotation->StartMoveLadderToRight();
    // A fader not there before the wait is looked for once more, so one that has turned up since
    // still fades in.
    if (!fader) fader = world().findFirst<Fader>();
    if (fader) fader->StartFadeIn();
    co_await engine::wait(kCloseWait);
    sceneObject().setActive(false);
}

void LadderCheckScript::playSound(bool correct) {
    // Both sounds come from the scenario controller that DSB points to; without it a warning is
    // logged and the count goes on.
    ScenarioController* context = DSB ? DSB->faderLocation.get() : nullptr;
    if (!context) {
        world().log().warning("LadderCheckScript: no scenario context to play its sound");
        return;
    }
    context->PlaySound(correct ? context->correctSound : context->tickSound);
}

void LadderCheckScript::describe(engine::TypeBuilder<LadderCheckScript>& t) {
    using L = LadderCheckScript;
    t.base<engine::Component>();
    t.field("itemCount", &L::itemCount);
    t.field("itemMax", &L::itemMax);
    t.field("yesButtons", &L::yesButtons);
    t.field("SS_yesButtons", &L::SS_yesButtons);
    t.field("useButtons", &L::useButtons);
    t.field("DSB", &L::DSB);
    t.field("isDone", &L::isDone);
    t.field("ladder", &L::ladder);
    t.field("SS_Checklist", &L::SS_Checklist);
    t.field("catagoryNames", &L::catagoryNames);
    t.field("SS_catagoryNames", &L::SS_catagoryNames);
    t.field("useNames", &L::useNames);
    t.field("OnOut", &L::OnOut);
    t.op("TurnOnList", &L::TurnOnList);
    t.op("CheckOff", &L::CheckOff);
}
