#include "scenario/driver/DynamicScenarioBuilder.h"

#include "engine/anim/Timeline.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "interaction/cameras/WebGLCameraDrag.h"
#include "interaction/fades/Fader.h"
#include "media/subtitles/SubtitleDisplayer.h"
#include "media/video/VideoModuleControls.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/settings/SettingsManager.h"
#include "platform/util/ExtensionClass.h"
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
#include <glm/geometric.hpp>

namespace {

constexpr float kNearPanel = 1.5f;   // panels nearer to the head than this are pushed back
constexpr float kFixedHeight = 1.5f; // panel height after a move, and the rig's eye height
constexpr float kSceneEventDelay = 1.5f;
constexpr float kRestartDelay = 3.0f;

engine::SceneObject* ancestor(engine::SceneObject* o, int levels) {
    for (int i = 0; o && i < levels; ++i)
        o = o->parent();
    return o;
}

// A label shows the text: the kind the template is meant to carry first, else the other kind.
void setLabel(engine::SceneObject& holder, const std::string& text, bool screenSpace, bool searchChildren) {
    engine::Text* canvasLabel = searchChildren ? holder.getComponentInChildren<engine::Text>(true)
                                               : holder.getComponent<engine::Text>();
    engine::TextMesh* worldLabel = searchChildren ? holder.getComponentInChildren<engine::TextMesh>(true)
                                                  : holder.getComponent<engine::TextMesh>();
    if (canvasLabel && (screenSpace || !worldLabel))
        canvasLabel->text = text;
    else if (worldLabel)
        worldLabel->text = text;
}

void setChildImage(engine::SceneObject& panel, const char* child,
                   const std::shared_ptr<engine::Sprite>& sprite) {
    engine::SceneObject* o = panel.findChild(child);
    engine::Image* img = o ? o->getComponent<engine::Image>() : nullptr;
    if (img) img->sprite = sprite;
}

std::string nameOf(const engine::SceneObject* o) {
    return o ? o->name() : std::string("Null");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up and phase panels

void DynamicScenarioBuilder::start() {
    settingsManager = world().findFirst<SettingsManager>(true);
    if (!settingsManager) {
        engine::SceneObject& holder = sceneObject().scene()->createObject("_SettingsDataManager");
        settingsManager = &holder.addComponent<SettingsManager>();
        world().dontDestroyOnLoad(holder);
    }
    settingsManager->InitializeSceneSettings();

    observationScript = getComponent<ObservationPhase>();
    intMenu = getComponent<InteractiveMenu>();
    inspectionScript = getComponent<InspectionPhase>();
    checklistScript = getComponent<ChecklistPhase>();
    quizScript = getComponent<Quiz>();
    freeMoveScript = getComponent<FreeMovePhase>();
    MPS = world().findFirst<MultiplatformSetup>();
    vidPlayer = world().findFirst<engine::VideoPlayer>();
    if (vidPlayer) audioSource = vidPlayer->getComponent<engine::AudioSource>();

    if (platformId() == "WebGL") {
        isWebGL = true;
        if (auto* renewal = getComponent<TimerRenewal>()) renewal->isWebGL = true;
    }

    for (int i = 0; i < static_cast<int>(phaseList.size()); ++i)
        buildPanel(i);
    showFirstPanel();
}

DynamicScenarioBuilder::PanelTemplate
DynamicScenarioBuilder::panelTemplateFor(const std::string& platform, const ModulePhase& phase) const {
    const bool webGL = platform == "WebGL";
    // An empty template falls back to the default panel of the build.
    std::shared_ptr<engine::Prefab> ownPrefab = phase.UIPanelPrefab;
    const char* ownField = "UIPanelPrefab";
    if (!ownPrefab) {
        ownPrefab = webGL ? ssPanel : titleTextPrefab;
        ownField = webGL ? "ssPanel" : "titleTextPrefab";
    }
    const bool withImage = phase.phaseType == PhaseType::TitleWithImage;
    if (isPhoneViewer(platform)) {
        if (phase.useBranchingPanel)
            return {worldSpaceBranchingPanelPrefab, PanelParent::PanelHolder,
                    "worldSpaceBranchingPanelPrefab"};
        if (withImage) return {UI_TitleWithImage, PanelParent::PanelHolder, "UI_TitleWithImage"};
        return {ownPrefab, PanelParent::PanelHolder, ownField};
    }
    if (webGL) {
        if (phase.phaseType == PhaseType::QualitySelection)
            return {qualitySelectionPrefab, PanelParent::ScreenSpaceCanvas, "qualitySelectionPrefab"};
        if (withImage) return {SS_TitleWithImage, PanelParent::ScreenSpaceCanvas, "SS_TitleWithImage"};
        if (phase.useBranchingPanel)
            return {branchingPanelPrefab, PanelParent::ScreenSpaceCanvas, "branchingPanelPrefab"};
        return {ownPrefab, PanelParent::ScreenSpaceCanvas, ownField};
    }
    if (withImage) return {UI_TitleWithImage, PanelParent::ScenarioUI, "UI_TitleWithImage"};
    return {ownPrefab, PanelParent::ScenarioUI, ownField};
}

void DynamicScenarioBuilder::buildPanel(int index) {
    ModulePhase& phase = phaseList[index];
    const std::string platform = platformId();
    const bool webGL = platform == "WebGL";
    if (!phase.UIPanelPrefab) phase.UIPanelPrefab = webGL ? ssPanel : titleTextPrefab;

    const PanelTemplate chosen = panelTemplateFor(platform, phase);
    engine::SceneObject* parent = chosen.parent == PanelParent::PanelHolder         ? panelHolder()
                                  : chosen.parent == PanelParent::ScreenSpaceCanvas ? screenSpaceCanvas.get()
                                                                                    : scenarioUI.get();
    std::string error;
    engine::SceneObject* panel =
        chosen.prefab && parent ? engine::instantiate(world(), *chosen.prefab, parent, &error) : nullptr;
    if (!panel) {
        world().log().error(fmt::format("DynamicScenarioBuilder: no panel for phase {} ({}){}", index,
                                        chosen.field, error.empty() ? "" : ": " + error));
        return;
    }
    phase.instantiatedPanel = panel;
    if (chosen.prefab == UI_TitleWithImage || chosen.prefab == SS_TitleWithImage)
        setChildImage(*panel, "Image", phase.panelImage);
    panel->setActive(false);

    const bool quality = phase.phaseType == PhaseType::QualitySelection;
    if (engine::SceneObject* title = panel->findChild("Panel_Title"); title && !quality) {
        panel->setName(phase.panelTitle);
        setLabel(*title, phase.panelTitle, webGL, false);
    }
    if (engine::SceneObject* body = panel->findChild("Body_Text"); body && !quality)
        setLabel(*body, phase.panelText, webGL, false);

    if (phase.phaseType == PhaseType::Branching)
        addBranchingChoices(index, *panel);
    else if (!quality)
        addPanelButtons(index, *panel);

    setChildImage(*panel, "ImagePlaceholder", phase.infographic);
}

engine::SceneObject* DynamicScenarioBuilder::addButton(const std::shared_ptr<engine::Prefab>& prefab,
                                                       engine::SceneObject& parent,
                                                       const std::string& caption, std::size_t position,
                                                       bool screenSpace) {
    std::string error;
    engine::SceneObject* button = prefab ? engine::instantiate(world(), *prefab, &parent, &error) : nullptr;
    if (!button) {
        world().log().error("DynamicScenarioBuilder: no button template for \"" + caption + "\"" +
                            (error.empty() ? "" : ": " + error));
        return nullptr;
    }
    setLabel(*button, caption, screenSpace, true);
    button->setName("Button0" + std::to_string(position + 1));
    return button;
}

void DynamicScenarioBuilder::addPanelButtons(int index, engine::SceneObject& panel) {
    ModulePhase& phase = phaseList[index];
    if (phase.panelButtons.empty()) return;
    engine::SceneObject* holder = panel.findChild("Buttons");
    if (!holder) {
        world().log().error(fmt::format("DynamicScenarioBuilder: the panel of phase {} has buttons but no "
                                        "\"Buttons\" child",
                                        index));
        return;
    }
    const bool webGL = platformId() == "WebGL";
    // Branching button templates carry canvas labels on every platform.
    const auto& prefab = webGL ? ssButton : phase.useBranchingPanel ? branchingButtonPrefab : buttonPrefab;
    const bool screenSpace = webGL || phase.useBranchingPanel;
    for (std::size_t j = 0; j < phase.panelButtons.size(); ++j) {
        const std::string& caption = phase.panelButtons[j].buttonText;
        engine::SceneObject* button = addButton(prefab, *holder, caption, j, screenSpace);
        if (!button) continue;
        if (caption == "Choose Again") {
            buttonsBackToBranch.push_back(button);
        } else if (caption == "Move On") {
            button->setActive(false);
            continueButtons.push_back(button);
        }
        if (auto* ui = button->getComponentInChildren<engine::Button>(true))
            ui->onClick.add(*this, [this, index, j] {
                if (inList(index) && j < phaseList[index].panelButtons.size())
                    phaseList[index].panelButtons[j].buttonAction.invoke();
            });
    }
}

void DynamicScenarioBuilder::addBranchingChoices(int index, engine::SceneObject& panel) {
    ModulePhase& phase = phaseList[index];
    branchingPanel = &panel;
    if (phase.branchingButtons.empty()) return;
    engine::SceneObject* holder = panel.findChild("Buttons");
    if (!holder) {
        world().log().error(fmt::format("DynamicScenarioBuilder: the branching panel of phase {} has no "
                                        "\"Buttons\" child",
                                        index));
        return;
    }
    const bool webGL = platformId() == "WebGL";
    for (std::size_t j = 0; j < phase.branchingButtons.size(); ++j) {
        engine::SceneObject* button = addButton(webGL ? ssButton : buttonPrefab, *holder,
                                                phase.branchingButtons[j].buttonText, j, webGL);
        if (!button) continue;
        engine::Ref<engine::SceneObject> self(button);
        if (auto* ui = button->getComponentInChildren<engine::Button>(true))
            ui->onClick.add(*this, [this, index, j, self] {
                if (!inList(index) || j >= phaseList[index].branchingButtons.size()) return;
                BranchingButtonContents& choice = phaseList[index].branchingButtons[j];
                const bool removable = !choice.doNotRemove;
                choice.buttonAction.invoke();
                if (removable && self) onChoiceUsed(*self, index);
            });
    }
}

void DynamicScenarioBuilder::onChoiceUsed(engine::SceneObject& choice, int phaseIndex) {
    RemoveBranchingButton(&choice);
    // The choice's own panel: with several branching phases the last one's panel is the wrong one.
    engine::SceneObject* panel = panelOf(phaseIndex);
    engine::SceneObject* holder = panel ? panel->findChild("Buttons") : nullptr;
    if (!holder) return;
    for (auto& child : holder->children())
        if (child->activeSelf()) return;
    for (auto& b : buttonsBackToBranch)
        if (b) b->setActive(false);
    for (auto& b : continueButtons)
        if (b) b->setActive(true);
}

void DynamicScenarioBuilder::showFirstPanel() {
    engine::SceneObject* first = panelOf(0);
    if (first && platformId() != "WebGL") {
        engine::Transform& t = first->transform();
        t.setLocalPosition({0.0f, windowHeight, 2.0f});
        const glm::vec3 e = t.eulerAngles();
        t.setEulerAngles({0.0f, e.y, e.z});
        world().log().info("DSB Reparenting");
        if (worldCanvas) first->setParent(&worldCanvas->sceneObject(), true);
    }
    if (first) first->setActive(true);
    currentPhaseIndex = 0;
    if (warpPointsParent) warpPointsParent->setActive(false);
}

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
        if (isPhoneViewer(platform) && scenarioUI && !panelHolder())
            v.fail("scenarioUI", "the phone viewers' panel holder (child 3 of child 0) is missing");
    }

    const auto runner = [&](bool present, const char* field, std::size_t i) {
        if (!present) v.fail(field, fmt::format("phase {} needs this runner on the driver's own object", i));
    };
    for (std::size_t i = 0; i < phaseList.size(); ++i) {
        const ModulePhase& p = phaseList[i];
        const std::string at = fmt::format("phaseList[{}].", i);
        const PanelTemplate chosen = panelTemplateFor(platform, p);
        if (!chosen.prefab)
            v.fail(chosen.field == std::string("UIPanelPrefab") ? at + "UIPanelPrefab" : chosen.field,
                   fmt::format("phase {} ({}) has no panel template", i, phaseTypeName(p.phaseType)));
        const bool branching = p.phaseType == PhaseType::Branching;
        if (branching && !p.branchingButtons.empty() && !(webGL ? ssButton : buttonPrefab))
            v.fail(webGL ? "ssButton" : "buttonPrefab", fmt::format("phase {} has choices", i));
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

// ---------------------------------------------------------------------------------------------
// Phase switching

void DynamicScenarioBuilder::StartNextPhase() {
    const int c = currentPhaseIndex;
    const int n = static_cast<int>(phaseList.size());
    world().log().info("Start next Phase " + std::to_string(c));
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

void DynamicScenarioBuilder::ChangePhaseTo(int PhaseIndex) {
    if (!checkIndex(PhaseIndex, "ChangePhaseTo")) return;
    dispatchPhase(PhaseIndex);
}

// Going on to phase k and jumping to it differ only in where the current index stood: both make
// phase k - 1 current before the hand-off, so a jump hides phase k - 1's panel on the way.
void DynamicScenarioBuilder::dispatchPhase(int k) {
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
        currentPhaseIndex = k - 1;
        panelTo = k;
        ChangePhase(k);
        break;
    case PhaseType::Observation:
        logs("Observation");
        currentPhaseIndex = k - 1;
        panelTo = k;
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
        handToChecklist(phaseList[k]);
        HideCurrentPannel();
        currentPhaseIndex = k - 1;
        if (checklistScript) checklistScript->StartChecklistPhase();
        break;
    case PhaseType::Playback:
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
        world().log().info("Default Case called!");
        break;
    }
}

void DynamicScenarioBuilder::ChangePhase(int PhaseIndex) {
    if (!checkIndex(PhaseIndex, "ChangePhase")) return;
    if (warpPointsParent) warpPointsParent->setActive(false);
    engine::SceneObject* hidden = panelOf(currentPhaseIndex);
    if (hidden) hidden->setActive(false);
    world().log().info("Changing phase to " + std::to_string(PhaseIndex));
    if (hidden) returnToHolder(*hidden);

    ModulePhase& phase = phaseList[PhaseIndex];
    if (phase.moveToThisLocation) {
        startRoutine(MoveAtPhaseStart(PhaseIndex, false));
        return;
    }
    currentPhaseIndex = PhaseIndex;
    engine::SceneObject* panel = panelOf(PhaseIndex);
    if (!panel) return;
    panel->setActive(true);
    const std::string platform = platformId();
    if (platform == "WebGL") return;
    if (!phase.dontMovePanel) {
        world().log().info("Where making the panel look!");
        placeBeforeTrainee(*panel, true);
    }
    if (platform == "Cardboard") pushIfNear(*panel);
}

void DynamicScenarioBuilder::FadeOutAndChangePhase(int PhaseIndex) {
    if (!checkIndex(PhaseIndex, "FadeOutAndChangePhase")) return;
    if (warpPointsParent) warpPointsParent->setActive(false);
    if (engine::SceneObject* hidden = panelOf(currentPhaseIndex)) {
        hidden->setActive(false);
        returnToHolder(*hidden);
    }
    startRoutine(MoveAtPhaseStart(PhaseIndex, true));
}

void DynamicScenarioBuilder::HideCurrentPannel() {
    if (engine::SceneObject* panel = panelOf(currentPhaseIndex)) panel->setActive(false);
}

void DynamicScenarioBuilder::RunPanelEvent() {
    if (!checkIndex(panelTo, "RunPanelEvent")) return;
    phaseList[panelTo].runAfterPhase.invoke();
}

void DynamicScenarioBuilder::SetPanelTo(int TargetPanel) {
    panelTo = TargetPanel;
}

void DynamicScenarioBuilder::SetUpObservationPhase(int index) {
    if (!checkIndex(index, "SetUpObservationPhase")) return;
    const ModulePhase& phase = phaseList[index];
    world().log().info(observationScript ? observationScript->sceneObject().name() + " (ObservationPhase)"
                                         : std::string("Null"));
    world().log().info(nameOf(phase.observationItemParent.get()));
    if (observationScript) observationScript->observationItemParent = phase.observationItemParent;
    HideCurrentPannel();
    if (observationScript) observationScript->allowObservationMovement = phase.moveDuringObservationPhase;
    currentPhaseIndex += 1;
    if (observationScript)
        observationScript->StartObservationPhase();
    else
        world().log().error("SetUpObservationPhase: no ObservationPhase on the driver's object");
}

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
    if (quizScript)
        quizScript->StartQuiz();
    else
        world().log().error("SetUpQuizOtherPanel: no Quiz on the driver's object");
}

void DynamicScenarioBuilder::SetupIntMenuPhase(int index) {
    if (!checkIndex(index, "SetupIntMenuPhase")) return;
    const ModulePhase& phase = phaseList[index];
    world().log().info(std::to_string(phase.choices.size()));
    if (intMenu) intMenu->choices = phase.choices;
    world().log().info(std::to_string(phase.choices.size()));
    HideCurrentPannel();
    currentPhaseIndex += 1;
    if (intMenu)
        intMenu->StartInteractiveMenu();
    else
        world().log().error("SetupIntMenuPhase: no InteractiveMenu on the driver's object");
}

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

void DynamicScenarioBuilder::SetUpFreeMovePhase() {
    HideCurrentPannel();
    if (freeMoveScript)
        freeMoveScript->StartFreeMove();
    else
        world().log().error("SetUpFreeMovePhase: no FreeMovePhase on the driver's object");
}

void DynamicScenarioBuilder::StartReport(int Index) {
    if (!checkIndex(Index, "StartReport")) return;
    engine::SceneObject* panel = panelOf(Index);
    ReportController* report = panel ? panel->getComponentInChildren<ReportController>(true) : nullptr;
    if (!report) {
        world().log().error(fmt::format("StartReport: the panel of phase {} has no ReportController", Index));
        return;
    }
    if (platformId() == "WebGL") {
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

void DynamicScenarioBuilder::Enablewaypoints() {
    if (warpPointsParent) warpPointsParent->setActive(true);
}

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

// The playback and freeze-frame set-ups come with the video phases.
engine::Routine DynamicScenarioBuilder::SetupPlaybackPhase(int phaseIndex) {
    (void)phaseIndex;
    co_return;
}

engine::Routine DynamicScenarioBuilder::SetUpFreezeFrame(int phaseIndex) {
    (void)phaseIndex;
    co_return;
}

// ---------------------------------------------------------------------------------------------
// Operations for scene events

void DynamicScenarioBuilder::SetActiveAfterDelay(engine::Ref<engine::SceneObject> objectToActivate) {
    startRoutine(setActiveAfterDelay(objectToActivate, true));
}

void DynamicScenarioBuilder::SetInactiveAfterDelay(engine::Ref<engine::SceneObject> objectToHide) {
    startRoutine(setActiveAfterDelay(objectToHide, false));
}

engine::Routine DynamicScenarioBuilder::setActiveAfterDelay(engine::Ref<engine::SceneObject> target,
                                                            bool active) {
    co_await engine::wait(kSceneEventDelay);
    if (target) target->setActive(active);
}

void DynamicScenarioBuilder::PlaySound(std::shared_ptr<engine::AudioClip> soundToPlay) {
    engine::SceneObject* rig = PlayerPosition ? PlayerPosition->parent() : nullptr;
    engine::AudioSource* source = rig ? rig->getComponent<engine::AudioSource>() : nullptr;
    if (!source) {
        world().log().warning("PlaySound: the trainee's rig has no audio source");
        return;
    }
    ExtensionClass::Play(*source, std::move(soundToPlay));
}

void DynamicScenarioBuilder::PlaySpatialAudio(engine::Ref<engine::AudioSource> source) {
    if (source) source->play();
}

void DynamicScenarioBuilder::PlayTimelineAfterDelay(engine::Ref<engine::Timeline> timelineToPlay) {
    startRoutine(playTimelineAfterDelay(timelineToPlay));
}

engine::Routine DynamicScenarioBuilder::playTimelineAfterDelay(engine::Ref<engine::Timeline> timeline) {
    co_await engine::wait(kSceneEventDelay);
    if (timeline) timeline->play();
}

void DynamicScenarioBuilder::ToggleFog() {
    bool& fog = engine::RenderSettings::of(world()).fog;
    fog = !fog;
}

void DynamicScenarioBuilder::CameraRotate(float rotationAmount) {
    startRoutine(cameraRotate(rotationAmount));
}

engine::Routine DynamicScenarioBuilder::cameraRotate(float rotationAmount) {
    co_await engine::wait(kSceneEventDelay);
    engine::SceneObject* rig = PlayerPosition ? PlayerPosition->parent() : nullptr;
    if (!rig) co_return;
    const float headYaw = PlayerPosition->transform().eulerAngles().y;
    rig->transform().setEulerAngles({0.0f, headYaw + rotationAmount, 0.0f});
}

void DynamicScenarioBuilder::EnableClickDrag() {
    if (auto* drag = world().findFirst<WebGLCameraDrag>(true)) drag->EnableClickDrag(true);
}

void DynamicScenarioBuilder::DisableClickDrag() {
    if (auto* drag = world().findFirst<WebGLCameraDrag>(true)) drag->EnableClickDrag(false);
}

void DynamicScenarioBuilder::RestartScenario() {
    startRoutine(RestartDelay());
}

engine::Routine DynamicScenarioBuilder::RestartDelay() {
    if (restartingScenario) co_return;
    restartingScenario = true;
    if (Fader* f = fader()) f->StartFadeOut();
    co_await engine::wait(kRestartDelay);
    engine::Scene* active = world().activeScene();
    const std::string name = active ? active->name() : sceneObject().scene()->name();
    if (platformId() == "WebGL" && settingsManager) settingsManager->localData = SettingsData{};
    engine::SceneManager::of(world()).loadScene(name);
}

void DynamicScenarioBuilder::QuitApp() {
    world().requestQuit();
}

void DynamicScenarioBuilder::DebugFunction(std::string WhichDebug) {
    world().log().info("Debug called from " + WhichDebug);
}

void DynamicScenarioBuilder::RemoveBranchingButton(engine::Ref<engine::SceneObject> buttonHolder) {
    if (buttonHolder) buttonHolder->setActive(false);
}

void DynamicScenarioBuilder::SmoothScreenOffWrapper() {
    startRoutine(SmoothScreenOff());
}

engine::Routine DynamicScenarioBuilder::SmoothScreenOff() {
    if (Fader* f = fader()) co_await f->FadeOut();
    if (screen) screen->setActive(false);
    if (Fader* f = fader()) co_await f->FadeIn();
    // Scenes that use this are built around a closing part at phase 9.
    ChangePhaseTo(9);
}

// ---------------------------------------------------------------------------------------------
// Panel placement and moves to a phase's place

void DynamicScenarioBuilder::placeBeforeTrainee(engine::SceneObject& panel, bool atEyeHeight) {
    engine::Transform& t = panel.transform();
    t.setEulerAngles({0.0f, t.eulerAngles().y, 0.0f});
    if (worldCanvas) panel.setParent(&worldCanvas->sceneObject(), true);
    glm::vec3 p = t.position();
    p.y = atEyeHeight && PlayerPosition ? PlayerPosition->transform().position().y : kFixedHeight;
    t.setPosition(p);
    pushIfNear(panel);
}

void DynamicScenarioBuilder::pushIfNear(engine::SceneObject& panel) {
    if (!PlayerPosition) return;
    engine::Transform& t = panel.transform();
    const float d = glm::distance(t.position(), PlayerPosition->transform().position());
    world().log().info(fmt::format("distance: {}", d));
    if (d < kNearPanel) {
        t.translate({0.0f, 0.0f, 1.0f}, engine::Space::Self);
        const glm::vec3 e = t.localEulerAngles();
        t.setLocalEulerAngles({e.x, e.y, 0.0f});
    }
}

void DynamicScenarioBuilder::returnToHolder(engine::SceneObject& panel) {
    const std::string platform = platformId();
    if (platform == "WebGL") return;
    engine::SceneObject* holder = platform == "Cardboard" ? panelHolder() : scenarioUI.get();
    if (holder) panel.setParent(holder, true);
}

engine::Routine DynamicScenarioBuilder::MoveAtPhaseStart(int PhaseIndex, bool RunEvent) {
    if (isMoving) co_return;
    if (!checkIndex(PhaseIndex, "MoveAtPhaseStart")) co_return;
    world().log().info("Teleport triggered");
    isMoving = true;
    if (Fader* f = fader()) f->StartFadeOut();
    co_await engine::wait(kSceneEventDelay);
    currentPhaseIndex = PhaseIndex;
    if (inList(PhaseIndex)) moveRig(phaseList[PhaseIndex]);
    if (Fader* f = fader()) f->StartFadeIn();
    if (engine::SceneObject* panel = panelOf(currentPhaseIndex)) {
        panel->setActive(true);
        if (platformId() != "WebGL") placeBeforeTrainee(*panel, false);
    }
    if (RunEvent) RunPanelEvent();
    isMoving = false;
}

void DynamicScenarioBuilder::moveRig(const ModulePhase& phase) {
    engine::SceneObject* target = phase.moveToThisLocation.get();
    engine::SceneObject* head = PlayerPosition.get();
    if (!target || !head) return;
    const std::string platform = platformId();
    const engine::Transform& L = target->transform();
    const glm::vec3 angles = L.eulerAngles();
    engine::SceneObject* headParent = head->parent();
    const auto turnedAngles = [&] {
        const float headYaw = head->transform().eulerAngles().y;
        const float parentYaw = headParent ? headParent->transform().localEulerAngles().y : 0.0f;
        return glm::vec3(angles.x, angles.y - headYaw + parentYaw, angles.z);
    };
    const int levels = isPhoneViewer(platform) ? 4 : platform == "WebGL" ? 1 : isHeadset(platform) ? 2 : 0;
    if (levels == 0) return;
    engine::SceneObject* rig = ancestor(head, levels);
    if (!rig) {
        world().log().error(
            fmt::format("MoveAtPhaseStart: the trainee's head has no ancestor {} levels up to move", levels));
        return;
    }
    engine::Transform& r = rig->transform();
    if (isPhoneViewer(platform)) {
        r.setPosition(L.position() + glm::vec3(0.0f, kFixedHeight, 0.0f));
        r.setLocalEulerAngles(turnedAngles());
    } else if (platform == "WebGL") {
        r.setPosition(L.position() + glm::vec3(0.0f, kFixedHeight, 0.0f));
        r.setRotation(L.rotation());
    } else {
        const auto parentYaw = [&] { return headParent->transform().localEulerAngles().y; };
        world().log().info(fmt::format("The original value from Player Position Parent is {}", parentYaw()));
        r.setPosition(L.position());
        r.setLocalEulerAngles(turnedAngles());
        world().log().info(fmt::format("The adjusted value from Player Position Parent is {}", parentYaw()));
    }
}

void DynamicScenarioBuilder::UnParentUI(engine::Ref<engine::SceneObject> PopUI) {
    if (!PopUI || platformId() == "WebGL") return;
    engine::SceneObject* head = faderLocation ? faderLocation->uIParent.get() : nullptr;
    if (!head) head = PlayerPosition.get();
    if (!head) return;
    ExtensionClass::UnParentCanvas(*PopUI, head->transform());
    if (worldCanvas) PopUI->setParent(&worldCanvas->sceneObject(), true);
    engine::Transform& t = PopUI->transform();
    t.lookAt(2.0f * t.position() - head->transform().position());
}

void DynamicScenarioBuilder::ParentUI(engine::Ref<engine::SceneObject> PopUI) {
    if (!PopUI) return;
    if (platformId() != "WebGL" && scenarioUI) PopUI->setParent(scenarioUI.get(), true);
    PopUI->setActive(false);
}

void DynamicScenarioBuilder::ResetUILocation(engine::Ref<engine::SceneObject> ResetUI) {
    world().log().info("BONK restting ui location");
    if (!ResetUI || platformId() == "WebGL") return;
    engine::SceneObject* holder = platformId() == "Cardboard" ? panelHolder() : scenarioUI.get();
    if (holder) {
        ResetUI->setParent(holder, true);
        const glm::vec3 e = holder->transform().eulerAngles();
        holder->transform().setEulerAngles({0.0f, e.y, e.z});
    }
    ResetUI->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ResetUI->transform().setLocalPosition({0.0f, windowHeight, 2.0f});
    UnParentUI(ResetUI);
}

// ---------------------------------------------------------------------------------------------
// What the runners call

ModulePhase* DynamicScenarioBuilder::GetCurrentPhase() {
    return inList(currentPhaseIndex) ? &phaseList[static_cast<std::size_t>(currentPhaseIndex)] : nullptr;
}

void DynamicScenarioBuilder::PhaseDone(bool repeat) {
    if (!repeat) currentPhaseIndex += 1;
    StartNextPhase();
}

void DynamicScenarioBuilder::ReturnToPhase(int index) {
    if (engine::SceneObject* panel = panelOf(currentPhaseIndex)) panel->setActive(false);
    currentPhaseIndex = index;
    panelTo = index;
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::string DynamicScenarioBuilder::platformId() const {
    return ::platformId(world());
}

engine::SceneObject* DynamicScenarioBuilder::panelHolder() const {
    engine::SceneObject* first = scenarioUI ? scenarioUI->child(0) : nullptr;
    return first ? first->child(3) : nullptr;
}

bool DynamicScenarioBuilder::inList(int index) const {
    return index >= 0 && index < static_cast<int>(phaseList.size());
}

engine::SceneObject* DynamicScenarioBuilder::panelOf(int index) const {
    return inList(index) ? phaseList[index].instantiatedPanel.get() : nullptr;
}

bool DynamicScenarioBuilder::checkIndex(int index, const char* operation) const {
    if (inList(index)) return true;
    world().log().error(fmt::format("{}: phase {} is outside the phase list (0 to {}); ignored", operation,
                                    index, static_cast<int>(phaseList.size()) - 1));
    return false;
}

Fader* DynamicScenarioBuilder::fader() const {
    return faderLocation ? faderLocation->fader.get() : nullptr;
}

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
}
