/*
 * Gives tests a wired observation module without loading a scene file. The constructor creates the
 * objects, hands them to the context, driver and runner, hooks counters to the runner's events and
 * takes one world step; starting the observation is left to the test. Tests then act through
 * select, the prompt buttons and the stepping helpers, and read results from the counters, the
 * labels and the log. The row and page templates are separate and are parsed from text in memory
 * on request.
 */
#pragma once
// A module world for the observation tests, built in code: platform set-up, head, dwell ring,
// timer, scenario context with its warp controller, the driver with the observation runner, the
// found icons, the missed-item prompt and an item parent with numbered items "Item<i>".
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/locomotion/WarpController.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/observation/ObservationItem.h"
#include "scenario/observation/ObservationPhase.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vrs::test {

// Row and page templates of the report and the page viewer.
constexpr const char* kObservationTemplates = R"({
  "objects": [],
  "prefabs": {
    "Row": {"name": "Row", "rect": true, "components": [{"type": "Image"}], "children": [
      {"name": "HazardIcon", "rect": true, "components": [{"type": "Image"}]},
      {"name": "PassedIcon", "rect": true, "components": [{"type": "Image"}]},
      {"name": "Label", "rect": true, "components": [{"type": "TextMesh"}]}]},
    "SSRow": {"name": "SSRow", "rect": true, "components": [{"type": "Image"}], "children": [
      {"name": "HazardIcon", "rect": true, "components": [{"type": "Image"}]},
      {"name": "PassedIcon", "rect": true, "components": [{"type": "Image"}]},
      {"name": "Label", "rect": true, "components": [{"type": "Text"}]}]},
    "Page": {"name": "Page", "rect": true, "components": [{"type": "Image"}]}
  }
})";

// Lets the scene parser read the templates without touching the disk. The same path is spelled out
// in read, exists, list and observationTemplate, so a change of name has to be made in all four.
class TemplateSource : public engine::DataSource {
public:
    // Any other path gives nullopt, so a lookup of a file that is not there fails as an ordinary
    // miss.
    std::optional<std::string> read(const std::string& path) const override {
        if (path == "templates.scene.json") return std::string(kObservationTemplates);
        return std::nullopt;
    }
    bool exists(const std::string& path) const override { return path == "templates.scene.json"; }
    std::vector<std::string> list() const override { return {"templates.scene.json"}; }
    std::string describe() const override { return "memory"; }
};

// Parses the text anew on each call and returns null if that fails, dropping the error message.
// The name is not looked up here: an unknown one still gives a non-null Prefab, so use "Row",
// "SSRow" or "Page".
inline std::shared_ptr<engine::Prefab> observationTemplate(const std::string& name) {
    std::string error;
    auto file = engine::parseSceneFile(std::make_shared<TemplateSource>(), "templates.scene.json", error);
    if (!file) return nullptr;
    return std::make_shared<engine::Prefab>(engine::Prefab{file, name});
}

// The raw pointers refer to objects that belong to the scene and are valid only as long as world
// is. The runner's handlers capture this, so a rig must not be copied or moved.
struct ObservationRig {
    engine::World world;
    // Declared after world because it is built from the world's log, and so it is also destroyed
    // before the world.
    engine::LogCapture log{world.log()};
    engine::Scene* scene = nullptr;
    engine::SceneObject* head = nullptr;
    engine::SceneObject* items = nullptr;
    engine::SceneObject* warpPoints = nullptr;
    engine::SceneObject* missed = nullptr;
    engine::Image* icon = nullptr;
    SelectionRadial* ring = nullptr;
    ScenarioTimer* timer = nullptr;
    ScenarioController* context = nullptr;
    WarpController* warp = nullptr;
    DynamicScenarioBuilder* driver = nullptr;
    ObservationPhase* runner = nullptr;
    engine::Canvas* worldCanvas = nullptr;
    int completions = 0, failures = 0, timeUps = 0, soils = 0;

    // The fixed default seed gives each run the same random draws; pass another to see a different
    // sequence. With itemCount 0 the item parent exists but is empty.
    explicit ObservationRig(int itemCount, const std::string& platform = "Quest", std::uint64_t seed = 11) {
        vrs::registerAllTypes();
        world.setPlatform(platform);
        world.random().seed(seed);
        scene = &world.createScene("Module");
        world.setActiveScene(*scene);
        auto& setup = object("Setup").addComponent<MultiplatformSetup>();
        setup.platformStringID = platform;
        head = &object("Head");
        // At the height of the items, which stand at z = 3. Item 0 is therefore straight ahead at
        // a distance of 3, and item 4, at x = 4, is 5 away.
        head->transform().setPosition({0.0f, 1.6f, 0.0f});
        engine::SceneObject& ringObject = object("Ring", head, true);
        ring = &head->addComponent<SelectionRadial>();
        ring->m_Selection = &ringObject.addComponent<engine::Image>();
        timer = &object("Timer").addComponent<ScenarioTimer>();
        warpPoints = &object("WarpPoints");
        object("Point", warpPoints);
        // Hidden at first, so a test can tell when the warp points are switched on.
        warpPoints->setActive(false);
        engine::SceneObject& contextObject = object("Context");
        warp = &contextObject.addComponent<WarpController>();
        warp->warpPointsParent = warpPoints;
        context = &contextObject.addComponent<ScenarioController>();
        // The platform string went to both the world and this set-up object, so the two agree on
        // where labels and icons belong.
        context->multiplatformSetup = &setup;
        context->uIParent = head;
        worldCanvas = &object("WorldCanvas").addComponent<engine::Canvas>();
        worldCanvas->renderMode = engine::RenderMode::WorldSpace;

        engine::SceneObject& ovrIcon = object("OVRIcon", nullptr, true);
        object("Label", &ovrIcon, true).addComponent<engine::TextMesh>();
        // Laid out differently from the world icon: the label is a sibling of the icon here, not
        // its child. Hiding the icon therefore leaves the holder, the backdrop and the label
        // active.
        engine::SceneObject& ssHolder = object("SSIconHolder", nullptr, true);
        object("Backdrop", &ssHolder, true).addComponent<engine::Image>();
        engine::SceneObject& ssIcon = object("WebGLIcon", &ssHolder, true);
        object("Label", &ssHolder, true).addComponent<engine::Text>();
        missed = &prompt("Missed", false);
        // Kept in a local only. The rig's prompt helpers read the world-space prompt, so a test of
        // the screen prompt has to go through the runner.
        engine::SceneObject& ssMissed = prompt("SSMissed", true);

        items = &object("Items");
        for (int i = 0; i < itemCount; ++i)
            item(i);

        // Driver and runner share one object.
        engine::SceneObject& holder = object("DynamicScenerioBuilder");
        driver = &holder.addComponent<DynamicScenarioBuilder>();
        driver->faderLocation = context;
        driver->PlayerPosition = head;
        driver->worldCanvas = worldCanvas;
        runner = &holder.addComponent<ObservationPhase>();
        runner->OVRObsIcon = &ovrIcon.addComponent<engine::Image>();
        // Both headset kinds use one icon object, so only the "WebGL" platform has a different
        // one.
        runner->CardboardObsIcon = runner->OVRObsIcon;
        runner->WebGLObsIcon = &ssIcon.addComponent<engine::Image>();
        runner->missedObservationsCanvas = missed;
        runner->SS_missedObservationsCanvas = &ssMissed;
        runner->worldCanvas = worldCanvas;
        runner->observationItemParent = items;
        runner->obsStageLocalizationString = "Observation";
        runner->OnObservationComplete.add([this] { ++completions; });
        runner->OnObservationFailed.add([this] { ++failures; });
        runner->ObservationTimerComplete.add([this] { ++timeUps; });
        runner->ShowSoilCollider.add([this] { ++soils; });
        // Any platform string other than "WebGL" selects the world icon, which is the one
        // iconShown then reports on.
        icon = platform == "WebGL" ? runner->WebGLObsIcon.get() : runner->OVRObsIcon.get();
        // Both icons start hidden, so iconShown is false until something switches one on.
        ovrIcon.setActive(false);
        ssIcon.setActive(false);
        context->OVRStepText = &object("StepText", nullptr, true).addComponent<engine::Text>();
        // One text serves both headset kinds, as with the icon.
        context->CarboardStepText = context->OVRStepText;
        context->webGLStepText = &object("SSStepText", nullptr, true).addComponent<engine::Text>();
        // Comes last so that the components take their first step with all references set.
        // Anything a test changes afterwards is seen only from then on.
        world.step();
    }

    engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr,
                                bool rect = false) {
        return scene->createObject(name, parent, rect);
    }

    // A prompt: its label, then "Buttons" with the yes and no buttons.
    engine::SceneObject& prompt(const std::string& name, bool screenSpace) {
        engine::SceneObject& p = object(name, nullptr, screenSpace);
        // The label and the buttons are separate branches, and the buttons are reached through the
        // name "Buttons".
        engine::SceneObject& label = object("Text", &p, screenSpace);
        if (screenSpace)
            label.addComponent<engine::Text>();
        else
            label.addComponent<engine::TextMesh>();
        engine::SceneObject& buttons = object("Buttons", &p, screenSpace);
        // The order matters: yes() takes child 0 and no() takes child 1.
        for (const char* b : {"Yes", "No"}) {
            engine::SceneObject& button = object(b, &buttons, true);
            button.addComponent<engine::Image>();
            button.addComponent<engine::Button>();
        }
        // Hidden once complete; promptText therefore has to search inactive objects too.
        p.setActive(false);
        return p;
    }

    // Item i: a box volume at x = i, hazard and safe arrangements, prompt "P<i>" and icon text "I<i>".
    ObservationItemBehavior& item(int i) {
        engine::SceneObject& o = object("Item" + std::to_string(i), items);
        o.setTag("Panel");
        o.transform().setPosition({static_cast<float>(i), 1.6f, 3.0f});
        auto& box = o.addComponent<engine::BoxCollider>();
        auto& b = o.addComponent<ObservationItemBehavior>();
        // The record points to parts of its own item, so it must not outlive the item.
        b.observation.collider = &box;
        b.observation.hazardSetup = &object("Hazard", &o);
        b.observation.correctSetup = &object("Safe", &o);
        b.observation.promptText = "P" + std::to_string(i);
        b.observation.iconText = "I" + std::to_string(i);
        // Each item starts as a hazard. A test that needs a safe one clears this flag itself.
        b.isHazard = true;
        return b;
    }

    // Looks the item up by name, so the number stays right even if the runner's list is in another
    // order. There is no null check: i must be from 0 to itemCount - 1.
    ObservationItemBehavior& itemNamed(int i) const {
        return *items->findChild("Item" + std::to_string(i))->getComponent<ObservationItemBehavior>();
    }
    // A reference to the live record, so a test can change it as well as read it.
    ObservationItem& record(int i) const { return itemNamed(i).observation; }
    // Sends a click through the item's interactive part, as a pointer would. item() does not set
    // interactiveItem, so it has to be there from the component's own set-up.
    void select(int i) const { itemNamed(i).interactiveItem->Click(); }
    // Does nothing for 0. seconds() rounds to the nearest whole count before calling it: 0.5 s
    // gives 25.5, cut to 25 steps.
    void steps(int n) {
        for (int k = 0; k < n; ++k)
            world.step();
    }
    // Frames for s seconds at the fixed 0.02 s step.
    void seconds(float s) { steps(static_cast<int>(s * 50.0f + 0.5f)); }
    // A null stepText means that the context has no world label in use, and the screen label is
    // read instead.
    std::string stepLabel() const {
        return context->stepText ? context->stepText->text : context->webGLStepText->text;
    }
    // Looks at the icon object's own flag and ignores whether a parent is hidden.
    bool iconShown() const { return icon->sceneObject().activeSelf(); }
    engine::Button* yes() const {
        return missed->findChild("Buttons")->child(0)->getComponent<engine::Button>();
    }
    engine::Button* no() const {
        return missed->findChild("Buttons")->child(1)->getComponent<engine::Button>();
    }
    // The argument true includes inactive objects, so the text can be read while the prompt is
    // hidden. It searches for a TextMesh, which only the world-space prompt has.
    std::string promptText() const { return missed->getComponentInChildren<engine::TextMesh>(true)->text; }
    // Gives the runner's current order as prompt texts, for example P2, P0, P1, so a test can
    // compare it with a plain list.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (ObservationItem* r : runner->observationItems)
            out.push_back(r->promptText);
        return out;
    }
    // Counts messages equal to the whole text; one that merely contains it is not counted.
    int count(const std::string& message) const {
        auto m = log.messages();
        return static_cast<int>(std::count(m.begin(), m.end(), message));
    }
};

} // namespace vrs::test
