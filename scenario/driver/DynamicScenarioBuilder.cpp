/*
 * Runs a scenario as a walk along phaseList, with currentPhaseIndex marking the place. At start it
 * finds its helpers and builds the panels, waiting first for a running localizer. StartNextPhase
 * and ChangePhaseTo lead to dispatchPhase, which picks by phase type between showing a panel
 * through ChangePhase, handing the record's data to a runner component and starting a video
 * routine. During that hand-off the index stands one before the target, and the set-up methods
 * that add one to it count on this.
 */
#include "scenario/driver/DynamicScenarioBuilder.h"

#include "engine/anim/Timeline.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/video/VideoPlayer.h"
#include "interaction/fades/Fader.h"
#include "media/subtitles/SubtitleDisplayer.h"
#include "media/video/VideoClip.h"
#include "media/video/VideoModuleControls.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/settings/SettingsManager.h"
#include "scenario/assessment/ChecklistPhase.h"
#include "scenario/assessment/InspectionPhase.h"
#include "scenario/assessment/InteractiveMenu.h"
#include "scenario/assessment/Quiz.h"
#include "scenario/assessment/TimerRenewal.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/driver/FreeMovePhase.h"
#include "scenario/observation/ObservationPhase.h"
#include "scenario/observation/ReportController.h"

#include <fmt/format.h>

namespace {

// Lets an unset reference be logged as text instead of being dereferenced.
std::string nameOf(const engine::SceneObject* o) {
    return o ? o->name() : std::string("Null");
}

} // namespace

// A component that is not found leaves its reference null without stopping the start; the set-up
// methods test for that when their phase comes.
void DynamicScenarioBuilder::start() {
    settingsManager = world().findFirst<SettingsManager>(true);
    // A manager is made only if none exists. It is kept across scene loads, so the driver of a
    // later scene can find the same one.
    if (!settingsManager) {
        engine::SceneObject& holder = sceneObject().scene()->createObject("_SettingsDataManager");
        settingsManager = &holder.addComponent<SettingsManager>();
        world().dontDestroyOnLoad(holder);
    }
    settingsManager->InitializeSceneSettings();

    // Runners are looked up on this object alone, so one placed elsewhere in the scene is not
    // found. validate reports a runner that a phase needs and lacks.
    observationScript = getComponent<ObservationPhase>();
    intMenu = getComponent<InteractiveMenu>();
    inspectionScript = getComponent<InspectionPhase>();
    checklistScript = getComponent<ChecklistPhase>();
    quizScript = getComponent<Quiz>();
    freeMoveScript = getComponent<FreeMovePhase>();
    MPS = world().findFirst<MultiplatformSetup>();
    // The screen is usually off until a video phase shows it.
    vidPlayer = world().findFirst<engine::VideoPlayer>(true);
    // The sound source sits on the player's own object. Without a player, audioSource keeps the
    // value it had.
    if (vidPlayer) audioSource = vidPlayer->getComponent<engine::AudioSource>();
    watchPlayer();

    if (platformId() == "WebGL") {
        // TimerRenewal holds its own copy of the flag, so both are set. On other platforms neither
        // is touched.
        isWebGL = true;
        if (auto* renewal = getComponent<TimerRenewal>()) renewal->isWebGL = true;
    }

    // The scenario localiser on this object translates the phase records first.
    if (auto* localizer = getComponent<ScenarioLocalizer>(); localizer && localizer->PassesRunning()) {
        // Building now would put untranslated texts into the panels, so the build is left to a
        // routine that waits.
        startRoutine(buildPanelsAfterLocalizer());
        return;
    }
    buildPanels();
}

// The whole list is built before a panel is shown, because later steps look panels up by phase
// index.
void DynamicScenarioBuilder::buildPanels() {
    for (int i = 0; i < static_cast<int>(phaseList.size()); ++i)
        buildPanel(i);
    showFirstPanel();
}

// Polls once per frame. The localizer is looked up afresh after each wait, as the component may be
// gone by then; its absence ends the wait just as finished passes do.
engine::Routine DynamicScenarioBuilder::buildPanelsAfterLocalizer() {
    for (;;) {
        auto* localizer = getComponent<ScenarioLocalizer>();
        if (!localizer || !localizer->PassesRunning()) break;
        co_await engine::nextFrame();
    }
    buildPanels();
}

// There is no early return, so one run can report several problems. What is required depends on
// the platform: the browser needs the screen-space canvas and templates, the others the world
// canvas and the holder of hidden panels.
void DynamicScenarioBuilder::validate(engine::Validation& v) {
    const std::string platform = platformId();
    const bool webGL = platform == "WebGL";

    if (phaseList.empty()) v.fail("phaseList", "the scenario needs at least one phase");
    if (!faderLocation) v.fail("faderLocation", "the scenario context is not set");
    if (!PlayerPosition) v.fail("PlayerPosition", "the trainee's head is not set (rig wiring or scene)");
    if (webGL) {
        if (!screenSpaceCanvas) v.fail("screenSpaceCanvas", "the browser build's panels need it");
        if (!ssPanel) v.fail("ssPanel", "the browser build's default panel is not set");
        if (!ssButton) v.fail("ssButton", "the browser build's button template is not set");
    } else {
        if (!scenarioUI) v.fail("scenarioUI", "the holder of hidden panels is not set");
        if (!worldCanvas) v.fail("worldCanvas", "shown panels are placed under it");
        // scenarioUI is tested again so that a missing one gives only the message above and not a
        // second one about its child.
        if (isPhoneViewer(platform) && scenarioUI && !panelHolder())
            v.fail("scenarioUI", "the phone viewers' panel holder (child 3 of child 0) is missing");
    }

    // The messages carry the names of the driver's reference fields, but the component itself is
    // looked up, so the check does not depend on start having filled those fields.
    const auto runner = [&](bool present, const char* field, std::size_t i) {
        if (!present) v.fail(field, fmt::format("phase {} needs this runner on the driver's own object", i));
    };
    for (std::size_t i = 0; i < phaseList.size(); ++i) {
        const ModulePhase& p = phaseList[i];
        const std::string at = fmt::format("phaseList[{}].", i);
        const PanelTemplate chosen = panelTemplateFor(platform, p);
        // std::string is needed for the comparison, since == on two char pointers would compare
        // addresses. A template from the phase record is reported with its place, such as
        // phaseList[2].UIPanelPrefab, and one from the driver by its plain field name.
        if (!chosen.prefab)
            v.fail(chosen.field == std::string("UIPanelPrefab") ? at + "UIPanelPrefab" : chosen.field,
                   fmt::format("phase {} ({}) has no panel template", i, phaseTypeName(p.phaseType)));
        const bool branching = p.phaseType == PhaseType::Branching;
        // A branching phase without choices passes, as no button has to be made for it.
        if (branching && !p.branchingButtons.empty() && !(webGL ? ssButton : buttonPrefab))
            v.fail(webGL ? "ssButton" : "buttonPrefab", fmt::format("phase {} has choices", i));
        // The browser's template wins over the others, and useBranchingPanel decides between the
        // remaining two. The field name and the prefab are picked by the same conditions and must
        // change together, or the message would name the wrong field.
        if (!branching && p.phaseType != PhaseType::QualitySelection && !p.panelButtons.empty()) {
            const char* field = webGL                 ? "ssButton"
                                : p.useBranchingPanel ? "branchingButtonPrefab"
                                                      : "buttonPrefab";
            const auto& prefab = webGL                 ? ssButton
                                 : p.useBranchingPanel ? branchingButtonPrefab
                                                       : buttonPrefab;
            if (!prefab) v.fail(field, fmt::format("phase {} has buttons", i));
        }
        switch (p.phaseType) {
        case PhaseType::Observation:
            runner(getComponent<ObservationPhase>(), "observationScript", i);
            break;
        case PhaseType::Quiz:
            runner(getComponent<Quiz>(), "quizScript", i);
            break;
        case PhaseType::Checklist:
            runner(getComponent<ChecklistPhase>(), "checklistScript", i);
            break;
        case PhaseType::InteractiveMenu:
            runner(getComponent<InteractiveMenu>(), "intMenu", i);
            break;
        case PhaseType::Inspection:
            runner(getComponent<InspectionPhase>(), "inspectionScript", i);
            break;
        default:
            break;
        }
        // Playback times count only when their modify flag is set, so an unused bad text is let
        // through. A freeze frame has no such flag and must have a readable time.
        const auto time = [&](bool used, const std::string& text, const char* field) {
            if (used && !parsePhaseTime(text))
                v.fail(at + field, "\"" + text + "\" is not a minutes:seconds time");
        };
        if (p.phaseType == PhaseType::Playback) {
            time(p.modifyStartTime, p.startAtTime, "startAtTime");
            time(p.modifyEndTime, p.endAtTime, "endAtTime");
        }
        if (p.phaseType == PhaseType::FreezeFrame) time(true, p.frameTime, "frameTime");
    }
}

// Goes one phase on from the current index. With 5 phases, index 1 dispatches phase 2 and index -1
// dispatches phase 0. At index 4 there is nothing to go on to, and ChangePhase takes up phase 4
// once more.
void DynamicScenarioBuilder::StartNextPhase() {
    const int c = currentPhaseIndex;
    const int n = static_cast<int>(phaseList.size());
    world().log().info("Start next Phase " + std::to_string(c));
    // Tested first so that an empty list cannot reach dispatchPhase: with n = 0, an index of 0 or
    // -1 goes to ChangePhase, which logs and ignores it.
    if (c >= n - 1) {
        ChangePhase(c);
        return;
    }
    if (c < -1) {
        world().log().error(fmt::format("StartNextPhase: current phase {} is outside the phase list", c));
        return;
    }
    dispatchPhase(c + 1);
}

// Starts the phase in the way its type asks for, so a jump to a quiz runs the quiz. ChangePhase
// would only swap the panels.
void DynamicScenarioBuilder::ChangePhaseTo(int PhaseIndex) {
    if (!checkIndex(PhaseIndex, "ChangePhaseTo")) return;
    dispatchPhase(PhaseIndex);
}

// Going on to phase k and jumping to it differ only in where the current index stood: both make
// phase k - 1 current before the hand-off, so a jump hides phase k - 1's panel on the way.
void DynamicScenarioBuilder::dispatchPhase(int k) {
    // k must lie in the list, as phaseList[k] is read without a further test. c may lie outside
    // it, for instance at -1 before the first phase, and is then logged as None.
    const int c = currentPhaseIndex;
    const auto logs = [&](const char* next) {
        world().log().info("This phase was " + (inList(c) ? phaseTypeName(phaseList[c].phaseType) : "None"));
        world().log().info(std::string("The next phase is ") + next);
    };
    switch (phaseList[k].phaseType) {
    case PhaseType::Title:
    case PhaseType::TitleWithImage:
    case PhaseType::Branching:
        logs(phaseList[k].phaseType == PhaseType::Branching ? "Branching" : "Title");
        // ChangePhase hides the panel of the current index before it makes k current. For k = 3
        // the index becomes 2 here, panel 2 is hidden, and the index then moves on to 3.
        currentPhaseIndex = k - 1;
        // Marks phase k as the one whose event RunPanelEvent fires.
        panelTo = k;
        ChangePhase(k);
        break;
    case PhaseType::Observation:
        logs("Observation");
        currentPhaseIndex = k - 1;
        panelTo = k;
        // The index must already be k - 1 here, because the set-up method adds one to reach k.
        SetUpObservationPhase(k);
        break;
    case PhaseType::Quiz:
        logs("Quiz");
        currentPhaseIndex = k - 1;
        panelTo = k;
        SetUpQuizOtherPanel(k);
        break;
    case PhaseType::Final:
        currentPhaseIndex = k - 1;
        ChangePhase(k);
        break;
    case PhaseType::Checklist:
        // The runner gets its data before it starts. Hiding comes before the index changes, so on
        // a jump from 5 to 2 it is panel 5 that goes. The index is left at k - 1, and PhaseDone
        // later adds the missing step.
        handToChecklist(phaseList[k]);
        HideCurrentPannel();
        currentPhaseIndex = k - 1;
        if (checklistScript) checklistScript->StartChecklistPhase();
        break;
    case PhaseType::Playback:
        // Here too the hiding needs the old index. The routine is given k as an argument, since
        // the index says k - 1 by the time it runs.
        HideCurrentPannel();
        currentPhaseIndex = k - 1;
        startRoutine(SetupPlaybackPhase(k));
        break;
    case PhaseType::FreezeFrame:
        HideCurrentPannel();
        currentPhaseIndex = k - 1;
        startRoutine(SetUpFreezeFrame(k));
        break;
    case PhaseType::InteractiveMenu:
        // A jump to a menu starts it, as going on to it does.
        currentPhaseIndex = k - 1;
        SetupIntMenuPhase(k);
        break;
    default:
        // A type without a case above, such as Inspection, changes neither the index nor a panel.
        world().log().info("Default Case called!");
        break;
    }
}

// Swaps panels whatever the phase type is, and starts no runner or video. Called for the phase
// that is already current, it hides the panel and then shows the same one again.
void DynamicScenarioBuilder::ChangePhase(int PhaseIndex) {
    if (!checkIndex(PhaseIndex, "ChangePhase")) return;
    if (warpPointsParent) warpPointsParent->setActive(false);
    engine::SceneObject* hidden = panelOf(currentPhaseIndex);
    if (hidden) hidden->setActive(false);
    world().log().info("Changing phase to " + std::to_string(PhaseIndex));
    if (hidden) returnToHolder(*hidden);

    ModulePhase& phase = phaseList[PhaseIndex];
    // A phase with a place of its own is left to the move routine. This return comes before the
    // index is changed and before the new panel is shown.
    if (phase.moveToThisLocation) {
        startRoutine(MoveAtPhaseStart(PhaseIndex, false));
        return;
    }
    // Set before the panel is tested, so a phase without a panel still becomes the current one.
    currentPhaseIndex = PhaseIndex;
    engine::SceneObject* panel = panelOf(PhaseIndex);
    if (!panel) return;
    panel->setActive(true);
    const std::string platform = platformId();
    // Browser panels belong to the screen-space canvas, so placing them before the trainee does
    // not apply.
    if (platform == "WebGL") return;
    if (!phase.dontMovePanel) {
        world().log().info("Where making the panel look!");
        placeBeforeTrainee(*panel, true);
    }
    // Stands outside the dontMovePanel test, so a panel that keeps its place goes through this as
    // well.
    if (platform == "Cardboard") pushIfNear(*panel);
}

// Uses the move routine whatever the record says in moveToThisLocation, and passes true for
// RunEvent where ChangePhase passes false. The index is not changed in this method itself.
void DynamicScenarioBuilder::FadeOutAndChangePhase(int PhaseIndex) {
    if (!checkIndex(PhaseIndex, "FadeOutAndChangePhase")) return;
    if (warpPointsParent) warpPointsParent->setActive(false);
    if (engine::SceneObject* hidden = panelOf(currentPhaseIndex)) {
        hidden->setActive(false);
        returnToHolder(*hidden);
    }
    startRoutine(MoveAtPhaseStart(PhaseIndex, true));
}

// Does nothing for an index outside the list, such as the -1 that stands before phase 0. Unlike
// ChangePhase, it does not give the panel back to its holder.
void DynamicScenarioBuilder::HideCurrentPannel() {
    if (engine::SceneObject* panel = panelOf(currentPhaseIndex)) panel->setActive(false);
}

// The phase meant is panelTo, which can differ from the current index: dispatchPhase sets it for
// title, branching, observation and quiz phases, and SetPanelTo or ReturnToPhase can point it
// elsewhere.
void DynamicScenarioBuilder::RunPanelEvent() {
    if (!checkIndex(panelTo, "RunPanelEvent")) return;
    phaseList[panelTo].runAfterPhase.invoke();
}

// The value is not checked here; one outside the list is logged and ignored when RunPanelEvent
// reads it.
void DynamicScenarioBuilder::SetPanelTo(int TargetPanel) {
    panelTo = TargetPanel;
}

// Expects index to be the phase after the current one, as dispatchPhase arranges. The record is
// taken by index, but the panel hidden is that of the current index, which then goes up by one:
// with index 4 and current 3, both end at 4.
void DynamicScenarioBuilder::SetUpObservationPhase(int index) {
    if (!checkIndex(index, "SetUpObservationPhase")) return;
    const ModulePhase& phase = phaseList[index];
    world().log().info(observationScript ? observationScript->sceneObject().name() + " (ObservationPhase)"
                                         : std::string("Null"));
    world().log().info(nameOf(phase.observationItemParent.get()));
    if (observationScript) observationScript->observationItemParent = phase.observationItemParent;
    HideCurrentPannel();
    if (observationScript) observationScript->allowObservationMovement = phase.moveDuringObservationPhase;
    // Advanced before the runner starts, so that a runner asking GetCurrentPhase gets the
    // observation record and not the one before it.
    currentPhaseIndex += 1;
    if (observationScript)
        observationScript->StartObservationPhase();
    else
        world().log().error("SetUpObservationPhase: no ObservationPhase on the driver's object");
}

// Has the same expectation about index as SetUpObservationPhase. SetUpQuizPhase, in contrast, runs
// the quiz of the current record and leaves the index alone.
void DynamicScenarioBuilder::SetUpQuizOtherPanel(int index) {
    if (!checkIndex(index, "SetUpQuizOtherPanel")) return;
    const ModulePhase& phase = phaseList[index];
    if (quizScript) {
        quizScript->randomQuestions = phase.randomQuestions;
        quizScript->questions = phase.quizQuestions;
    }
    HideCurrentPannel();
    if (quizScript) quizScript->isWebGL = isWebGL;
    currentPhaseIndex += 1;
    // A missing Quiz is logged after the panel has been hidden and the index advanced.
    if (quizScript)
        quizScript->StartQuiz();
    else
        world().log().error("SetUpQuizOtherPanel: no Quiz on the driver's object");
}

void DynamicScenarioBuilder::SetupIntMenuPhase(int index) {
    if (!checkIndex(index, "SetupIntMenuPhase")) return;
    const ModulePhase& phase = phaseList[index];
    world().log().info(std::to_string(phase.choices.size()));
    // Handed over before the start, since a menu started first would still hold the choices it had
    // before.
    if (intMenu) intMenu->choices = phase.choices;
    world().log().info(std::to_string(phase.choices.size()));
    HideCurrentPannel();
    currentPhaseIndex += 1;
    if (intMenu)
        intMenu->StartInteractiveMenu();
    else
        world().log().error("SetupIntMenuPhase: no InteractiveMenu on the driver's object");
}

// For a quiz that belongs to the phase already current, so no index is passed or changed. Without
// a Quiz it returns before the hiding, and the trainee keeps the panel in view.
void DynamicScenarioBuilder::SetUpQuizPhase() {
    if (!checkIndex(currentPhaseIndex, "SetUpQuizPhase")) return;
    const ModulePhase& phase = phaseList[currentPhaseIndex];
    world().log().info(phase.randomQuestions ? "True" : "False");
    if (!quizScript) {
        world().log().error("SetUpQuizPhase: no Quiz on the driver's object");
        return;
    }
    quizScript->randomQuestions = phase.randomQuestions;
    quizScript->questions = phase.quizQuestions;
    world().log().info(quizScript->randomQuestions ? "True" : "False");
    HideCurrentPannel();
    quizScript->isWebGL = isWebGL;
    quizScript->StartQuiz();
}

// Works on the current record, like SetUpQuizPhase. Both tests come before the hiding, so a
// refused call leaves the panel up.
void DynamicScenarioBuilder::SetUpInspectionPhase() {
    if (!checkIndex(currentPhaseIndex, "SetUpInspectionPhase")) return;
    if (!inspectionScript) {
        world().log().error("SetUpInspectionPhase: no InspectionPhase on the driver's object");
        return;
    }
    inspectionScript->gameObjectsWithInspections = phaseList[currentPhaseIndex].inspectionObjects;
    HideCurrentPannel();
    inspectionScript->StartInspectionPhase();
}

// Reads no phase record and so needs no index check. The panel is hidden even when the runner is
// missing.
void DynamicScenarioBuilder::SetUpFreeMovePhase() {
    HideCurrentPannel();
    if (freeMoveScript)
        freeMoveScript->StartFreeMove();
    else
        world().log().error("SetUpFreeMovePhase: no FreeMovePhase on the driver's object");
}

// The report is part of the phase's panel, not a runner on the driver, so it is searched for below
// that panel. A phase without a panel ends in the same error as a panel without a report.
void DynamicScenarioBuilder::StartReport(int Index) {
    if (!checkIndex(Index, "StartReport")) return;
    engine::SceneObject* panel = panelOf(Index);
    ReportController* report = panel ? panel->getComponentInChildren<ReportController>(true) : nullptr;
    if (!report) {
        world().log().error(fmt::format("StartReport: the panel of phase {} has no ReportController", Index));
        return;
    }
    if (platformId() == "WebGL") {
        // screenSpaceCanvas refers to a scene object and worldCanvas to the canvas itself, hence
        // the extra lookup here. Either way the report must have its canvas before LaunchReport.
        report->worldCanvas = screenSpaceCanvas ? screenSpaceCanvas->getComponent<engine::Canvas>() : nullptr;
        report->isWebGL = true;
    } else {
        report->worldCanvas = worldCanvas;
    }
    report->LaunchReport();
}

void DynamicScenarioBuilder::DisableWaypoints() {
    if (warpPointsParent) warpPointsParent->setActive(false);
}

// Lasts until the next panel change, as ChangePhase and FadeOutAndChangePhase switch the points
// off again.
void DynamicScenarioBuilder::Enablewaypoints() {
    if (warpPointsParent) warpPointsParent->setActive(true);
}

// Copies the settings only. dispatchPhase starts the runner as a separate step and tests for null
// again there.
void DynamicScenarioBuilder::handToChecklist(const ModulePhase& phase) {
    if (!checklistScript) {
        world().log().error("Checklist phase: no ChecklistPhase on the driver's object");
        return;
    }
    checklistScript->checklistItems = phase.checklistItems;
    checklistScript->objectInScene = phase.objectForChecklist;
    checklistScript->repeatPhaseUponFailure = phase.repeatUponFailure;
    checklistScript->walkAroundObject = phase.walkAroundObject;
}

// Null while the index lies outside the list, for instance at -1. The pointer leads into the
// vector itself, so it must not be kept across a change to the size of phaseList.
ModulePhase* DynamicScenarioBuilder::GetCurrentPhase() {
    return inList(currentPhaseIndex) ? &phaseList[static_cast<std::size_t>(currentPhaseIndex)] : nullptr;
}

// Fits phases that run with the index still one short, such as a checklist. For checklist 3 the
// index is 2: when done, it becomes 3 and StartNextPhase dispatches 4; on a repeat it stays 2 and
// phase 3 is dispatched again.
void DynamicScenarioBuilder::PhaseDone(bool repeat) {
    if (!repeat) currentPhaseIndex += 1;
    StartNextPhase();
}

// Sets the place only; no panel is shown and no runner started. Hiding comes first because it
// needs the old index.
void DynamicScenarioBuilder::ReturnToPhase(int index) {
    if (engine::SceneObject* panel = panelOf(currentPhaseIndex)) panel->setActive(false);
    currentPhaseIndex = index;
    panelTo = index;
}

std::string DynamicScenarioBuilder::platformId() const {
    // The leading :: is needed, because inside the class the plain name finds this member and
    // hides the free function that takes a world.
    return ::platformId(world());
}

// Depends on the order of the children in the scene, so moving objects under scenarioUI can change
// what is found. Null when a step on the way is missing.
engine::SceneObject* DynamicScenarioBuilder::panelHolder() const {
    engine::SceneObject* first = scenarioUI ? scenarioUI->child(0) : nullptr;
    return first ? first->child(3) : nullptr;
}

bool DynamicScenarioBuilder::inList(int index) const {
    return index >= 0 && index < static_cast<int>(phaseList.size());
}

// Null stands both for an index outside the list and for a record without a panel, so callers need
// one test for the two.
engine::SceneObject* DynamicScenarioBuilder::panelOf(int index) const {
    return inList(index) ? phaseList[index].instantiatedPanel.get() : nullptr;
}

// The logging form of inList; operation is the name of the refused call. With 5 phases, index 5 is
// reported as outside 0 to 4.
bool DynamicScenarioBuilder::checkIndex(int index, const char* operation) const {
    if (inList(index)) return true;
    world().log().error(fmt::format("{}: phase {} is outside the phase list (0 to {}); ignored", operation,
                                    index, static_cast<int>(phaseList.size()) - 1));
    return false;
}

Fader* DynamicScenarioBuilder::fader() const {
    return faderLocation ? faderLocation->fader.get() : nullptr;
}

// Ties text names to members for scene data and scene events. The text is separate from the C++
// name, so after a renaming the old text must stay for existing scenes to match, spellings such as
// HideCurrentPannel included.
void DynamicScenarioBuilder::describe(engine::TypeBuilder<DynamicScenarioBuilder>& t) {
    using D = DynamicScenarioBuilder;
    t.base<engine::Component>();
    t.field("image", &D::image);
    t.field("windowHeight", &D::windowHeight);
    t.field("environment", &D::environment);
    t.field("scenarioUI", &D::scenarioUI);
    t.field("warpPointsParent", &D::warpPointsParent);
    t.field("buttonPrefab", &D::buttonPrefab);
    t.field("titleTextPrefab", &D::titleTextPrefab);
    t.field("worldSpaceBranchingPanelPrefab", &D::worldSpaceBranchingPanelPrefab);
    t.field("worldSpaceBranchingPanelButton", &D::worldSpaceBranchingPanelButton);
    t.field("branchingPanelPrefab", &D::branchingPanelPrefab);
    t.field("branchingButtonPrefab", &D::branchingButtonPrefab);
    t.field("qualitySelectionPrefab", &D::qualitySelectionPrefab);
    t.field("ssButton", &D::ssButton);
    t.field("ssPanel", &D::ssPanel);
    t.field("screenSpaceCanvas", &D::screenSpaceCanvas);
    t.field("faderLocation", &D::faderLocation);
    t.field("worldCanvas", &D::worldCanvas);
    t.field("phaseList", &D::phaseList);
    t.field("PlayerPosition", &D::PlayerPosition);
    t.field("isWebGL", &D::isWebGL);
    t.field("showSettings", &D::showSettings);
    // This reference and the six runner references after it are overwritten in start with whatever
    // is found there, null included.
    t.field("MPS", &D::MPS);
    t.field("observationScript", &D::observationScript);
    t.field("intMenu", &D::intMenu);
    t.field("inspectionScript", &D::inspectionScript);
    t.field("checklistScript", &D::checklistScript);
    t.field("quizScript", &D::quizScript);
    t.field("freeMoveScript", &D::freeMoveScript);
    t.field("restartingScenario", &D::restartingScenario);
    t.field("screen", &D::screen);
    t.field("vidPlayer", &D::vidPlayer);
    t.field("videoStarted", &D::videoStarted);
    t.field("endingPlaybackPhase", &D::endingPlaybackPhase);
    t.field("audioSource", &D::audioSource);
    t.field("clipEndTime", &D::clipEndTime);
    t.field("playbackControls", &D::playbackControls);
    t.field("SSPlaybackControls", &D::SSPlaybackControls);
    t.field("controlsToUse", &D::controlsToUse);
    t.field("settingsManager", &D::settingsManager);
    t.field("subPlayer", &D::subPlayer);
    // subPlayerCoroutine is a run-time handle, not data.
    t.field("isMoving", &D::isMoving);
    t.field("panelTo", &D::panelTo);
    t.field("currentPhaseIndex", &D::currentPhaseIndex);
    t.field("branchingPanel", &D::branchingPanel);
    t.field("buttonsBackToBranch", &D::buttonsBackToBranch);
    t.field("continueButtons", &D::continueButtons);
    t.field("SS_TitleWithImage", &D::SS_TitleWithImage);
    t.field("UI_TitleWithImage", &D::UI_TitleWithImage);

    // The operations listed return void. Methods that return a Routine, such as
    // SetupPlaybackPhase, are left out, as a routine has to be started by someone.
    t.op("StartNextPhase", &D::StartNextPhase);
    t.op("ChangePhase", &D::ChangePhase);
    t.op("ChangePhaseTo", &D::ChangePhaseTo);
    t.op("FadeOutAndChangePhase", &D::FadeOutAndChangePhase);
    t.op("HideCurrentPannel", &D::HideCurrentPannel);
    t.op("RunPanelEvent", &D::RunPanelEvent);
    t.op("SetPanelTo", &D::SetPanelTo);
    t.op("SetUpObservationPhase", &D::SetUpObservationPhase);
    t.op("SetUpQuizOtherPanel", &D::SetUpQuizOtherPanel);
    t.op("SetupIntMenuPhase", &D::SetupIntMenuPhase);
    t.op("SetUpQuizPhase", &D::SetUpQuizPhase);
    t.op("SetUpInspectionPhase", &D::SetUpInspectionPhase);
    t.op("SetUpFreeMovePhase", &D::SetUpFreeMovePhase);
    t.op("StartReport", &D::StartReport);
    t.op("DisableWaypoints", &D::DisableWaypoints);
    t.op("Enablewaypoints", &D::Enablewaypoints);
    t.op("UnParentUI", &D::UnParentUI);
    t.op("ParentUI", &D::ParentUI);
    t.op("ResetUILocation", &D::ResetUILocation);
    t.op("SetActiveAfterDelay", &D::SetActiveAfterDelay);
    t.op("SetInactiveAfterDelay", &D::SetInactiveAfterDelay);
    t.op("PlaySound", &D::PlaySound);
    t.op("PlaySpatialAudio", &D::PlaySpatialAudio);
    t.op("PlayTimelineAfterDelay", &D::PlayTimelineAfterDelay);
    t.op("ToggleFog", &D::ToggleFog);
    t.op("CameraRotate", &D::CameraRotate);
    t.op("EnableClickDrag", &D::EnableClickDrag);
    t.op("DisableClickDrag", &D::DisableClickDrag);
    t.op("RestartScenario", &D::RestartScenario);
    t.op("QuitApp", &D::QuitApp);
    t.op("DebugFunction", &D::DebugFunction);
    t.op("RemoveBranchingButton", &D::RemoveBranchingButton);
    t.op("SmoothScreenOffWrapper", &D::SmoothScreenOffWrapper);
    t.op("PlayClip", &D::PlayClip);
    // This is the void method; CheckVideoPlay, which differs only in the case of one letter,
    // returns a Routine.
    t.op("checkVideoPlay", &D::checkVideoPlay);
    t.op("SelectClipByLocation", &D::SelectClipByLocation);
    t.op("SelectClipByFile", &D::SelectClipByFile);
    t.op("CloseVideo", &D::CloseVideo);
}
