#pragma once
// A headless warp scene: a rig whose head camera stands off its root, the scene's timer, vignette,
// driver and platform set-up, and warp points with sprite markers and roadmaps, all woken in one load.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "interaction/fades/VignetteFader.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/locomotion/WarpController.h"
#include "interaction/locomotion/WarpPoint.h"
#include "interaction/locomotion/WarpPointRoadmap.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/ScenarioTimer.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <map>
#include <string>
#include <vector>

namespace vrs::test {

struct WarpScene {
    // The head stands this far from the rig root; only x and z matter for the landing.
    static constexpr glm::vec3 kHeadOffset{0.3f, 1.6f, -0.2f};
    static constexpr float kStep = 0.02f;

    engine::World world;
    engine::LogCapture log{world.log()};
    engine::Scene* scene = nullptr;
    MultiplatformSetup* setup = nullptr;
    engine::SceneObject* rig = nullptr;
    engine::SceneObject* head = nullptr;
    ScenarioTimer* timer = nullptr;
    engine::Image* vignetteImage = nullptr;
    VignetteFader* vignette = nullptr;
    SelectionRadial* radial = nullptr;
    engine::SceneObject* points = nullptr;
    WarpController* warp = nullptr;
    std::map<std::string, engine::SceneObject*> point;
    int travelling = 0, completed = 0;

    WarpScene() {
        vrs::registerAllTypes();
        scene = &world.createScene("Warp");
        world.setActiveScene(*scene);
        world.beginLoad();
        setup = &scene->createObject("Setup").addComponent<MultiplatformSetup>();
        rig = &scene->createObject("Rig");
        head = &scene->createObject("Head", rig);
        head->transform().setLocalPosition(kHeadOffset);
        head->addComponent<engine::Camera>();
        radial = &head->addComponent<SelectionRadial>();
        // Only the driver's head is read here: it stays disabled, so it never starts a scenario.
        auto& driver = scene->createObject("Driver").addComponent<DynamicScenarioBuilder>();
        driver.PlayerPosition = head;
        driver.setEnabled(false);
        timer = &scene->createObject("Timer").addComponent<ScenarioTimer>();
        auto& v = scene->createObject("Vignette");
        vignetteImage = &v.addComponent<engine::Image>();
        vignetteImage->color = engine::Color(0, 0, 0, 0);
        vignette = &v.addComponent<VignetteFader>();
        points = &scene->createObject("Points");
        warp = &scene->createObject("Warp").addComponent<WarpController>();
        warp->warpPointsParent = points;
        warp->m_Player = rig;
        warp->moveSpeed = 2.0f;
        warp->baseArrowColor = engine::Color(1, 1, 1, 1);
        warp->hoverArrowColor = engine::Color(1, 0, 0, 1);
        warp->IsTraveling.add([this] { ++travelling; });
        warp->TravelComplete.add([this] { ++completed; });
    }

    // A point with a sprite marker below it; roadmapped when nearby is given (may be empty).
    engine::SceneObject& addPoint(const std::string& name, glm::vec3 at, bool withRoadmap = true) {
        auto& p = scene->createObject(name, points);
        p.transform().setPosition(at);
        scene->createObject("Arrow", &p).addComponent<engine::SpriteRenderer>();
        if (withRoadmap) p.addComponent<WarpPointRoadmap>();
        point[name] = &p;
        return p;
    }
    WarpPointRoadmap& roadmap(const std::string& name) {
        return *point[name]->getComponent<WarpPointRoadmap>();
    }
    void link(const std::string& from, const std::vector<std::string>& to) {
        for (auto& t : to)
            roadmap(from).nearbyPoints.emplace_back(point[t]);
    }

    // Ends the load, names the platform and runs the first frame (the starts).
    void finish(const std::string& platform = "Quest") {
        world.endLoad(scene->rootObjects());
        setup->platformStringID = platform;
        world.step();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step();
    }
    WarpPoint& wp(const std::string& name) { return *point[name]->getComponent<WarpPoint>(); }
    void select(const std::string& name) { wp(name).HandleOnSelected(); }
    // Steps until the glide has ended; the number of frames it took.
    int arrive(int limit = 2000) {
        int frames = 0;
        while (warp->isMoving && frames < limit) {
            world.step();
            ++frames;
        }
        return frames;
    }
    std::vector<std::string> visible() const {
        std::vector<std::string> out;
        for (auto& [name, p] : point)
            if (p->activeSelf()) out.push_back(name);
        return out;
    }
    engine::Color tint(const std::string& name) {
        auto* s = point[name]->getComponentInChildren<engine::SpriteRenderer>(true);
        return s->material()->getColor("_Color");
    }
    glm::vec3 rigPosition() const { return rig->transform().position(); }
    // Where the rig root lands for a point at p with height h: the head, not the root, over the point.
    static glm::vec3 landing(glm::vec3 p, float h) {
        return {p.x - kHeadOffset.x, p.y + h, p.z - kHeadOffset.z};
    }
};

} // namespace vrs::test
