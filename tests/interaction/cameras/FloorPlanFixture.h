/*
 * Writes a floor-plan scene as JSON, loads it through the scene manager into a world of its own,
 * and looks up the components that tests use. Construction goes in a fixed order: register types,
 * build and edit the JSON, load, look up, step once. A refused load stops it before the lookups,
 * leaving the pointers null and the reason in the error text. After that, time passes only when a
 * test, or a helper such as the press or the settle loop, steps the world.
 */
#pragma once
// A headless floor-plan scene loaded from scene JSON held in memory: the desktop body with its main
// camera hanging 30 m above a floor, a table, an "Environment" wall and a shelf of three listed
// locations; the plan, first-person, jump and label panels, the first-visit prompt, a picture viewer,
// the screen fader and the view itself with its projection blender.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "interaction/cameras/CameraPointClick.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/fades/ImageFader.h"
#include "interaction/locomotion/TutorialPrompt.h"
#include "support/MemorySource.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace vrs::test {

struct FloorPlan {
    using json = nlohmann::json;
    static constexpr float kPlanHeight = 30.0f;

    // Declared before the log capture, which is built from this world's log; members are destroyed
    // in reverse order, so the world also outlives the capture.
    engine::World world;
    engine::LogCapture log{world.log()};
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
    engine::Scene* scene = nullptr;
    CameraPointClick* view = nullptr;
    TutorialPrompt* prompt = nullptr;
    Veyrig::StreetViewCamera* look = nullptr;
    engine::SceneObject* body = nullptr;
    engine::Camera* camera = nullptr;
    // Filled by a failed load; the validation tests search it for the name of the bad field.
    std::string error;

    // Points at another object by its slash-separated path from the scene root, the same form that
    // obj() takes.
    static json ref(const std::string& path) { return {{"ref", path}}; }
    // A UI panel with a CanvasGroup. The single flag sets both interactable and blocksRaycasts,
    // while alpha is separate, so a panel could be visible yet dead to the pointer.
    static json group(const std::string& name, float alpha, bool on, json children = json::array()) {
        return {{"name", name},
                {"rect", true},
                {"components", json::array({{{"type", "CanvasGroup"},
                                             {"alpha", alpha},
                                             {"interactable", on},
                                             {"blocksRaycasts", on}}})},
                {"children", children}};
    }
    static json uiButton(const std::string& name, glm::vec2 at) {
        return {{"name", name},
                {"transform", {{"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {160, 50}}}},
                {"components", json::array({{{"type", "Image"}}, {{"type", "Button"}}})}};
    }
    // The size goes to the collider and the position is its centre. The table, 1 m high and
    // centred at y 0.5, therefore has its top at y 1, and the floor, 0.2 m thick and centred at
    // -0.1, has its top at 0.
    static json box(const std::string& name, glm::vec3 at, glm::vec3 size,
                    const std::string& tag = "Untagged") {
        return {{"name", name},
                {"tag", tag},
                {"transform", {{"position", {at.x, at.y, at.z}}}},
                {"components", json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
    }
    // An empty marker turned about y only, in degrees; yaw 0 faces +Z and yaw 90 faces +X.
    static json place(const std::string& name, glm::vec3 at, float yaw) {
        return {{"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}, {"rotation", {0, yaw, 0}}}}};
    }

    // edit: changes to the scene JSON before it is loaded.
    explicit FloorPlan(const std::function<void(json&)>& edit = {}) {
        // The loader finds components by their type names, so registration has to come before the
        // load.
        vrs::registerAllTypes();
        world.setPlatform("WebGL");
        json data = sceneJson();
        // The edit works on the whole JSON before it becomes text, so a test can move objects, add
        // some, or put in values the loader must refuse.
        if (edit) edit(data);
        source->files["plan.scene.json"] = data.dump();
        source->files["materials/ceiling.json"] = R"({"shader": "Standard", "color": [0.8, 0.7, 0.6, 1]})";
        engine::SceneManager::of(world).registerScene("Plan", source, "plan.scene.json");
        scene = engine::SceneManager::of(world).loadNow("Plan", engine::LoadSceneMode::Single, &error);
        // Tests of refused scenes rely on this return: the lookups below dereference objects that
        // don't exist without a scene.
        if (!scene) return;
        view = obj("View")->getComponent<CameraPointClick>();
        prompt = obj("Canvas/Prompt")->getComponent<TutorialPrompt>();
        body = obj("Player");
        look = body->getComponent<Veyrig::StreetViewCamera>();
        camera = obj("Player/Camera")->getComponent<engine::Camera>();
        // One frame has run by the time a test sees the fixture, so tests start from the view's
        // settled first state and not from the raw loaded values.
        world.step();
    }

    static json sceneJson() {
        json objects = json::array();
        objects.push_back(
            {{"name", "EventSystem"},
             {"components", json::array({{{"type", "EventSystem"}}, {{"type", "StandaloneInputModule"}}})}});
        // Inactive, yet still a valid target for the reference that the player's StreetViewCamera
        // holds.
        objects.push_back({{"name", "Setup"},
                           {"active", false},
                           {"components", json::array({{{"type", "MultiplatformSetup"}}})}});
        // Turned 90 degrees about x, the camera looks straight down from the plan height.
        json cam = {{"name", "Camera"},
                    {"tag", "MainCamera"},
                    {"transform", {{"rotation", {90, 0, 0}}}},
                    {"components", json::array({{{"type", "Camera"}}})}};
        // The look component starts disabled, as the plan view needs; the view enables it once a
        // fly-down has ended and the first-visit prompt is over.
        objects.push_back({{"name", "Player"},
                           {"transform", {{"position", {0, kPlanHeight, 0}}}},
                           {"components", json::array({{{"type", "Veyrig.StreetViewCamera"},
                                                        {"enabled", false},
                                                        {"cameraTransform", ref("Player/Camera")},
                                                        {"m_MultiplatformSetup", ref("Setup")}}})},
                           {"children", json::array({cam})}});
        // The place the fly-up returns to. It matches the player's start, so a test that raises
        // one has to raise the other too.
        objects.push_back(place("Plan", {0, kPlanHeight, 0}, 0));
        objects.push_back({{"name", "StartMarker"}});
        objects.push_back(box("Floor", {0, -0.1f, 0}, {60, 0.2f, 60}));
        objects.push_back(box("Table", {6, 0.5f, 6}, {2, 1, 2}));
        // Its tag makes the view refuse it as a landing place. The top is at y 3, since the box is
        // 3 m high and centred at 1.5.
        objects.push_back(box("Wall", {-8, 1.5f, 0}, {2, 3, 2}, "Environment"));
        objects.push_back(
            {{"name", "Locations"},
             {"children", json::array({place("Door", {-5, 1.8f, -5}, 0), place("Desk", {5, 1.8f, -5}, 90),
                                       place("Store", {0, 1.8f, 8}, 180)})}});
        // Sorting order 100 puts the fade over the main canvas, and raycastTarget is off so that
        // the image doesn't catch clicks meant for the buttons or the floor.
        objects.push_back(
            {{"name", "Fade"},
             {"rect", true},
             {"components", json::array({{{"type", "Canvas"}, {"sortingOrder", 100}}})},
             {"children",
              json::array({{{"name", "Screen"},
                            {"components", json::array({{{"type", "Image"}, {"raycastTarget", false}},
                                                        {{"type", "Fader"}}})}}})}});
        // The prompt starts transparent and dead to the pointer. Its image, script and size are
        // added to what group() returns, after the CanvasGroup.
        json prompt = group("Prompt", 0, false, json::array({uiButton("Close", {0, -100})}));
        prompt["components"].push_back({{"type", "Image"}, {"color", {0, 0, 0, 0.8}}});
        prompt["components"].push_back({{"type", "TutorialPrompt"},
                                        {"streetViewCamera", ref("Player")},
                                        {"cameraPointClick", ref("View")}});
        prompt["transform"] = {{"sizeDelta", {600, 400}}};
        json picture = group("Picture", 1, true);
        picture["components"].push_back({{"type", "ImageFader"}});
        // The panels start as the plan view needs them: Ortho shown and usable, Persp, Warp and
        // Labels hidden and off. Tests look them up by these names through panel().
        objects.push_back(
            {{"name", "Canvas"},
             {"rect", true},
             {"components", json::array({{{"type", "Canvas"}}})},
             {"children",
              json::array({group("Ortho", 1, true, json::array({uiButton("List0", {-500, 300})})),
                           group("Persp", 0, false, json::array({uiButton("Plan", {500, 300})})),
                           group("Warp", 0, false), group("Labels", 0, false), prompt, picture})}});
        // This order sets the indices that tests use: 0 is the door, 1 the desk and 2 the store.
        json locations = json::array();
        for (const char* l : {"Locations/Door", "Locations/Desk", "Locations/Store"})
            locations.push_back({{"warpObject", ref(l)}});
        // MatrixBlender must stay first: the validation tests edit the view's fields through
        // component index 1.
        objects.push_back({{"name", "View"},
                           {"components", json::array({{{"type", "MatrixBlender"}},
                                                       {{"type", "CameraPointClick"},
                                                        {"ceilingMat", {{"asset", "materials/ceiling.json"}}},
                                                        {"mainCamera", ref("Player/Camera")},
                                                        {"characterController", ref("Player")},
                                                        {"ceilingColorDefault", {0.8, 0.7, 0.6, 1}},
                                                        {"streetViewCamera", ref("Player")},
                                                        {"fader", ref("Fade/Screen")},
                                                        {"cameraStartLocation", ref("StartMarker")},
                                                        {"orthoPosition", ref("Plan")},
                                                        {"uiPersp", ref("Canvas/Persp")},
                                                        {"uiOrtho", ref("Canvas/Ortho")},
                                                        {"uiWarp", ref("Canvas/Warp")},
                                                        {"objectLabels", ref("Canvas/Labels")},
                                                        {"warpLocations", locations},
                                                        {"tutorialPrompt", ref("Canvas/Prompt")},
                                                        {"imageFader", ref("Canvas/Picture")}}})}});
        return {{"objects", objects}};
    }

    // Gives null both when the scene didn't load and when nothing has that path.
    engine::SceneObject* obj(const std::string& path) const { return scene ? scene->find(path) : nullptr; }
    // Needs a loaded scene and an existing panel, since the result of obj() is used unchecked.
    engine::CanvasGroup* panel(const std::string& name) const {
        return obj("Canvas/" + name)->getComponent<engine::CanvasGroup>();
    }
    engine::ScriptedInput input() { return engine::ScriptedInput(world); }
    // Where a world point shows on the screen through the main camera.
    glm::vec2 screenOf(glm::vec3 p) const { return glm::vec2(camera->worldToScreenPoint(p)); }
    // Takes the centre of the element's rectangle through its own transform and uses the result
    // directly as a screen position, without the camera.
    glm::vec2 screenOfUi(const std::string& path) const {
        auto* rt = obj(path)->rectTransform();
        return glm::vec2(rt->transformPoint({rt->rect().center(), 0.0f}));
    }
    // Moves the pointer there, lets the UI see it, and presses for one frame.
    void pressAt(glm::vec2 at) {
        // Takes three frames: move, press, release. The frame after the press has already run on
        // return, so a fly-down that it started is under way by then.
        auto in = input();
        in.moveMouseTo(at);
        world.step();
        in.setMouseButton(0, true);
        world.step();
        in.setMouseButton(0, false);
        world.step();
    }
    // True during any of the three flown moves. The tests of jumps between locations wait with
    // stepSeconds instead.
    bool moving() const {
        return view->moveCameraToPersp || view->moveCameraToPerspPoint || view->moveCameraToOrtho;
    }
    // Steps until the move has ended; the frames it took.
    int settle(int limit = 400) {
        // Returns 0 at once if nothing moves. At the limit it stops without failing, so callers
        // must check the end state; 400 frames cover a two-second move as long as a frame lasts at
        // least 5 ms.
        int frames = 0;
        while (moving() && frames < limit) {
            world.step();
            ++frames;
        }
        return frames;
    }
    // The fourth component of the material's colour is its alpha.
    float ceilingAlpha() const { return view->ceilingMat->getColor("_Color").w; }
};

} // namespace vrs::test
