/*
 * Helpers for phase panels and objects: placing a panel before the trainee, restarting its
 * components, turning an object over time and asking whether a phase kind is planned. They keep no
 * state of their own; placeBeforeTrainee ends in pushIfNear, which can also be called alone.
 */
#include "scenario/core/PhaseHelpers.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "scenario/core/ModulePhase.h"
#include "scenario/core/PhaseHost.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace {
constexpr float kNearPanel = 1.5f; // panels nearer to the head than this are pushed back
} // namespace

// The panel is set upright with its yaw kept. A given height wins over the head's, and with
// neither the panel keeps its own.
std::optional<float> placeBeforeTrainee(engine::SceneObject& panel, engine::Transform* worldCanvas,
                                        const engine::SceneObject* head, std::optional<float> height) {
    engine::Transform& t = panel.transform();
    t.setEulerAngles({0.0f, t.eulerAngles().y, 0.0f});
    if (worldCanvas) t.setParent(worldCanvas, true);
    glm::vec3 p = t.position();
    if (height)
        p.y = *height;
    else if (head)
        p.y = head->transform().position().y;
    t.setPosition(p);
    // The distance is measured after levelling: a panel 1 ahead and 2 above is about 2.24 away at
    // first, but 1 once level, and so is pushed.
    return pushIfNear(panel, head);
}

// Moves at most one step of 1 along the panel's own z axis, and returns the distance from before
// that step.
std::optional<float> pushIfNear(engine::SceneObject& panel, const engine::SceneObject* head) {
    if (!head) return std::nullopt;
    engine::Transform& t = panel.transform();
    const float d = glm::distance(t.position(), head->transform().position());
    if (d < kNearPanel) {
        t.translate({0.0f, 0.0f, 1.0f}, engine::Space::Self);
        const glm::vec3 e = t.localEulerAngles();
        t.setLocalEulerAngles({e.x, e.y, 0.0f});
    }
    return d;
}

void refreshPanel(engine::SceneObject* panel) {
    if (!panel || !panel->activeInHierarchy()) return;
    std::vector<engine::Component*> enabled;
    // The canvas and its graphics keep their registration: re-enabling them changes nothing a
    // panel's own components gather, and the event system keeps them in its hit lists.
    for (auto& c : panel->components())
        if (c->enabled() && !dynamic_cast<engine::Canvas*>(c.get()) &&
            !dynamic_cast<engine::Graphic*>(c.get()))
            enabled.push_back(c.get());
    // Components that were already disabled are not in the list and so stay off.
    for (engine::Component* c : enabled) {
        c->setEnabled(false);
        c->setEnabled(true);
    }
}

// The flag pointer must stay valid until the routine ends; an unset object leaves the flag
// untouched.
engine::Routine turnAboutOwnUp(engine::Ref<engine::SceneObject> object, float degrees, float duration,
                               bool* rotating) {
    if (!object) co_return;
    *rotating = true;
    const glm::quat from = object->transform().rotation();
    // Multiplying on the right turns about the object's own up axis, not the world's.
    const glm::quat to = from * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    const float startTime = object->world().time().time();
    while (true) {
        co_await engine::endOfFrame();
        // The object may be destroyed during the wait, so it is fetched anew each frame.
        engine::SceneObject* o = object.get();
        if (!o) break;
        const float elapsed = o->world().time().time() - startTime;
        // The fraction stops at 1, so the turn always reaches its target.
        const float fraction = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        o->transform().setRotation(glm::slerp(from, to, fraction));
        // A quaternion and its negative are the same rotation, hence the absolute value.
        if (std::abs(glm::dot(o->transform().rotation(), to)) > 0.999999f) break;
    }
    *rotating = false;
}

// Looks for the driver on the runner's own object; without one the answer is false.
bool driverHasPhase(const engine::Component& runner, PhaseType type) {
    PhaseHost* driver = runner.getComponent<PhaseHost>();
    if (!driver) return false;
    for (const ModulePhase& p : driver->GetPhaseList())
        if (p.phaseType == type) return true;
    return false;
}
