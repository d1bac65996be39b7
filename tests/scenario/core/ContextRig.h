/*
 * Builds the scene in a fixed order: types are registered first, then the objects are created,
 * then the context's references are filled in, and last comes the optional first step. That step
 * is when the context starts and picks its fader and label, so whatever it should find must exist
 * before then. Tests read the results through the raw pointers, which refer to objects owned by
 * the world.
 */
#pragma once
// A module scene for the scenario-context tests: a three-level rig (Rig/Offset/Head), the three
// faders and step labels, and a ScenarioController wired to them.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/ScenarioController.h"

#include <algorithm>
#include <string>

namespace vrs::test {

struct ContextRig {
    engine::World world;
    // Must stay below the world: members are built in order of declaration, so the log exists when
    // the capture attaches, and the capture is destroyed before the world.
    engine::LogCapture log{world.log()};
    engine::Scene* scene = nullptr;
    MultiplatformSetup* setup = nullptr;
    engine::SceneObject* rig = nullptr;
    engine::SceneObject* head = nullptr;
    Fader* ovrFader = nullptr;
    Fader* cardboardFader = nullptr;
    Fader* webGLFader = nullptr;
    engine::Text* ovrText = nullptr;
    engine::Text* cardboardText = nullptr;
    engine::Text* webGLText = nullptr;
    engine::Text* authoredText = nullptr;
    ScenarioController* context = nullptr;

    // Pass false for startNow to add objects that the context should find when it starts, and then
    // step the world yourself.
    explicit ContextRig(const std::string& platform, bool startNow = true) {
        vrs::registerAllTypes();
        scene = &world.createScene("Module");
        world.setActiveScene(*scene);
        setup = &scene->createObject("Setup").addComponent<MultiplatformSetup>();
        setup->platformStringID = platform;
        rig = &scene->createObject("Rig");
        // With the offset left at zero, the head ends up at world position (1, 1.6, 2), which
        // tests of the start position rely on.
        rig->transform().setPosition({1.0f, 0.0f, 2.0f});
        engine::SceneObject& offset = scene->createObject("Offset", rig);
        head = &scene->createObject("Head", &offset);
        head->transform().setLocalPosition({0.0f, 1.6f, 0.0f});
        ovrFader = &fader("OVRFade");
        cardboardFader = &fader("CardboardFade");
        webGLFader = &fader("WebGLFade");
        ovrText = &label("OVRStep");
        cardboardText = &label("CardboardStep");
        webGLText = &label("WebGLStep");
        authoredText = &label("AuthoredStep");
        context = &scene->createObject("Context").addComponent<ScenarioController>();
        context->multiplatformSetup = setup;
        context->multiplatformPlayerController = rig;
        context->uIParent = head;
        context->OVRFader = ovrFader;
        context->cardboardFader = cardboardFader;
        context->webGLFader = webGLFader;
        context->OVRStepText = ovrText;
        context->CarboardStepText = cardboardText;
        context->webGLStepText = webGLText;
        // The authored label is assigned in advance, so a test can tell a platform that replaces
        // it from one that leaves it alone.
        context->stepText = authoredText;
        if (startNow) world.step();
    }

    Fader& fader(const std::string& name) {
        engine::SceneObject& o = scene->createObject(name);
        o.addComponent<engine::Image>();
        return o.addComponent<Fader>();
    }
    engine::Text& label(const std::string& name) {
        return scene->createObject(name).addComponent<engine::Text>();
    }
    // Compares whole messages, so a longer line that merely contains the text is not counted.
    int count(const std::string& message) const {
        return static_cast<int>(
            std::count_if(log.entries().begin(), log.entries().end(),
                          [&](const engine::LogEntry& e) { return e.message == message; }));
    }
};

} // namespace vrs::test
