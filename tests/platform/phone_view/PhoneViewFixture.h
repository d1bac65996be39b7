#pragma once
// A world with the application's own phone-view scenes ("ToggleStereo", "CardboardAcceptScreen"),
// a small module scene on the same phone rig, and stand-ins for the scenes the choices lead to:
// "Vid360LaunchCode", a launch code's scene "Yard" and "Vid2D", where a flat-video module selected in
// the library plays.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gl/GlModule.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneManager.h"
#include "platform/catalogue/DataManager.h"
#include "support/MemorySource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace vrs::test {

// The module: the phone rig with its "Rotator", a fader and a lit floor.
inline const char* kPhoneModuleScene = R"({
  "includes": ["rigs/phone-view-rigs.json"],
  "objects": [
    {"name": "Setup", "components": [{"type": "MultiplatformSetup",
      "m_DesiredPlatform": {"asset": "platform/Platform.json"},
      "cardboardFader": {"ref": "Players/PhonePlayer/Rotator/Fade/Screen"},
      "m_CardboardPlatform": {"m_PlatformObjects": [{"ref": "Players/PhonePlayer"}],
                              "m_SelectionRadial": {"ref": "Players/PhonePlayer/Rotator/Head"}},
      "m_iOSCardboardPlatform": {"m_PlatformObjects": [{"ref": "Players/PhonePlayer"}],
                                 "m_SelectionRadial": {"ref": "Players/PhonePlayer/Rotator/Head"}}}]},
    {"name": "Players", "children": [{"prefab": "PhoneViewRig", "name": "PhonePlayer"}]}
  ]})";

struct PhoneViewWorld {
    engine::World world;
    engine::LogCapture log{world.log()};
    std::shared_ptr<MemorySource> memory = std::make_shared<MemorySource>();

    explicit PhoneViewWorld(const std::string& platform = "Cardboard") {
        registerAllTypes();
        engine::gl::registerGlAssets(); // the primitive meshes the scenes use
        world.setPlatform(platform);
        auto& scenes = engine::SceneManager::of(world);
        auto folder = engine::Paths::findAssetsDir() / "scenes";
        scenes.addFolder(folder);
        memory->files["rigs/phone-view-rigs.json"] = *engine::readFile(folder / "rigs/phone-view-rigs.json");
        memory->files["platform/Platform.json"] = R"({"m_Platform": "WebGL"})";
        memory->files["module.scene.json"] = kPhoneModuleScene;
        for (const char* name : {"Vid360LaunchCode", "Yard", "Vid2D", "Library"}) {
            memory->files[std::string(name) + ".scene.json"] = R"({"objects": [{"name": "StandIn"}]})";
            scenes.registerScene(name, memory, std::string(name) + ".scene.json");
        }
        scenes.registerScene("Module", memory, "module.scene.json");
    }

    engine::Scene& load(const std::string& name) {
        std::string error;
        engine::Scene* s =
            engine::SceneManager::of(world).loadNow(name, engine::LoadSceneMode::Single, &error);
        EXPECT_TRUE(s) << error;
        return *s;
    }

    DataManager& store() { return DataManager::Instance(world); }
    void selectLibraryModule(const std::string& type = "Vid2D") {
        auto module = std::make_shared<Module>();
        module->moduleID = "briefing";
        module->modTypeString = type;
        store().selectedModule = module;
        store().cameFromLaunchCode = false;
    }

    std::string activeScene() const { return world.activeScene() ? world.activeScene()->name() : ""; }
    double now() const { return world.time().timeAsDouble(); }

    // Steps until pred holds (at most seconds); the world time then, or nothing.
    template <class P> std::optional<double> stepUntil(P pred, double seconds = 10.0) {
        double end = now() + seconds;
        while (now() < end) {
            world.step();
            if (pred()) return now();
        }
        return std::nullopt;
    }
    void stepFor(double seconds) { world.stepSeconds(seconds); }

    // The world time of the first message containing text written at or after since.
    std::optional<double> timeOf(const std::string& text, double since = 0.0) const {
        for (auto& e : log.entries())
            if (e.time >= since - 1e-9 && e.message.find(text) != std::string::npos) return e.time;
        return std::nullopt;
    }
    int count(const std::string& text, double since = 0.0) const {
        return static_cast<int>(
            std::count_if(log.entries().begin(), log.entries().end(), [&](const engine::LogEntry& e) {
                return e.time >= since - 1e-9 && e.message.find(text) != std::string::npos;
            }));
    }
    bool errorLogged(const std::string& text) const {
        for (auto& e : log.entries())
            if (e.kind == engine::LogKind::Error && e.message.find(text) != std::string::npos) return true;
        return false;
    }
    engine::SceneObject* find(const std::string& path) const {
        for (engine::Scene* s : world.loadedScenes())
            if (engine::SceneObject* o = s->find(path)) return o;
        return nullptr;
    }
    bool active(const std::string& path) const {
        engine::SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
};

} // namespace vrs::test
