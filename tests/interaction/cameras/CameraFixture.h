#pragma once
// A headless desktop view: a body at the origin facing +Z with its main camera below it, box
// targets ahead, and a probe component that journals the messages pointers send to its object.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "support/CoreFixtures.h"

#include <string>
#include <vector>

namespace vrs::test {

// Registered, so messages by name reach it.
class MessageProbe : public engine::Component {
public:
    std::vector<std::string>* journal = nullptr;
    void note(const char* what) {
        if (journal) journal->push_back(name() + ":" + what);
    }
    static void describe(engine::TypeBuilder<MessageProbe>& t) {
        t.base<engine::Component>();
        t.op0("Click", [](MessageProbe& p) { p.note("Click"); });
        t.op0("Select", [](MessageProbe& p) { p.note("Select"); });
        t.op0("HandleOnOver", [](MessageProbe& p) { p.note("HandleOnOver"); });
        t.op0("HandleOnOut", [](MessageProbe& p) { p.note("HandleOnOut"); });
        t.op0("HandleOnSelected", [](MessageProbe& p) { p.note("HandleOnSelected"); });
    }
};

struct DesktopView {
    engine::World world;
    engine::Scene* scene = nullptr;
    engine::SceneObject* body = nullptr;
    engine::SceneObject* head = nullptr;
    engine::Camera* camera = nullptr;
    Journal journal;
    std::vector<std::string>& events = journal.lines;

    DesktopView() {
        vrs::registerAllTypes();
        engine::registerComponent<MessageProbe>("Test.MessageProbe");
        scene = &world.createScene("Desktop");
        world.beginLoad();
        body = &scene->createObject("Body");
        head = &scene->createObject("Head", body);
        head->setTag("MainCamera");
        camera = &head->addComponent<engine::Camera>();
    }

    // A 1 m box at p carrying a journalling probe.
    engine::SceneObject& target(const std::string& name, const glm::vec3& p) {
        auto& o = scene->createObject(name);
        o.transform().setPosition(p);
        o.addComponent<engine::BoxCollider>();
        o.addComponent<MessageProbe>().journal = &events;
        return o;
    }
    void finish() { world.endLoad(scene->rootObjects()); }

    glm::vec2 screenOf(const engine::SceneObject& o) const {
        return glm::vec2(camera->worldToScreenPoint(o.transform().position()));
    }
    engine::ScriptedInput input() { return engine::ScriptedInput(world); }
    int count(const std::string& e) const { return journal.count(e); }
};

// The pitch of a rotation about x alone, in degrees (positive tilts the view down).
inline float pitchOf(const glm::quat& q) {
    return 2.0f * glm::degrees(std::atan2(q.x, q.w));
}
// The yaw of a rotation about y alone, in degrees (positive turns right).
inline float yawOf(const glm::quat& q) {
    return 2.0f * glm::degrees(std::atan2(q.y, q.w));
}

} // namespace vrs::test
