/*
 * Builds a whole scene as JSON, stores it in a MemorySource and loads it through the SceneManager,
 * so tests pass through the real loading path. sceneJson returns a list of objects and a table of
 * prefabs; they are tied together by object paths and prefab keys, made with ref and prefab. The
 * DriverScene constructor applies the caller's edit to that JSON before storing it, and load()
 * then finds the driver and runs one step. After that the tests step the world and use the
 * accessors to see which panels and buttons the driver made.
 */
#pragma once
// A module scene for the scenario-driver tests, loaded from scene JSON held in memory: a platform
// set-up, a five-level rig (Rig/Offset/Body/Neck/Head), a fader and the scenario context, the
// scenario UI with its phone panel holder, both canvases, warp points, and the driver with its
// runners. Every template carries a child "tmpl:<field>" so a copy tells where it came from.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "support/MemorySource.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace vrs::test {

using nlohmann::json;

inline json ref(const std::string& path) {
    return {{"ref", path}};
}
// The name is a key of the "prefabs" table in sceneJson, not the name of the object stored under
// it.
inline json prefab(const std::string& name) {
    return {{"prefab", name}};
}
// Names the object "DynamicScenerioBuilder" and the type "DynamicScenarioBuilder"; the spellings
// differ and both must match sceneJson. A null arg leaves the key out, so call("X", 3) carries arg
// 3 and call("X") has none.
inline json call(const std::string& op, json arg = nullptr) {
    json c = {{"target", ref("DynamicScenerioBuilder")}, {"op", "DynamicScenarioBuilder." + op}};
    if (!arg.is_null()) c["arg"] = arg;
    return c;
}

// A panel template: title and body labels, a button holder and the two optional images.
inline json panelTemplate(const std::string& field, bool screenSpace, bool pictureChild = false) {
    // Screen-space panels get Text labels and world-space panels TextMesh labels; caption() reads
    // either kind.
    const char* label = screenSpace ? "Text" : "TextMesh";
    json children =
        json::array({{{"name", "tmpl:" + field}},
                     {{"name", "Panel_Title"}, {"components", json::array({{{"type", label}}})}},
                     {{"name", "Body_Text"}, {"components", json::array({{{"type", label}}})}},
                     {{"name", "Buttons"}},
                     {{"name", "ImagePlaceholder"}, {"components", json::array({{{"type", "Image"}}})}}});
    // Appended last, so the indexes of the other children are the same with and without it.
    if (pictureChild)
        children.push_back({{"name", "Image"}, {"components", json::array({{{"type", "Image"}}})}});
    return {{"name", field}, {"children", children}};
}

// The marker is child 0 and the label sits on the separate Caption child, so caption() has to
// search below the button.
inline json buttonTemplate(const std::string& field, bool screenSpace) {
    return {{"name", field},
            {"components", json::array({{{"type", "Button"}}})},
            {"children",
             json::array({{{"name", "tmpl:" + field}},
                          {{"name", "Caption"},
                           {"components", json::array({{{"type", screenSpace ? "Text" : "TextMesh"}}})}}})}};
}

// Title phase with the given buttons (caption -> scene event calls).
inline json titlePhase(const std::string& title, json buttons = json::array(),
                       const std::string& kind = "Title") {
    // The body is derived from the title: "Intro" gives "Intro body", so a test can check both
    // labels from one string. kind puts the same fields into another phase type.
    return {{"phaseType", kind},
            {"panelTitle", title},
            {"panelText", title + " body"},
            {"panelButtons", buttons}};
}
// calls is an array of call() results; the default gives a button that does nothing when pressed.
inline json button(const std::string& caption, json calls = json::array()) {
    return {{"buttonText", caption}, {"buttonAction", calls}};
}

struct DriverScene {
    // Declared first because log is built from it. Members are destroyed in reverse order, so the
    // capture ends before the world goes.
    engine::World world;
    engine::LogCapture log{world.log()};
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
    // Set by load() and not owned here; both this pointer and dsb stay null when loading fails.
    engine::Scene* scene = nullptr;
    DynamicScenarioBuilder* dsb = nullptr;
    std::string error;

    // phases: the phase list; edit: changes to the scene JSON before it is loaded.
    DriverScene(const std::string& platform, json phases, const std::function<void(json&)>& edit = {},
                bool load = true) {
        // The types must be registered before loading, because the JSON names its components by
        // type.
        vrs::registerAllTypes();
        world.setPlatform(platform);
        // This local hides the member of the same name, which is still null until load() sets it.
        json scene = sceneJson(std::move(phases));
        // Runs on the finished JSON, so an edit can change or remove anything that sceneJson put
        // in.
        if (edit) edit(scene);
        source->files["main.scene.json"] = scene.dump();
        // The asset that the Setup object names in m_DesiredPlatform; the path has to be the same
        // in both places.
        source->files["platform/Platform.json"] = R"({"m_Platform": 0})";
        source->files["q/question.json"] = "{}";
        // With load false the caller must call load() itself, as VideoPhaseScene does after
        // writing its settings. this-> is needed because the parameter hides the method.
        if (load) this->load();
    }

    // Returns false with the reason in error when the scene cannot be loaded. Otherwise the driver
    // is looked up before the first step, so dsb is already set when that step has run.
    bool load() {
        engine::SceneManager::of(world).registerScene("Main", source, "main.scene.json");
        scene = engine::SceneManager::of(world).loadNow("Main", engine::LoadSceneMode::Single, &error);
        if (!scene) return false;
        dsb = world.findFirst<DynamicScenarioBuilder>();
        world.step();
        return true;
    }

    static json sceneJson(json phases) {
        json objects = json::array();
        objects.push_back(
            {{"name", "Setup"},
             {"components", json::array({{{"type", "MultiplatformSetup"},
                                          {"m_DesiredPlatform", {{"asset", "platform/Platform.json"}}},
                                          {"XRPrefab", prefab("XRChecker")}}})}});
        // Head and neck have different rotations, 10 and 20, so a result taken from the wrong one
        // of them shows up.
        json head = {{"name", "Head"}, {"transform", {{"position", {0, 1.6, 0}}, {"rotation", {0, 10, 0}}}}};
        json neck = {{"name", "Neck"},
                     {"transform", {{"rotation", {0, 20, 0}}}},
                     {"components", json::array({{{"type", "AudioSource"}}})},
                     {"children", json::array({head})}};
        json body = {{"name", "Body"}, {"children", json::array({neck})}};
        json offset = {{"name", "Offset"}, {"children", json::array({body})}};
        // The nesting gives the path "Rig/Offset/Body/Neck/Head", which the references below,
        // head() and the video scene's wiring repeat as text.
        objects.push_back({{"name", "Rig"}, {"children", json::array({offset})}});
        // The Image is on the same object because a Fader fails to load without one. This one
        // object serves as the fader for all three platform fields of Context.
        objects.push_back(
            {{"name", "Fade"}, {"components", json::array({{{"type", "Image"}}, {{"type", "Fader"}}})}});
        objects.push_back({{"name", "Context"},
                           {"components", json::array({{{"type", "ScenarioController"},
                                                        {"multiplatformSetup", ref("Setup")},
                                                        {"uIParent", ref("Rig/Offset/Body/Neck/Head")},
                                                        {"OVRFader", ref("Fade")},
                                                        {"cardboardFader", ref("Fade")},
                                                        {"webGLFader", ref("Fade")}}})}});
        // Three empty children come first, so PanelHolder has index 3.
        json holder = {
            {"name", "Holder0"},
            {"children",
             json::array({{{"name", "H0"}}, {{"name", "H1"}}, {{"name", "H2"}}, {{"name", "PanelHolder"}}})}};
        objects.push_back({{"name", "ScenarioUI"}, {"children", json::array({holder})}});
        objects.push_back(
            {{"name", "WorldCanvas"},
             {"components", json::array({{{"type", "Canvas"}, {"renderMode", "WorldSpace"}}})}});
        // Unlike WorldCanvas it sets no renderMode and takes the component's default; "rect" is
        // set here as well.
        objects.push_back(
            {{"name", "ScreenCanvas"}, {"rect", true}, {"components", json::array({{{"type", "Canvas"}}})}});
        objects.push_back({{"name", "WarpPoints"}, {"children", json::array({{{"name", "Point"}}})}});
        objects.push_back({{"name", "Screen"}});
        // One inactive object fills many reference fields of the other runners, so activating it
        // through one runner shows in all of them.
        objects.push_back({{"name", "Dummy"}, {"active", false}});
        objects.push_back(
            {{"name", "Target"}, {"transform", {{"position", {10, 0, 5}}, {"rotation", {0, 90, 0}}}}});

        // The prefab keys equal the field names, and the templates repeat them in their "tmpl:"
        // markers. A new prefab field needs its entry in the table below as well.
        json driver = {{"type", "DynamicScenarioBuilder"},
                       {"windowHeight", 1.25},
                       {"scenarioUI", ref("ScenarioUI")},
                       {"warpPointsParent", ref("WarpPoints")},
                       {"buttonPrefab", prefab("buttonPrefab")},
                       {"titleTextPrefab", prefab("titleTextPrefab")},
                       {"worldSpaceBranchingPanelPrefab", prefab("worldSpaceBranchingPanelPrefab")},
                       {"branchingPanelPrefab", prefab("branchingPanelPrefab")},
                       {"branchingButtonPrefab", prefab("branchingButtonPrefab")},
                       {"qualitySelectionPrefab", prefab("qualitySelectionPrefab")},
                       {"ssButton", prefab("ssButton")},
                       {"ssPanel", prefab("ssPanel")},
                       {"screenSpaceCanvas", ref("ScreenCanvas")},
                       {"faderLocation", ref("Context")},
                       {"worldCanvas", ref("WorldCanvas")},
                       {"phaseList", phases},
                       {"PlayerPosition", ref("Rig/Offset/Body/Neck/Head")},
                       {"screen", ref("Screen")},
                       {"SS_TitleWithImage", prefab("SS_TitleWithImage")},
                       {"UI_TitleWithImage", prefab("UI_TitleWithImage")}};
        // The driver has to stay at index 0, because VideoPhaseScene edits it as the first
        // component. The other runners share its object.
        json runners = json::array(
            {driver,
             {{"type", "ObservationPhase"},
              {"OVRObsIcon", ref("Fade")},
              {"CardboardObsIcon", ref("Fade")},
              {"WebGLObsIcon", ref("Fade")},
              {"missedObservationsCanvas", ref("Dummy")},
              {"SS_missedObservationsCanvas", ref("Dummy")},
              {"worldCanvas", ref("WorldCanvas")}},
             {{"type", "InteractiveMenu"}, {"UiElement", ref("Dummy")}, {"submitButton", ref("DummyButton")}},
             {{"type", "InspectionPhase"},
              {"inspectionCanvas", ref("Dummy")},
              {"correctAndContinueText", ref("Dummy")},
              {"inpspectionObjectParent", ref("Dummy")}},
             {{"type", "ChecklistPhase"},
              {"WebGLCanvas", ref("Dummy")},
              {"SSChecklistPrefab", prefab("emptyTemplate")},
              {"SSLineItemPrefab", prefab("emptyTemplate")}},
             {{"type", "Quiz"},
              {"uiScaler", ref("Dummy")},
              {"SS_Canvas", ref("Dummy")},
              {"worldCanvas", ref("WorldCanvas")}},
             {{"type", "FreeMovePhase"}}});
        objects.push_back({{"name", "DummyButton"}, {"components", json::array({{{"type", "Button"}}})}});
        objects.push_back({{"name", "DynamicScenerioBuilder"}, {"components", runners}});

        json prefabs = json::object();
        prefabs["titleTextPrefab"] = panelTemplate("titleTextPrefab", false);
        // Here the key and the field differ: phases ask for "ownPanel", while templateOf reports
        // "UIPanelPrefab" for the copy.
        prefabs["ownPanel"] = panelTemplate("UIPanelPrefab", false);
        prefabs["worldSpaceBranchingPanelPrefab"] = panelTemplate("worldSpaceBranchingPanelPrefab", false);
        prefabs["branchingPanelPrefab"] = panelTemplate("branchingPanelPrefab", true);
        prefabs["qualitySelectionPrefab"] = panelTemplate("qualitySelectionPrefab", true);
        prefabs["ssPanel"] = panelTemplate("ssPanel", true);
        // These two templates carry the extra Image child, in a screen-space and a world-space
        // form.
        prefabs["SS_TitleWithImage"] = panelTemplate("SS_TitleWithImage", true, true);
        prefabs["UI_TitleWithImage"] = panelTemplate("UI_TitleWithImage", false, true);
        prefabs["buttonPrefab"] = buttonTemplate("buttonPrefab", false);
        prefabs["branchingButtonPrefab"] = buttonTemplate("branchingButtonPrefab", true);
        prefabs["ssButton"] = buttonTemplate("ssButton", true);
        // Used by both checklist prefab fields; it has no marker child, so templateOf would answer
        // "<unknown>" for a copy.
        prefabs["emptyTemplate"] = {{"name", "Empty"}};
        prefabs["XRChecker"] = {{"name", "XRChecker"},
                                {"components", json::array({{{"type", "MultiplatformXRManager"}}})}};
        return {{"objects", objects}, {"prefabs", prefabs}};
    }

    // Gives null while no scene is loaded, so a test of a failed load can still call it.
    engine::SceneObject* obj(const std::string& path) const { return scene ? scene->find(path) : nullptr; }
    engine::SceneObject* head() const { return obj("Rig/Offset/Body/Neck/Head"); }
    // The index is the position in phaseList. The result is null as long as that phase has no
    // panel, which shown() counts as not shown.
    engine::SceneObject* panel(int i) const { return dsb->phaseList.at(i).instantiatedPanel.get(); }
    bool shown(int i) const { return panel(i) && panel(i)->activeSelf(); }
    // The field whose template the copy came from.
    static std::string templateOf(const engine::SceneObject* copy) {
        if (!copy) return "<none>";
        for (auto& c : copy->children())
            if (c->name().rfind("tmpl:", 0) == 0) return c->name().substr(5);
        return "<unknown>";
    }
    engine::SceneObject* buttonOf(int phase, int j) const {
        // The phase must already have its panel. j counts the children of Buttons from 0, and null
        // comes back when the panel has no such holder.
        engine::SceneObject* holder = panel(phase)->findChild("Buttons");
        return holder ? holder->child(j) : nullptr;
    }
    // Needs an existing button with a Button component on its root, where buttonTemplate puts it.
    void press(int phase, int j) const { buttonOf(phase, j)->getComponent<engine::Button>()->press(); }
    std::string caption(const engine::SceneObject* b) const {
        if (auto* t = b->getComponentInChildren<engine::Text>(true)) return t->text;
        if (auto* t = b->getComponentInChildren<engine::TextMesh>(true)) return t->text;
        return "<none>";
    }
    int count(const std::string& message) const {
        // Counts messages equal to the whole text, whereas timeOf in the video scene accepts a
        // part of one.
        int n = 0;
        for (auto& e : log.entries())
            n += e.message == message;
        return n;
    }
};

} // namespace vrs::test
