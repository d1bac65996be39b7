/*
 * The constructor leaves the world in its loading phase, so a test can add targets, attach
 * interactions and change the wiring before finish() passes the scene's root objects to endLoad.
 * Objects given to pointable() append their over and out events to one shared list, which count()
 * reads. Tests steer the beam by turning the pointer object with aimAt() and aimAway().
 */
#pragma once
// A headless laser rig: a platform set-up for one platform with its click relay, a pointer at the
// origin looking along +Z with a beam and a world-space reticle, and box targets ahead.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "interaction/pointers/LaserPointer.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <memory>
#include <string>
#include <vector>

namespace vrs::test {

// The rig must stay at the address where it was built, because the handlers added by pointable()
// capture this. The raw pointers refer to objects that live in world, so they are valid only as
// long as those objects are.
struct LaserRig {
    using Platform = PlatformSettings::Platform;

    engine::World world;
    engine::Scene* scene = nullptr;
    MultiplatformSetup* setup = nullptr;
    MultiplatformInputObjectManager* relay = nullptr;
    engine::SceneObject* pointerObject = nullptr;
    Veyrig::LaserPointer* laser = nullptr;
    engine::LineRenderer* beam = nullptr;
    engine::SceneObject* reticle = nullptr;
    engine::Canvas* reticleCanvas = nullptr;
    engine::Image* reticleImage = nullptr;
    // Holds entries such as "box:over" in the order they were raised, so a test can check the
    // sequence as well as the number.
    std::vector<std::string> events;

    explicit LaserRig(Platform p = Platform::Oculus_Quest) {
        vrs::registerAllTypes();
        // The same platform goes to the world here and to the set-up's desired platform below, so
        // the two agree.
        world.setPlatform(platformIdString(p));
        scene = &world.createScene("Laser");
        world.beginLoad();
        auto& setupObject = scene->createObject("Setup");
        setup = &setupObject.addComponent<MultiplatformSetup>();
        setup->m_DesiredPlatform = std::make_shared<MultiplatformObject>();
        setup->m_DesiredPlatform->m_Platform = p;
        setup->MPXRM = &scene->createObject("XRChecker").addComponent<MultiplatformXRManager>();
        relay = &setupObject.addComponent<MultiplatformInputObjectManager>();
        relay->m_MuliplatformSetup = setup;
        setup->m_InputObjectManager = relay;

        pointerObject = &scene->createObject("Pointer");
        beam = &pointerObject->addComponent<engine::LineRenderer>();
        laser = &pointerObject->addComponent<Veyrig::LaserPointer>();
        reticle = &scene->createObject("Reticle", nullptr, true);
        reticle->transform().setLocalScale(glm::vec3(0.01f));
        reticleCanvas = &reticle->addComponent<engine::Canvas>();
        reticleCanvas->renderMode = engine::RenderMode::WorldSpace;
        reticleImage = &reticle->addComponent<engine::Image>();
        laser->reticle = reticle;
        // These slots all get the one laser, so the tests can run on a platform of their choice
        // without wiring the relay again.
        for (auto* slot : {&relay->m_QuestPointer, &relay->m_RiftPointer, &relay->m_SteamPointer,
                           &relay->m_GoPointer, &relay->m_CardboardPointer})
            *slot = laser;
    }

    // A 1 m box centred at (x, 0, z); its near face is at z - 0.5.
    engine::SceneObject& target(const std::string& name, float x, float z,
                                const std::string& tag = "Untagged") {
        auto& o = scene->createObject(name);
        o.setTag(tag);
        o.transform().setPosition({x, 0, z});
        o.addComponent<engine::BoxCollider>();
        return o;
    }
    Veyrig::LaserPointerInteraction& pointable(engine::SceneObject& o) {
        auto& p = o.addComponent<Veyrig::LaserPointerInteraction>();
        // The handlers copy the name, since this local string is gone by the time an event is
        // raised.
        const std::string name = o.name();
        p.OnOver.add([this, name] { events.push_back(name + ":over"); });
        p.OnOut.add([this, name] { events.push_back(name + ":out"); });
        return p;
    }
    // Call this after the last object and component that should take part in the load has been
    // added.
    void finish() { world.endLoad(scene->rootObjects()); }

    void aimAt(const glm::vec3& p) { pointerObject->transform().lookAt(p); }
    // The point lies behind the origin, opposite to +Z, so boxes placed ahead of the pointer are
    // missed.
    void aimAway() { pointerObject->transform().lookAt({0, 0, -10}); }
    engine::ScriptedInput input() { return engine::ScriptedInput(world); }
    int count(const std::string& e) const {
        int n = 0;
        // Adds 1 for an exact match and 0 otherwise: with box:over, box:out, box:over in the list,
        // count("box:over") gives 2.
        for (auto& x : events)
            n += x == e;
        return n;
    }
};

} // namespace vrs::test
