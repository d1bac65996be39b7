// The driver's phase panels: built from their templates at start, placed before the trainee when
// shown, returned to their holder when hidden; and the moves that carry the trainee to a phase's place.
#include "scenario/driver/DynamicScenarioBuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "platform/PlatformId.h"
#include "platform/util/ExtensionClass.h"
#include "scenario/core/PhaseHelpers.h"
#include "scenario/core/ScenarioController.h"

#include <fmt/format.h>

namespace {

// Each phase gets a panel from a template chosen by platform and phase type, and buildPanel fills
// in its texts, pictures and buttons and leaves it hidden. Button handlers keep indices into
// phaseList and look the action up at the click. Panels outside WebGL move between their holder,
// where they are built, and worldCanvas, where they stand free of it; on WebGL they stay on the
// screen canvas. MoveAtPhaseStart carries the rig first and then places the panel, since placing
// depends on where the head is. The lists buttonsBackToBranch and continueButtons are shared by
// the panels of all phases.
constexpr float kFixedHeight = 1.5f; // panel height after a move, and the rig's eye height

// Climbs the given number of parents and gives null when the chain is shorter, so callers must
// test the result. Level 0 is the object itself.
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
    // With both kinds present, screenSpace decides. With one present, that one is used whatever
    // screenSpace says, and with neither the text is dropped silently.
    if (canvasLabel && (screenSpace || !worldLabel))
        canvasLabel->text = text;
    else if (worldLabel)
        worldLabel->text = text;
}

void setChildImage(engine::SceneObject& panel, const char* child,
                   const std::shared_ptr<engine::Sprite>& sprite) {
    engine::SceneObject* o = panel.findChild(child);
    engine::Image* img = o ? o->getComponent<engine::Image>() : nullptr;
    // The sprite is assigned even when it is null, so a phase without a picture also clears the
    // one the template came with. A panel lacking the child or its Image is left as it is.
    if (img) img->sprite = sprite;
}

} // namespace

// Picks the template, the kind of parent it goes under and the field name used in error messages.
// The order of the tests is the priority: on a phone viewer a branching panel wins over a title
// with image, while on WebGL quality selection comes first, then the image, then branching. The
// remaining platforms look only at the image. The chosen prefab can still be null, which the
// caller has to handle.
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
    // The fallback is stored in the phase itself, so later readers of UIPanelPrefab see the
    // template in use. It also means an error below names the default's field only when that
    // default is empty too.
    if (!phase.UIPanelPrefab) phase.UIPanelPrefab = webGL ? ssPanel : titleTextPrefab;

    const PanelTemplate chosen = panelTemplateFor(platform, phase);
    engine::SceneObject* parent = chosen.parent == PanelParent::PanelHolder         ? panelHolder()
                                  : chosen.parent == PanelParent::ScreenSpaceCanvas ? screenSpaceCanvas.get()
                                                                                    : scenarioUI.get();
    std::string error;
    // A missing template, a missing parent and a failed instantiation all end in the same null.
    // Only the last one fills error, so the message adds a reason just in that case.
    engine::SceneObject* panel =
        chosen.prefab && parent ? engine::instantiate(world(), *chosen.prefab, parent, &error) : nullptr;
    if (!panel) {
        world().log().error(fmt::format("DynamicScenarioBuilder: no panel for phase {} ({}){}", index,
                                        chosen.field, error.empty() ? "" : ": " + error));
        // The phase keeps no instantiatedPanel from this call, so code that shows panels has to
        // cope with a phase that has none.
        return;
    }
    phase.instantiatedPanel = panel;
    // Compared by prefab, not by phase type: a phase that names one of these templates as its own
    // UIPanelPrefab gets its picture as well.
    if (chosen.prefab == UI_TitleWithImage || chosen.prefab == SS_TitleWithImage)
        setChildImage(*panel, "Image", phase.panelImage);
    // Built hidden; showing a panel is a separate step, done by showFirstPanel for phase 0 and by
    // MoveAtPhaseStart for the phase moved to.
    panel->setActive(false);

    const bool quality = phase.phaseType == PhaseType::QualitySelection;
    if (engine::SceneObject* title = panel->findChild("Panel_Title"); title && !quality) {
        // The panel object takes the phase's title as its name. A quality selection panel keeps
        // the name and texts of its template, and gets no buttons here either.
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
    // The position counts from 0 and the name from 1, with a fixed 0 in front: position 0 gives
    // "Button01" and position 9 gives "Button010".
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
    // Tells setLabel which kind of label to prefer; it must follow the choice of prefab above, or
    // a template with both kinds would get its text on the wrong one.
    const bool screenSpace = webGL || phase.useBranchingPanel;
    for (std::size_t j = 0; j < phase.panelButtons.size(); ++j) {
        const std::string& caption = phase.panelButtons[j].buttonText;
        engine::SceneObject* button = addButton(prefab, *holder, caption, j, screenSpace);
        // addButton has already logged the failure. The other buttons are still built, and j goes
        // on counting, so each one keeps the index of its own entry in panelButtons.
        if (!button) continue;
        // These two captions are matched letter for letter and give the button its part in
        // branching, so rewording one in the scene data takes the button out of onChoiceUsed.
        if (caption == "Choose Again") {
            buttonsBackToBranch.push_back(button);
        } else if (caption == "Move On") {
            // Hidden until the choices of a branching panel are used up; onChoiceUsed then shows
            // it.
            button->setActive(false);
            continueButtons.push_back(button);
        }
        if (auto* ui = button->getComponentInChildren<engine::Button>(true))
            ui->onClick.add(*this, [this, index, j] {
                // The handler holds indices, not references, because phaseList may have changed by
                // the time of the click. The bounds are tested again, and the action run is the
                // one the list holds at that moment.
                if (inList(index) && j < phaseList[index].panelButtons.size())
                    phaseList[index].panelButtons[j].buttonAction.invoke();
            });
    }
}

void DynamicScenarioBuilder::addBranchingChoices(int index, engine::SceneObject& panel) {
    ModulePhase& phase = phaseList[index];
    // Set again for each branching phase that is built, so it ends up as the panel of the last
    // one. onChoiceUsed therefore finds its panel by phase index.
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
        // The action may destroy its own button, so the handler holds a Ref and tests it before
        // hiding the choice.
        engine::Ref<engine::SceneObject> self(button);
        if (auto* ui = button->getComponentInChildren<engine::Button>(true))
            ui->onClick.add(*this, [this, index, j, self] {
                if (!inList(index) || j >= phaseList[index].branchingButtons.size()) return;
                BranchingButtonContents& choice = phaseList[index].branchingButtons[j];
                // Read before the action runs: the action may alter phaseList, and the reference
                // choice must not be used after that.
                const bool removable = !choice.doNotRemove;
                choice.buttonAction.invoke();
                // Hiding comes after the action, and a choice marked doNotRemove skips the count
                // of remaining choices as well.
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
    // One child still active means there are choices left. With three removable choices, the first
    // two uses return here and the third goes on to swap the buttons. A doNotRemove choice that
    // stays active keeps the swap from happening.
    for (auto& child : holder->children())
        if (child->activeSelf()) return;
    // The swap covers the buttons collected from all phases: "Choose Again" disappears and "Move
    // On" appears on each panel that has one.
    for (auto& b : buttonsBackToBranch)
        if (b) b->setActive(false);
    for (auto& b : continueButtons)
        if (b) b->setActive(true);
}

void DynamicScenarioBuilder::showFirstPanel() {
    engine::SceneObject* first = panelOf(0);
    if (first && platformId() != "WebGL") {
        engine::Transform& t = first->transform();
        // A local position counts from the parent, so it is set while the panel is still under its
        // holder, before the change to worldCanvas. The pitch is levelled at the same point, and
        // yaw and roll are kept.
        t.setLocalPosition({0.0f, windowHeight, 2.0f});
        const glm::vec3 e = t.eulerAngles();
        t.setEulerAngles({0.0f, e.y, e.z});
        world().log().info("DSB Reparenting");
        if (worldCanvas) first->setParent(&worldCanvas->sceneObject(), true);
    }
    if (first) first->setActive(true);
    // Set even when phase 0 has no panel, so the phase count starts at 0 either way.
    currentPhaseIndex = 0;
    if (warpPointsParent) warpPointsParent->setActive(false);
}

void DynamicScenarioBuilder::placeBeforeTrainee(engine::SceneObject& panel, bool atEyeHeight) {
    const engine::SceneObject* head = PlayerPosition.get();
    // An empty height asks for the head's own height and needs a head to read it from. Without
    // PlayerPosition the fixed 1.5 is used even when atEyeHeight is true.
    const std::optional<float> height = atEyeHeight && head ? std::nullopt : std::optional(kFixedHeight);
    // The leading :: is needed: without it the name would find this member instead of the free
    // helper with the same name.
    logDistance(::placeBeforeTrainee(panel, transformOf(worldCanvas.get()), head, height));
}

void DynamicScenarioBuilder::pushIfNear(engine::SceneObject& panel) {
    logDistance(::pushIfNear(panel, PlayerPosition.get()));
}

void DynamicScenarioBuilder::logDistance(std::optional<float> distance) {
    if (distance) world().log().info(fmt::format("distance: {}", *distance));
}

void DynamicScenarioBuilder::returnToHolder(engine::SceneObject& panel) {
    const std::string platform = platformId();
    // WebGL panels are not moved out of their canvas, so there is nothing to bring back.
    if (platform == "WebGL") return;
    engine::SceneObject* holder = platform == "Cardboard" ? panelHolder() : scenarioUI.get();
    if (holder) panel.setParent(holder, true);
}

engine::Routine DynamicScenarioBuilder::MoveAtPhaseStart(int PhaseIndex, bool RunEvent) {
    // A move asked for while another is under way is dropped, not queued.
    if (isMoving) co_return;
    if (!checkIndex(PhaseIndex, "MoveAtPhaseStart")) co_return;
    world().log().info("Teleport triggered");
    // Raised only after the index check, since a refused index must not leave the flag set and
    // block later moves.
    isMoving = true;
    if (Fader* f = fader()) f->StartFadeOut();
    // Gives the fade-out time to cover the jump before the rig is moved.
    co_await engine::wait(kSceneEventDelay);
    currentPhaseIndex = PhaseIndex;
    if (inList(PhaseIndex)) moveRig(phaseList[PhaseIndex]);
    if (Fader* f = fader()) f->StartFadeIn();
    if (engine::SceneObject* panel = panelOf(currentPhaseIndex)) {
        panel->setActive(true);
        // Runs after moveRig, so the panel is placed from the head's new position. It uses the
        // fixed height, not the eye height.
        if (platformId() != "WebGL") placeBeforeTrainee(*panel, false);
    }
    if (RunEvent) RunPanelEvent();
    isMoving = false;
}

// Puts the rig at the phase's moveToThisLocation and turns it so that the trainee faces the way
// that location faces. A phase without a location, or a scene without PlayerPosition, leaves the
// rig where it is.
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
        // Takes out the yaw the head has already, so the trainee's view, and not just the rig,
        // ends up on the target's heading. With a target yaw of 90, a head yaw of 30 and a parent
        // yaw of 10, the rig gets 90 - 30 + 10 = 70.
        return glm::vec3(angles.x, angles.y - headYaw + parentYaw, angles.z);
    };
    // How far above the head the object to move sits: 4 parents on phone viewers, 1 on WebGL, 2 on
    // headsets. Other platforms get 0 and are not moved. The numbers follow the rig hierarchy in
    // the scene and must change with it.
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
        // The location marks the floor, so 1.5 is added for the eyes here and on WebGL. On
        // headsets the rig is set on the floor point itself.
        r.setPosition(L.position() + glm::vec3(0.0f, kFixedHeight, 0.0f));
        r.setLocalEulerAngles(turnedAngles());
    } else if (platform == "WebGL") {
        r.setPosition(L.position() + glm::vec3(0.0f, kFixedHeight, 0.0f));
        r.setRotation(L.rotation());
    } else {
        // headParent can be used without a test here: a headset rig was found two levels up, so
        // the level between exists.
        const auto parentYaw = [&] { return headParent->transform().localEulerAngles().y; };
        world().log().info(fmt::format("The original value from Player Position Parent is {}", parentYaw()));
        r.setPosition(L.position());
        r.setLocalEulerAngles(turnedAngles());
        world().log().info(fmt::format("The adjusted value from Player Position Parent is {}", parentYaw()));
    }
}

void DynamicScenarioBuilder::UnParentUI(engine::Ref<engine::SceneObject> PopUI) {
    if (!PopUI || platformId() == "WebGL") return;
    // The fader's uIParent is preferred as the viewpoint, and PlayerPosition stands in when it is
    // missing. With neither, the panel stays where it is.
    engine::SceneObject* head = faderLocation ? faderLocation->uIParent.get() : nullptr;
    if (!head) head = PlayerPosition.get();
    if (!head) return;
    ExtensionClass::UnParentCanvas(*PopUI, head->transform());
    if (worldCanvas) PopUI->setParent(&worldCanvas->sceneObject(), true);
    engine::Transform& t = PopUI->transform();
    // The target is the head mirrored through the panel, so the panel looks away from the trainee
    // and its readable side faces them. With the head at z 0 and the panel at z 2, it looks at z
    // 4.
    t.lookAt(2.0f * t.position() - head->transform().position());
}

void DynamicScenarioBuilder::ParentUI(engine::Ref<engine::SceneObject> PopUI) {
    if (!PopUI) return;
    // On WebGL the panel is only hidden; elsewhere it goes back under scenarioUI first.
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
        // The holder itself is levelled before the panel is placed, because the local position
        // below is measured in the holder's axes and a tilted holder would lift or sink the panel.
        holder->transform().setEulerAngles({0.0f, e.y, e.z});
    }
    ResetUI->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ResetUI->transform().setLocalPosition({0.0f, windowHeight, 2.0f});
    // The panel has to be in its place by now: UnParentUI takes it out of the holder and works out
    // its turn towards the trainee from its position, which replaces the plain rotation set above.
    UnParentUI(ResetUI);
}
