// What the driver offers the scripted teleports and the camera switcher of the interaction layer.
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

void DynamicScenarioBuilder::SetPhasePanelText(int index, std::string text) {
    if (!checkIndex(index, "SetPhasePanelText")) return;
    ModulePhase& phase = phaseList[static_cast<std::size_t>(index)];
    phase.panelText = text;
    // The panel was built from the record at start, so its label is changed as well.
    engine::SceneObject* panel = phase.instantiatedPanel.get();
    engine::SceneObject* body = panel ? panel->findChild("Body_Text") : nullptr;
    if (!body) return;
    auto* worldLabel = body->getComponent<engine::TextMesh>();
    auto* canvasLabel = body->getComponent<engine::Text>();
    if (canvasLabel && (platformId() == "WebGL" || !worldLabel))
        canvasLabel->setText(text);
    else if (worldLabel)
        worldLabel->text = text;
}

Fader* DynamicScenarioBuilder::ContextFader() {
    ScenarioController* context = faderLocation.get();
    return context ? context->fader.get() : nullptr;
}
