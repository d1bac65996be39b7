/*
 * Runs a fade-in and a fade-out from update. startTutorial and finishTutorial set a flag and reset
 * the progress fraction that both fades share; the step methods then advance it frame by frame and
 * clear their flag once it is full. The end of the fade-out also opens the floor-plan view's
 * panels, turns the desktop look on and deactivates this object.
 */
#include "interaction/locomotion/TutorialPrompt.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/fades/ImageFader.h"
#include "interaction/locomotion/PanelGroups.h"

void TutorialPrompt::describe(engine::TypeBuilder<TutorialPrompt>& t) {
    t.base<engine::Component>();
    t.field("canvasGroup", &TutorialPrompt::canvasGroup);
    t.field("speed", &TutorialPrompt::speed);
    t.field("fraction", &TutorialPrompt::fraction);
    t.field("streetViewCamera", &TutorialPrompt::streetViewCamera);
    t.field("cameraPointClick", &TutorialPrompt::cameraPointClick);
    t.field("tutorialStarted", &TutorialPrompt::tutorialStarted);
    t.field("tutorialFinished", &TutorialPrompt::tutorialFinished);
    t.op("startTutorial", &TutorialPrompt::startTutorial);
    t.op("finishTutorial", &TutorialPrompt::finishTutorial);
}

void TutorialPrompt::start() {
    canvasGroup = getComponent<engine::CanvasGroup>();
}

void TutorialPrompt::update() {
    // A finish during the fade-in stops it here, so the two steps never advance the shared
    // fraction in the same update.
    if (tutorialStarted && !tutorialFinished) fadeInStep();
    if (tutorialFinished) fadeOutStep();
}

void TutorialPrompt::startTutorial() {
    tutorialStarted = true;
    fraction = 0.0f;
}

void TutorialPrompt::finishTutorial() {
    world().log().info("Finish Tutorial Called");
    // The panel stops taking the pointer as the fade-out begins, not when it has become invisible.
    setReachable(false);
    tutorialFinished = true;
    fraction = 0.0f;
}

void TutorialPrompt::fadeInStep() {
    // The frame that brings fraction to 1 still only sets the alpha; the panel becomes reachable
    // on the next update.
    if (fraction < 1.0f) {
        fraction += world().time().deltaTime() * speed;
        setGroupAlpha(canvasGroup.get(), ImageFader::SmoothStep(0.0f, 1.0f, fraction));
    } else {
        setReachable(true);
        tutorialStarted = false;
    }
}

void TutorialPrompt::fadeOutStep() {
    FloorPlanPanels* view = cameraPointClick.get();
    if (fraction < 1.0f) {
        fraction += world().time().deltaTime() * speed;
        setGroupAlpha(canvasGroup.get(), ImageFader::SmoothStep(1.0f, 0.0f, fraction));
        // The view's panels come in during the second half.
        const float panels = ImageFader::SmoothStep(0.0f, 1.0f, 2.0f * fraction - 1.0f);
        // At fraction 0.5 the panels' curve is given 0, and at 0.75 it is given 0.5.
        if (view) {
            setGroupAlpha(view->FirstPersonPanels(), panels);
            setGroupAlpha(view->JumpPanels(), panels);
            setGroupAlpha(view->LabelPanels(), panels);
        }
        return;
    }
    // Reached once per finish: fading frames return above, and clearing tutorialFinished below
    // ends the calls.
    if (auto* look = streetViewCamera.get()) look->SetLookEnabled(true);
    if (view) {
        setGroupReach(view->JumpPanels(), true);
        setGroupReach(view->FirstPersonPanels(), true);
        setGroupReach(view->LabelPanels(), true);
        view->MarkTutorialSeen();
    }
    // Cleared so that a panel activated again later does not run straight into this ending.
    tutorialFinished = false;
    sceneObject().setActive(false);
}

// While hidden the panel lets the pointer through, so it never takes a press meant for the floor plan.
void TutorialPrompt::setReachable(bool on) {
    setGroupReach(canvasGroup.get(), on);
}
