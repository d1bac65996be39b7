/*
 * Runs a ladder inspection from its random set-up to the hand-over to the next phase.
 * SetupInspection() picks the defective parts and stores the right answers; it must run before any
 * answer comes in, because it also sizes the answer lists. SetAnswerTrue() and SetAnswerFalse()
 * both end in setAnswer(). CheckAnswers() grades once every entry has an answer and then starts
 * CloseInspection(); from there on closing_ blocks further answers and a second grading.
 */
#include "content/ladders/LadderInspectScript.h"

#include "content/ladders/LadderRotation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "interaction/fades/Fader.h"
#include "platform/PlatformId.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/core/ScenarioController.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr float kGradedWait = 8.0f;
constexpr float kFadeWait = 2.0f;
constexpr float kSlideWait = 1.5f;
constexpr float kFadeInWait = 3.0f;
constexpr int kNextPhase = 2;
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Ignores an index past the end of the list and an empty entry, so a scene may have fewer buttons
// than answers.
void setActive(const std::vector<engine::Ref<engine::SceneObject>>& list, std::size_t i, bool on) {
    if (i < list.size())
        if (engine::SceneObject* o = list[i].get()) o->setActive(on);
}
} // namespace

void LadderInspectScript::validate(engine::Validation& v) {
    if (!DSB) v.fail("DSB", "is required");
    if (!observationItemParent) v.fail("observationItemParent", "is required");
    if (maxNumberOfItems < 0) v.fail("maxNumberOfItems", "must not be negative");
}

// Sizes the lists by correctAnswers, not by the number of parts in the scene, which keeps the
// answers tied to the order of kPartNames. Each right answer starts as true, meaning sound, and a
// defective part turns its entry to false.
void LadderInspectScript::SetupInspection() {
    hasAnswers.assign(correctAnswers.size(), false);
    givenAnswers.assign(correctAnswers.size(), false);
    std::fill(correctAnswers.begin(), correctAnswers.end(), true);
    engine::SceneObject* parts = observationItemParent.get();
    if (!parts) {
        world().log().error("LadderInspectScript.SetupInspection: no observationItemParent");
        return;
    }
    const int count = parts->childCount();
    // Never more defective parts than there are parts.
    const int most = std::clamp(maxNumberOfItems, 0, count);
    // The upper bound is left out of the range, hence the + 1: with 5 parts and a maximum of 3 the
    // result is 0 to 3.
    numberOfItems = world().random().range(0, most + 1);
    // Each pick moves to the end and the next draw leaves the end out, so no part is picked twice.
    // With 5 parts and 2 defects the first draw covers indices 0 to 4 and the second 0 to 3; the
    // picks finish at 3 and 4.
    for (int j = 0; j < numberOfItems; ++j) {
        const int pick = world().random().range(0, count - j);
        parts->child(pick)->setSiblingIndex(count - 1);
    }
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* part = parts->child(i);
        const bool defective = i >= count - numberOfItems;
        if (engine::SceneObject* version = part->child(defective ? 1 : 0))
            version->setActive(true);
        else
            world().log().error(fmt::format("LadderInspectScript: part '{}' has no child {}", part->name(),
                                            defective ? 1 : 0));
        if (!defective) continue;
        for (std::size_t k = 0; k < std::size(kPartNames); ++k)
            if (part->name().find(kPartNames[k]) != std::string::npos) {
                // A part whose name contains "Rail" clears entry 1; the break keeps a name with
                // two matches from clearing a second entry.
                if (k < correctAnswers.size()) correctAnswers[k] = false;
                break;
            }
    }
}

void LadderInspectScript::SetAnswerTrue(int referenceNumber) {
    setAnswer(referenceNumber, true);
}

void LadderInspectScript::SetAnswerFalse(int referenceNumber) {
    setAnswer(referenceNumber, false);
}

// An answer can be changed until grading: the newer one overwrites the older and the two markers
// swap. Before SetupInspection() has run the lists are empty, so every index is refused with an
// error.
void LadderInspectScript::setAnswer(int referenceNumber, bool yes) {
    if (closing_) return;
    if (referenceNumber < 0 || referenceNumber >= static_cast<int>(hasAnswers.size())) {
        world().log().error(fmt::format("LadderInspectScript: no part {} to answer (set up {} parts)",
                                        referenceNumber, hasAnswers.size()));
        return;
    }
    const auto n = static_cast<std::size_t>(referenceNumber);
    play(false);
    hasAnswers[n] = true;
    givenAnswers[n] = yes;
    setActive(yesButtons, n, yes);
    setActive(noButtons, n, !yes);
}

void LadderInspectScript::CheckAnswers() {
    if (closing_) return;
    // all_of() is true for an empty list, so without the empty() test an inspection that was not
    // set up would count as finished.
    isDone =
        !hasAnswers.empty() && std::all_of(hasAnswers.begin(), hasAnswers.end(), [](bool b) { return b; });
    if (!isDone) return;
    for (std::size_t n = 0; n < hasAnswers.size(); ++n) {
        // The marker of the answer given is the one tinted: a yes for a defective part turns the
        // yes marker red. An answer without a marker still counts towards the result.
        const auto& markers = givenAnswers[n] ? yesButtons : noButtons;
        const bool right = givenAnswers[n] == correctAnswers[n];
        if (!right) gotAnAsnwerWrong = true;
        if (n < markers.size())
            if (engine::SceneObject* marker = markers[n].get())
                if (auto* picture = marker->getComponent<engine::Graphic>())
                    picture->color = right ? kGreen : kRed;
    }
    play(!gotAnAsnwerWrong);
    // Set before the routine starts, so another press cannot grade or close twice.
    closing_ = true;
    startRoutine(CloseInspection());
}

engine::Routine LadderInspectScript::CloseInspection() {
    co_await engine::wait(kGradedWait);
    engine::Ref<Fader> fader = world().findFirst<Fader>();
    if (fader) fader->StartFadeOut();
    co_await engine::wait(kFadeWait);
    if (platformId(world()) == "WebGL" && SSRotationButtons) SSRotationButtons->setActive(false);
    executeBeforeQuiz.invoke();
    // The slide runs as LadderRotation's own routine; this one waits kSlideWait and not for the
    // slide's end.
    if (LadderRotation* rotation =
            ladderParent ? ladderParent->getComponentInParent<LadderRotation>(true) : nullptr)
        rotation->StartMoveLadderToRight();
    else
        world().log().error("LadderInspectScript: no LadderRotation on ladderParent or above it");
    // Hides the panel by alpha alone; the object stays active until the last step, after the
    // fade-in.
    if (auto* group = getComponent<engine::CanvasGroup>()) group->alpha = 0.0f;
    co_await engine::wait(kSlideWait);
    if (DSB) {
        DSB->ChangePhase(kNextPhase);
        DSB->panelTo = kNextPhase;
    }
    if (colliderToRemove) colliderToRemove->setActive(false);
    if (!fader) fader = world().findFirst<Fader>();
    if (fader) fader->StartFadeIn();
    co_await engine::wait(kFadeInWait);
    sceneObject().setActive(false);
}

void LadderInspectScript::play(bool correct) {
    ScenarioController* context = DSB ? DSB->faderLocation.get() : nullptr;
    engine::AudioSource* audio = playerAudio.get();
    if (!context || !audio) {
        world().log().warning("LadderInspectScript: no scenario sounds or player audio to play on");
        return;
    }
    audio->clip = correct ? context->correctSound : context->tickSound;
    audio->play();
}

void LadderInspectScript::describe(engine::TypeBuilder<LadderInspectScript>& t) {
    using L = LadderInspectScript;
    t.base<engine::Component>();
    t.field("playerAudio", &L::playerAudio);
    t.field("yesButtons", &L::yesButtons);
    t.field("noButtons", &L::noButtons);
    t.field("isDone", &L::isDone);
    t.field("maxNumberOfItems", &L::maxNumberOfItems);
    t.field("numberOfItems", &L::numberOfItems);
    t.field("ladderParent", &L::ladderParent);
    t.field("observationItemParent", &L::observationItemParent);
    t.field("colliderToRemove", &L::colliderToRemove);
    t.field("DSB", &L::DSB);
    t.field("SSRotationButtons", &L::SSRotationButtons);
    t.field("executeBeforeQuiz", &L::executeBeforeQuiz);
    t.field("executeAfterQuiz", &L::executeAfterQuiz);
    t.field("gotAnAsnwerWrong", &L::gotAnAsnwerWrong);
    t.op("SetupInspection", &L::SetupInspection);
    t.op("SetAnswerTrue", &L::SetAnswerTrue);
    t.op("SetAnswerFalse", &L::SetAnswerFalse);
    t.op("CheckAnswers", &L::CheckAnswers);
}
