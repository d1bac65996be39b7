#pragma once
// A module scene for the content tests, built in code: the platform set-up, a scenario driver with a
// few plain phases, its context and the platform's fader, a rig with its head; the content under
// test is built inside a load (so its awake, validation and start run as in a scene file) with
// helpers for objects, text labels and trigger bodies.
#include "app/RegisterTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/driver/DynamicScenarioBuilder.h"
#include "scenario/core/ScenarioController.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vrs::test {

struct ContentRig {
    engine::World world;
    engine::LogCapture log{world.log()};
    engine::Scene* scene = nullptr;
    MultiplatformSetup* setup = nullptr;
    engine::SceneObject* rig = nullptr;
    engine::SceneObject* head = nullptr;
    DynamicScenarioBuilder* driver = nullptr;
    ScenarioController* context = nullptr;
    Fader* fader = nullptr;
    engine::AudioSource* contextAudio = nullptr;
    std::shared_ptr<engine::AudioClip> tick = std::make_shared<engine::AudioClip>();
    std::shared_ptr<engine::AudioClip> correct = std::make_shared<engine::AudioClip>();

    explicit ContentRig(const std::string& platform = "WebGL", std::uint64_t seed = 7, int phases = 4) {
        vrs::registerAllTypes();
        world.random().seed(seed);
        scene = &world.createScene("Module");
        world.setActiveScene(*scene);
        setup = &scene->createObject("Setup").addComponent<MultiplatformSetup>();
        setup->platformStringID = platform;
        engine::SceneObject& players = scene->createObject("Players");
        contextAudio = &scene->createObject("Speaker", &players).addComponent<engine::AudioSource>();
        contextAudio->playOnAwake = false;
        rig = &scene->createObject("Rig", &players);
        head = &scene->createObject("Head", rig);
        head->transform().setLocalPosition({0, 1.6f, 0});
        engine::SceneObject& fade = scene->createObject("Fade", nullptr, true);
        fade.addComponent<engine::Image>();
        fader = &fade.addComponent<Fader>();
        engine::SceneObject& holder = scene->createObject("ScenarioController");
        context = &holder.addComponent<ScenarioController>();
        context->multiplatformSetup = setup;
        context->multiplatformPlayerController = &players;
        context->OVRFader = context->cardboardFader = context->webGLFader = fader;
        context->uIParent = head;
        context->tickSound = tick;
        context->correctSound = correct;
        engine::SceneObject& dsb = scene->createObject("DynamicScenerioBuilder");
        driver = &dsb.addComponent<DynamicScenarioBuilder>();
        driver->faderLocation = context;
        driver->PlayerPosition = head;
        driver->phaseList.resize(static_cast<std::size_t>(phases));
        world.step();
    }

    // Objects made between begin() and finish() awake, are checked and start as a scene's do.
    void begin() {
        world.beginLoad();
        loading_ = true;
    }
    std::vector<engine::Validation::Fault> finish() {
        loading_ = false;
        auto faults = world.endLoad(roots_);
        roots_.clear();
        return faults;
    }
    void finishAndStep() {
        auto faults = finish();
        for (auto& f : faults)
            ADD_FAILURE() << engine::Validation::describe(f);
        world.step();
    }

    engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr,
                                const glm::vec3& at = glm::vec3(0.0f), bool rect = false) {
        engine::SceneObject& o = scene->createObject(name, parent, rect);
        o.transform().setPosition(at);
        if (!parent && loading_) roots_.push_back(&o);
        return o;
    }
    engine::Text& label(const std::string& name, engine::SceneObject* parent = nullptr) {
        return object(name, parent, glm::vec3(0.0f), true).addComponent<engine::Text>();
    }
    // A body the trigger volumes see: a sphere with a kinematic rigid body.
    engine::SceneObject& body(const std::string& name, const glm::vec3& at, float radius = 0.3f) {
        engine::SceneObject& o = object(name, nullptr, at);
        o.addComponent<engine::SphereCollider>().setRadius(radius);
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        return o;
    }

    double now() const { return world.time().timeAsDouble(); }
    // Steps until the predicate holds; the world time then, or a negative number after the limit.
    template <class F> double stepUntil(F predicate, double limitSeconds = 30.0) {
        const double end = now() + limitSeconds;
        while (now() < end) {
            world.step();
            if (predicate()) return now();
        }
        return -1.0;
    }
    bool logged(const std::string& text) const { return log.contains(text); }

private:
    bool loading_ = false;
    std::vector<engine::SceneObject*> roots_;
};

} // namespace vrs::test
