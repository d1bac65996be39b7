/*
 * Builds the library's scene, animator controllers and catalogue in memory and runs them in a
 * private engine world. libraryScene nests the small JSON helpers into one scene text;
 * LibraryWorld's constructor puts that text and the controllers into its in-memory source and
 * registers the scenes. A test then calls open(), which hands a catalogue to the DataManager
 * before loading the scene, steps frames, and reads the result through helpers that take scene
 * paths. Those helpers search the active scene, so they need open() first. Object names, ref()
 * paths and the holder constants at the end must agree.
 */
#pragma once
// The world-space library for its tests: a scene held in memory with the three panels and their
// holders, paging buttons and anchors, both back buttons, the radial menu, the module title and
// detail image, the button templates and (optionally) the disclaimer panel; animator controllers
// whose states follow "DisplayMenu" and the back buttons' parameters; and catalogues of any shape.
#include "app/AppTestUtil.h"
#include "app/RegisterTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "library/controllers/LibraryController.h"
#include "library/disclaimers/DisclaimerToggleScript.h"
#include "platform/catalogue/DataManager.h"
#include "support/MemorySource.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace libtest {

using nlohmann::json;

// The path is the chain of object names from a root object, such as "Canvas/Primary/CatUp"; an
// object renamed or moved in libraryScene needs its paths changed too.
inline json ref(const std::string& path) {
    return {{"ref", path}};
}

inline json object(const std::string& name, json components = json::array(), json children = json::array(),
                   bool active = true) {
    json o = {{"name", name}, {"rect", true}, {"components", components}, {"children", children}};
    if (!active) o["active"] = false;
    return o;
}

// Works on a copy and returns it; a transform set earlier is replaced. Anchors stand at 30, 40 and
// 50 and the two placed holders at -10, so a height alone tells a test whether a holder sits at
// its anchor or its starting place.
inline json placed(json o, float y) {
    o["transform"] = {{"position", {0, y, 0}}};
    return o;
}

inline json component(const std::string& type, json fields = json::object()) {
    fields["type"] = type;
    return fields;
}

// A pointable control: image, button and box collider; graphicsOn false starts with the image and
// button disabled.
inline json control(const std::string& name, bool active = true, json extra = json::array(),
                    bool graphicsOn = true) {
    // graphicsOn reaches the image and the button but not the collider, so a test that cares about
    // pointing has to check the collider separately.
    json components = json::array({component("Image", {{"enabled", graphicsOn}}),
                                   component("Button", {{"enabled", graphicsOn}}),
                                   component("BoxCollider", {{"isTrigger", true}})});
    for (auto& c : extra)
        components.push_back(c);
    return object(name, components, json::array(), active);
}

inline json animator(const std::string& controller) {
    return component("Animator", {{"controller", {{"asset", controller}}}});
}

inline std::string twoStates(const json& parameters, const json& transitions) {
    json c = {{"parameters", parameters},
              {"layers", json::array({{{"name", "Base"},
                                       {"defaultState", "Hidden"},
                                       {"states", json::array({{{"name", "Hidden"}}, {{"name", "Shown"}}})},
                                       {"transitions", transitions}}})}};
    return c.dump();
}

// Leaves from whichever state is current. With no exit time and a duration of 0 the state name
// switches without a blend, and tests look for it one frame after the parameter changed. Mode "If"
// asks for the parameter set, "IfNot" for it cleared.
inline json toState(const std::string& to, const std::string& param, const std::string& mode) {
    return {{"anyState", true}, {"canTransitionToSelf", true},
            {"to", to},         {"hasExitTime", false},
            {"duration", 0},    {"conditions", json::array({{{"param", param}, {"mode", mode}}})}};
}

// Values written into the scene. Tests count on the defaults, for example a literal 100 per page,
// so a changed default needs changed expectations.
struct Options {
    bool disclaimerPanel = false;
    // Five frames of 0.02 s; the transition tests step exactly that many per stage.
    float animationDelay = 0.1f;
    float pageScrollAmount = 100.0f;
    float transitionDuration = 0.2f;
};

inline std::string libraryScene(const Options& o) {
    // Keys are the controller's field names and must match them letter for letter, with or without
    // the m_ prefix. Templates use "prefab" instead of "ref": those names are looked up in the
    // prefabs object built at the end of this function.
    json library = component("LibraryController",
                             {{"m_MainModuleLayoutHolder", ref("Canvas/Primary/Actions/Radial")},
                              {"m_SubCategoryLayoutHolder", ref("Canvas/Secondary/SubMask/SubHolder")},
                              {"m_ModCategoryLayoutHolder", ref("Canvas/Modules/ModMask/ModHolder")},
                              {"m_PrimaryCategoryPanel", ref("Canvas/Primary")},
                              {"m_SecondaryCategoryPanel", ref("Canvas/Secondary")},
                              {"m_ModulePanel", ref("Canvas/Modules")},
                              {"m_SubCategoryBackButton", ref("Canvas/Secondary/SubBack")},
                              {"m_ModuleBackButton", ref("Canvas/Modules/ModBack")},
                              {"categoriesUpButton", ref("Canvas/Primary/CatUp")},
                              {"categoriesDownButton", ref("Canvas/Primary/CatDown")},
                              {"subCategoriesUpButton", ref("Canvas/Secondary/SubUp")},
                              {"subCategoriesDownButton", ref("Canvas/Secondary/SubDown")},
                              {"modulesUpButton", ref("Canvas/Modules/ModUp")},
                              {"modulesDownButton", ref("Canvas/Modules/ModDown")},
                              {"categoriesLayoutHolderPosition", ref("Canvas/Primary/CatAnchor")},
                              {"subCategoriesLayoutHolderPosition", ref("Canvas/Secondary/SubAnchor")},
                              {"modulesLayoutHolderPosition", ref("Canvas/Modules/ModAnchor")},
                              {"noClickBox", ref("Canvas/NoClick")},
                              {"actionsButtonsParent", ref("Canvas/Primary/Actions")},
                              {"currentPositionImage", ref("Canvas/Primary/Position")},
                              {"indexButtonsParent", ref("Canvas/Primary/Index")},
                              {"m_ModulesTitle", ref("Canvas/Modules/Title")},
                              {"m_ModuleImage", ref("Canvas/Modules/Detail")},
                              {"categoryButtonPrefab", {{"prefab", "CategoryButton"}}},
                              {"moduleButtonPrefab", {{"prefab", "ModuleButton"}}},
                              {"playButtonPrefab", {{"prefab", "PlayButton"}}},
                              {"deleteButtonPrefab", {{"prefab", "DeleteButton"}}},
                              {"m_PlayButtonHolder", ref("Canvas/Modules/PlayHolder")},
                              {"m_DeleteButtonHolder", ref("Canvas/Modules/DeleteHolder")},
                              {"animationDelay", o.animationDelay},
                              {"pageScrollAmount", o.pageScrollAmount},
                              {"transitionDuration", o.transitionDuration}});
    // Unlike the other two panels this one has no Animator, so menuShown() is false for it and
    // tests ask for activeSelf. The mask, paging buttons and Position start switched off, so a
    // test that finds them on knows the library did it.
    json primary = object(
        "Primary", json::array(),
        json::array(
            {object("Actions", json::array({component("Mask", {{"enabled", false}})}),
                    json::array({object("Radial", json::array({component("Image", {{"fillAmount", 0}}),
                                                               component("RadialLayoutGroup")}))})),
             control("CatUp", false), control("CatDown", false), placed(object("CatAnchor"), 30),
             object("Index"), object("Position", json::array({component("Image")}), json::array(), false)}));
    // SubBack starts as an inactive object with its graphics enabled, and ModBack below is the
    // reverse. backShown() is false for both at first, though activeSelf differs.
    json secondary = object(
        "Secondary", json::array({animator("panel.controller.json")}),
        json::array({object("SubMask", json::array({component("Mask", {{"enabled", false}})}),
                            json::array({placed(object("SubHolder"), -10)})),
                     control("SubUp", false), control("SubDown", false), placed(object("SubAnchor"), 40),
                     control("SubBack", false, json::array({animator("subback.controller.json")}))}));
    json modules = object(
        "Modules", json::array({animator("panel.controller.json")}),
        json::array({object("Title", json::array({component("Text")})),
                     object("ModMask", json::array({component("Mask", {{"enabled", false}})}),
                            json::array({placed(object("ModHolder"), -10)})),
                     control("ModUp", false), control("ModDown", false), placed(object("ModAnchor"), 50),
                     control("ModBack", true, json::array({animator("modback.controller.json")}), false),
                     object("Detail", json::array({component("Image")})), object("PlayHolder"),
                     object("DeleteHolder")}));
    json canvasChildren =
        json::array({primary, secondary, modules, object("NoClick", json::array(), json::array(), false)});
    // Library is a root object apart from the canvas, so hiding a panel does not deactivate the
    // controller that runs the routines. Its refs point into Canvas, which comes later in the
    // array, so they have to be resolved after the objects exist.
    json objects = json::array({object("Library", json::array({library}))});
    if (o.disclaimerPanel) {
        // Starts on the first page, with Up inactive and the text to match. The extra "component"
        // key is there because the field wants the LibraryController and not the object that
        // carries it.
        canvasChildren.push_back(object(
            "Disclaimer",
            json::array(
                {component("DisclaimerToggleScript",
                           {{"page1", ref("Canvas/Disclaimer/Page1")},
                            {"page2", ref("Canvas/Disclaimer/Page2")},
                            {"page3", ref("Canvas/Disclaimer/Page3")},
                            {"mainCanvas", ref("Canvas/Primary")},
                            {"upArrow", ref("Canvas/Disclaimer/Up")},
                            {"downArrow", ref("Canvas/Disclaimer/Down")},
                            {"acceptButton", ref("Canvas/Disclaimer/Accept")},
                            {"libraryController", {{"ref", "Library"}, {"component", "LibraryController"}}},
                            {"pageText", ref("Canvas/Disclaimer/PageText")}})}),
            json::array({object("Page1"), object("Page2", json::array(), json::array(), false),
                         object("Page3", json::array(), json::array(), false), control("Up", false),
                         control("Down"), control("Accept"),
                         object("PageText", json::array({component("TextMesh", {{"text", "Page 1/3"}})}))})));
    }
    objects.push_back(
        object("Canvas", json::array({component("Canvas", {{"renderMode", "WorldSpace"}})}), canvasChildren));
    // The template's root has no components; the clickable part is a child and the Text lies one
    // level below that. Hence press() and labels() search an entry's descendants.
    auto button = [](const std::string& name, bool icon) {
        json children =
            json::array({object("Button",
                                json::array({component("Image"), component("Button"),
                                             component("BoxCollider", {{"isTrigger", true}})}),
                                json::array({object("Label", json::array({component("Text")}))}))});
        if (icon) children.push_back(object("Icon", json::array({component("Image")})));
        return object(name, json::array(), children);
    };
    json prefabs = {{"CategoryButton", button("CategoryButton", true)},
                    {"ModuleButton", button("ModuleButton", false)},
                    {"PlayButton", control("PlayButton")},
                    {"DeleteButton", control("DeleteButton")}};
    return json{{"prefabs", prefabs}, {"objects", objects}}.dump(2);
}

// A catalogue of the given shape: one entry per primary category, holding the module counts of its
// sub-categories. Ids and titles: "c1", "c1s2", "c1s2m3"; a category's title is "Category 1" etc.
inline MasterDataPtr catalogue(const std::vector<std::vector<int>>& shape) {
    // For example {{2}, {0, 1}} gives c1 with c1s1 of two modules, and c2 with the empty c2s1 and
    // c2s2 of one module. An outer {} gives no categories, and an inner {} a category without
    // sub-categories.
    auto data = std::make_shared<MasterData>();
    for (std::size_t c = 0; c < shape.size(); ++c) {
        auto category = std::make_shared<PrimaryCategory>();
        category->categoryID = "c" + std::to_string(c + 1);
        category->title = "Category " + std::to_string(c + 1);
        for (std::size_t s = 0; s < shape[c].size(); ++s) {
            auto sub = std::make_shared<SubCategory>();
            sub->categoryID = category->categoryID + "s" + std::to_string(s + 1);
            sub->title = "Sub " + sub->categoryID;
            for (int m = 0; m < shape[c][s]; ++m) {
                auto module = std::make_shared<Module>();
                module->moduleID = sub->categoryID + "m" + std::to_string(m + 1);
                module->title = "Module " + module->moduleID;
                module->modTypeString = "CGI";
                sub->modules.push_back(module);
            }
            category->subCategories.push_back(sub);
        }
        data->primaryCategories.push_back(category);
    }
    return data;
}

// One running library with its own folder, world and log, so several can exist in a test. Members
// are destroyed in reverse order: the log capture goes before the world it listens to, and the
// world before the folder that holds its data.
class LibraryWorld {
public:
    vrs::test::FreshDir dir;
    std::unique_ptr<engine::World> worldPtr;
    std::shared_ptr<vrs::test::MemorySource> source = std::make_shared<vrs::test::MemorySource>();
    std::unique_ptr<engine::LogCapture> log;
    Options options;

    explicit LibraryWorld(Options o = {}, const std::string& platform = "Quest") : options(o) {
        // The scene names its components by type string, so the types must be registered before
        // the load. This runs for each LibraryWorld, so registration has to tolerate being
        // repeated.
        vrs::registerAllTypes();
        engine::WorldOptions wo;
        wo.paths = engine::Paths(dir / "data", dir / "assets");
        wo.platform = platform;
        std::filesystem::create_directories(dir / "data");
        worldPtr = std::make_unique<engine::World>(std::move(wo));
        log = std::make_unique<engine::LogCapture>(w().log());
        engine::Settings::of(w()).set("requestTimeoutSeconds", "5");
        // A reachable store without pictures, unless a test serves one.
        vrs::test::writeText(dir / "store" / "AppDataTemplate.json", "{}");
        engine::Settings::of(w()).set("ContentUrl", "file://" + (dir / "store").string() + "/");
        // The options go into the text here; changing the options member after construction does
        // not reach the scene.
        source->files["Library.scene.json"] = libraryScene(options);
        source->files["Other.scene.json"] = R"({"objects": []})";
        source->files["panel.controller.json"] = twoStates(
            json::array({{{"name", "DisplayMenu"}, {"type", "bool"}}}),
            json::array({toState("Shown", "DisplayMenu", "If"), toState("Hidden", "DisplayMenu", "IfNot")}));
        // Two triggers, one per direction, so the button keeps its state after a trigger is used
        // up. The module back button below has a bool under the same name DisplayBack, so
        // getBool("DisplayBack") suits that one alone.
        source->files["subback.controller.json"] = twoStates(
            json::array({{{"name", "DisplayBack"}, {"type", "trigger"}},
                         {{"name", "HideBack"}, {"type", "trigger"}}}),
            json::array({toState("Shown", "DisplayBack", "If"), toState("Hidden", "HideBack", "If")}));
        source->files["modback.controller.json"] = twoStates(
            json::array({{{"name", "DisplayBack"}, {"type", "bool"}}}),
            json::array({toState("Shown", "DisplayBack", "If"), toState("Hidden", "DisplayBack", "IfNot")}));
        auto& scenes = engine::SceneManager::of(w());
        scenes.registerScene("Library", source, "Library.scene.json");
        scenes.registerScene("Other", source, "Other.scene.json");
    }

    engine::World& w() { return *worldPtr; }
    DataManager& dm() { return DataManager::Instance(w()); }

    // The catalogue is ready before the library starts; checked: the disclaimer was dealt with earlier
    // in the run, so the library opens its root menu itself.
    LibraryController& open(MasterDataPtr data, bool checked = true) {
        // A caller that wants to compare records later passes a copy of its shared pointer and
        // keeps the original. Data, ready flag and disclaimer flag have to be set before loadNow,
        // since the library depends on them as it starts.
        dm().localData = std::move(data);
        dm().appDataReady = true;
        DisclaimerToggleScript::disclaimerChecked(w()) = checked;
        std::string error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a reference.
        EXPECT_TRUE(engine::SceneManager::of(w()).loadNow("Library", engine::LoadSceneMode::Single, &error))
            << error;
        return *library();
    }
    LibraryController* library() { return w().findFirst<LibraryController>(true); }
    engine::SceneObject& at(const std::string& path) {
        auto* o = w().activeScene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    // Steps until the transition and the lists' one-frame waits are over.
    void settle(int frames = 40) { w().steps(frames); }

    std::string state(const std::string& path) {
        // The name changes when the Animator is stepped, not when a parameter is set. Without an
        // Animator the result is empty, which equals neither Hidden nor Shown.
        auto* a = at(path).getComponent<engine::Animator>();
        return a ? a->getCurrentAnimatorStateInfo(0).name : std::string();
    }
    bool menuShown(const std::string& panel) { return state(panel) == "Shown"; }
    // Active, with its image and button enabled.
    bool backShown(const std::string& path) {
        auto& o = at(path);
        return o.activeInHierarchy() && o.getComponent<engine::Image>()->enabled() &&
               o.getComponent<engine::Button>()->enabled();
    }
    bool colliderOn(const std::string& path) {
        // Reads the enabled flag alone, so an inactive button can still count as on. The
        // transition tests rely on this for paging buttons that a short list keeps inactive.
        return at(path).getComponentInChildren<engine::BoxCollider>(true)->enabled();
    }
    std::vector<std::string> labels(const std::string& holder, bool activeOnly = true) {
        std::vector<std::string> out;
        // Looks at the entry's own active flag, so entries switched off by paging are left out
        // while those under a hidden panel are still listed. Entries need a Text among their
        // descendants.
        for (auto& child : at(holder).children())
            if (!activeOnly || child->activeSelf())
                out.push_back(child->getComponentInChildren<engine::Text>(true)->text);
        return out;
    }
    int lines(const std::string& text) const {
        int n = 0;
        for (auto& e : log->entries())
            n += e.message == text;
        return n;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (auto& e : log->entries())
            out.push_back(e.message);
        return out;
    }
    void clearLog() { log = std::make_unique<engine::LogCapture>(w().log()); }
};

// Parents of the entry buttons. The masks between panel and holder are part of the paths, so a
// change of nesting in libraryScene must be made here as well.
inline const char* kPrimaryHolder = "Canvas/Primary/Actions/Radial";
inline const char* kSubHolder = "Canvas/Secondary/SubMask/SubHolder";
inline const char* kModHolder = "Canvas/Modules/ModMask/ModHolder";

} // namespace libtest
