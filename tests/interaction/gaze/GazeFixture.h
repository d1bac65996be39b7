#pragma once
// A headless gaze rig: head camera at the origin looking along +Z with the eye ray caster, the
// selection radial (ring image) and the input source; targets are box colliders ahead.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "interaction/gaze/Reticle.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VREyeRaycaster.h"
#include "interaction/gaze/VRInput.h"
#include "interaction/gaze/VRInteractiveItem.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace vrs::test {

struct GazeRig {
    engine::World world;
    engine::Scene* scene = nullptr;
    engine::SceneObject* head = nullptr;
    engine::SceneObject* reticleObject = nullptr;
    VRInput* input = nullptr;
    SelectionRadial* radial = nullptr;
    engine::Image* ring = nullptr;
    VREyeRaycaster* caster = nullptr;
    Reticle* reticle = nullptr;
    std::vector<std::string> events;

    // Targets made by the test before finish(), so every component wakes in one load.
    GazeRig() {
        scene = &world.createScene("Gaze");
        world.beginLoad();
        head = &scene->createObject("Head");
        auto& ringObject = scene->createObject("Ring");
        ring = &ringObject.addComponent<engine::Image>();
        reticleObject = &scene->createObject("Reticle");
        reticleObject->transform().setLocalScale({0.1f, 0.1f, 0.1f});
        input = &scene->createObject("Input").addComponent<VRInput>();
        radial = &head->addComponent<SelectionRadial>();
        radial->m_Selection = ring;
        radial->m_VRInput = input;
        reticle = &head->addComponent<Reticle>();
        reticle->m_Camera = head;
        reticle->m_ReticleTransform = reticleObject;
        caster = &head->addComponent<VREyeRaycaster>();
        caster->m_Camera = head;
        caster->m_VrInput = input;
        caster->m_Reticle = reticle;
        radial->OnSelectionComplete.add([this] { events.push_back("complete"); });
    }

    // A 1 m box at (x, 0, z) with an item that journals its events under the object's name.
    VRInteractiveItem* item(const std::string& name, float x, float z, const std::string& tag = "Panel") {
        auto& o = target(name, x, z, tag);
        auto* it = &o.addComponent<VRInteractiveItem>();
        journal(*it, name);
        return it;
    }
    engine::SceneObject& target(const std::string& name, float x, float z, const std::string& tag = "Panel") {
        auto& o = scene->createObject(name);
        o.setTag(tag);
        o.transform().setPosition({x, 0, z});
        o.addComponent<engine::BoxCollider>();
        return o;
    }
    void journal(VRInteractiveItem& it, const std::string& name) {
        it.OnOver.add([this, name] { events.push_back(name + ":over"); });
        it.OnOut.add([this, name] { events.push_back(name + ":out"); });
        it.OnClick.add([this, name] { events.push_back(name + ":click"); });
        it.OnDoubleClick.add([this, name] { events.push_back(name + ":double"); });
    }
    void finish() { world.endLoad(scene->rootObjects()); }

    // Turns the head to look at a world point.
    void lookAt(const glm::vec3& p) { head->transform().lookAt(p); }
    void lookAway() {
        head->transform().setRotation(glm::quat(1, 0, 0, 0) *
                                      glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
    }
    int count(const std::string& e) const {
        int n = 0;
        for (auto& x : events)
            n += x == e;
        return n;
    }
};

} // namespace vrs::test
