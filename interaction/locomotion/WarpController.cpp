/*
 * Moves the player rig between warp points and decides which points are shown. The start method
 * finds the collaborators and wires the children of warpPointsParent; a selection then passes
 * through SelectWarpPoint, which works out the destination, to the TravelToPoint routine, which
 * glides the rig and shows the points listed in the arrival point's WarpPointRoadmap.
 * SelectFloorChange leads to TravelToStairs instead, which fades out, jumps and fades in. Both
 * paths add playerHeight, which a point selection may rewrite, and isMoving turns away point
 * selections made during a glide.
 */
#include "interaction/locomotion/WarpController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "interaction/fades/Fader.h"
#include "interaction/fades/VignetteFader.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/locomotion/WarpPoint.h"
#include "interaction/locomotion/WarpPointRoadmap.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "platform/util/ExtensionClass.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kFloorChangeHold = 2.0f;
constexpr float kDefaultHeight = 1.5f;
} // namespace

void WarpController::describe(engine::TypeBuilder<WarpController>& t) {
    t.base<engine::Component>();
    t.field("baseArrowColor", &WarpController::baseArrowColor);
    t.field("hoverArrowColor", &WarpController::hoverArrowColor);
    // TravelComplete and IsTraveling are run-time lists: listeners subscribe in code.
    t.field("warpPointsParent", &WarpController::warpPointsParent);
    t.field("teleportPointsParent", &WarpController::teleportPointsParent);
    t.field("moveButtonParent", &WarpController::moveButtonParent);
    t.field("laserPointer", &WarpController::laserPointer);
    t.field("m_Player", &WarpController::m_Player);
    t.field("panelParent", &WarpController::panelParent);
    t.field("cardboardController", &WarpController::cardboardController);
    t.field("OVRController", &WarpController::OVRController);
    t.field("warpPoints", &WarpController::warpPoints);
    t.field("teleportPoints", &WarpController::teleportPoints);
    t.field("selectedWarpPoint", &WarpController::selectedWarpPoint);
    t.field("selectionRadial", &WarpController::selectionRadial);
    t.field("timer", &WarpController::timer);
    t.field("player", &WarpController::player);
    t.field("moveSpeed", &WarpController::moveSpeed).check([](const WarpController& w, std::string& why) {
        // The finite test is there for infinity, which passes the first comparison; NaN already
        // fails it.
        if (w.moveSpeed > 0.0f && std::isfinite(w.moveSpeed)) return true;
        why = "must be greater than 0";
        return false;
    });
    t.field("moveRange", &WarpController::moveRange);
    t.field("playerHeight", &WarpController::playerHeight);
    t.field("useMoveRange", &WarpController::useMoveRange);
    t.field("isMoving", &WarpController::isMoving);
    t.field("multiplatformSetup", &WarpController::multiplatformSetup);
    t.field("playerController", &WarpController::playerController);
    t.field("m_VignetteFader", &WarpController::m_VignetteFader);
    t.field("fader", &WarpController::fader);
    t.field("DSB", &WarpController::DSB);
    t.op("SelectWarpPoint", &WarpController::SelectWarpPoint);
    t.op("SelectFloorChange", &WarpController::SelectFloorChange);
}

void WarpController::validate(engine::Validation& v) {
    // The start method tolerates a missing parent, but warpPoints then stays empty and there is
    // nothing to select.
    if (!warpPointsParent) v.fail("warpPointsParent", "is required");
}

void WarpController::start() {
    auto& w = world();
    // These lookups come before the loop below, which hands selectionRadial and the DSB's trainee
    // position on to each point.
    DSB = w.findFirst<PlayerPositionSource>();
    timer = w.findFirst<PhaseTimerControl>();
    selectionRadial = w.findFirst<SelectionRadial>();
    m_VignetteFader = w.findFirst<VignetteFader>();
    fader = w.findFirst<Fader>();
    multiplatformSetup = w.findFirst<MultiplatformSetup>();
    // Copied once: the travel code moves player, so a later change to m_Player has no effect on
    // it.
    player = m_Player;

    warpPoints.clear();
    if (engine::SceneObject* parent = warpPointsParent.get()) {
        engine::Transform& points = parent->transform();
        for (int i = 0; i < points.childCount(); ++i) {
            engine::Transform& child = *points.child(i);
            WarpPoint* point = child.sceneObject().getComponent<WarpPoint>();
            // A plain object becomes a warp point just by being a child of the parent, since the
            // component is added where it is absent.
            if (!point) point = &ExtensionClass::AddComponent<WarpPoint>(child);
            warpPoints.emplace_back(point);
            point->SetWarpPointColor(baseArrowColor);
            point->sRadial = selectionRadial;
            point->OnSelection.add(this, &WarpController::SelectWarpPoint);
            point->playerPosition = DSB ? DSB->GetPlayerPosition() : nullptr;
            // The hover callbacks keep a reference and test it before use, as the point may be
            // gone by the time they run.
            engine::Ref<WarpPoint> ref(point);
            point->OnOver.add(*this, [this, ref] {
                if (ref) ref->SetWarpPointColor(hoverArrowColor);
            });
            point->OnOut.add(*this, [this, ref] {
                if (ref) ref->SetWarpPointColor(baseArrowColor);
            });
        }
    }

    teleportPoints.clear();
    if (engine::SceneObject* parent = teleportPointsParent.get()) {
        engine::Transform& spots = parent->transform();
        for (int i = 0; i < spots.childCount(); ++i)
            teleportPoints.emplace_back(&spots.child(i)->sceneObject());
        for (auto& spot : teleportPoints) {
            engine::Transform& t = spot->transform();
            // Only the first child of each spot is hidden; the spot itself stays active.
            if (t.childCount() > 0) t.child(0)->sceneObject().setActive(false);
        }
    }

    // Without useMoveRange the points keep the active state the scene gave them until the first
    // trip.
    if (useMoveRange && !warpPoints.empty()) showOnlyNearest();
}

void WarpController::SelectWarpPoint(engine::Ref<WarpPoint> obj) {
    // A selection made during a glide is dropped, not queued.
    if (isMoving) return;
    WarpPoint* point = obj.get();
    if (!point) return;
    if (!player) {
        world().log().error("WarpController: no player rig to move (m_Player is not set)");
        return;
    }
    selectedWarpPoint = point;
    point->sceneObject().setActive(false);
    const std::string platform = platformId();
    world().log().info("WE ARE ON " + platform);
    // Must come before destinationFor, which adds the playerHeight chosen here.
    chooseLandingHeight(platform);
    // The destination is fixed at this moment, so head movement during the glide does not shift
    // the landing.
    startRoutine(TravelToPoint(destinationFor(*point), obj));
    // Replaces the hover colour, so the point is not still highlighted when it is next shown.
    point->SetWarpPointColor(baseArrowColor);
}

void WarpController::SelectFloorChange(engine::Ref<engine::SceneObject> landing) {
    if (!landing) return;
    if (!player) {
        world().log().error("WarpController: no player rig to move (m_Player is not set)");
        return;
    }
    startRoutine(TravelToStairs(landing));
}

void WarpController::DisableAllWarpPoints(const std::vector<engine::Ref<WarpPoint>>& points) {
    for (auto& p : points)
        if (WarpPoint* point = p.get()) point->sceneObject().setActive(false);
}

void WarpController::EnableNearSelected(WarpPoint* wPoint, engine::SceneObject* landing) {
    // The point takes precedence when both are given. This only switches objects on, so callers
    // run DisableAllWarpPoints beforehand to be left with just the nearby set.
    if (wPoint)
        showNearbyFrom(wPoint->sceneObject());
    else if (landing)
        showNearbyFrom(*landing);
}

engine::Routine WarpController::TravelToPoint(glm::vec3 destination, engine::Ref<WarpPoint> toPoint) {
    // The routine outlives the call that started it, and the component may be destroyed while it
    // waits or while arrival callbacks run; me is tested after those places before members are
    // used again.
    engine::Ref<WarpController> me(this);
    isMoving = true;
    setLaserLine(false);
    if (moveButtonParent) moveButtonParent->setActive(false);
    DisableAllWarpPoints(warpPoints);
    // Decided once, so the fade-in on arrival is attempted only if this trip began with a
    // fade-out.
    const bool vignette = m_VignetteFader && platformId() != "WebGL";
    if (vignette) {
        m_VignetteFader->StopFades();
        startRoutine(m_VignetteFader->FadeOut());
    }

    engine::Transform& rig = player->transform();
    const glm::vec3 start = rig.position();
    const float length = glm::distance(start, destination);
    // A glide of no length (or a speed set to nothing at run time) arrives at once.
    const float duration = length > 0.0f && moveSpeed > 0.0f ? length / moveSpeed : 0.0f;
    float elapsed = 0.0f;
    if (timer) timer->PauseTimer();
    while (elapsed < duration) {
        // A 6 m trip at the default 2 m/s lasts 3 s, so at 1.5 s elapsed the rig is halfway. The
        // first pass has elapsed 0 and leaves the rig at its start.
        rig.setPosition(start + (destination - start) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        elapsed += world().time().deltaTime();
        IsTraveling.invoke();
        co_await engine::nextFrame();
        if (!me || !player) co_return;
    }
    // The last glide frame stops short by up to one frame's travel: land on the point itself.
    player->transform().setPosition(destination);

    if (panelParent) {
        engine::Transform& panels = panelParent->transform();
        for (int i = 0; i < panels.childCount(); ++i)
            panels.child(i)->sceneObject().setActive(false);
    }
    if (WarpPoint* point = toPoint.get()) {
        if (auto* roadmap = point->getComponent<WarpPointRoadmap>()) {
            // These go off before the nearby points come on, so another object named in both lists
            // ends up active.
            for (auto& o : roadmap->nearbyObjectsToTurnOff)
                if (o) o->setActive(false);
            roadmap->runWhenArrive.invoke();
        }
        if (!me) co_return;
        EnableNearSelected(point, nullptr);
        // Repeated after the nearby points are shown, in case the arrival point's roadmap lists
        // the point itself.
        point->sceneObject().setActive(false);
    }
    if (vignette && m_VignetteFader) {
        m_VignetteFader->StopFades();
        startRoutine(m_VignetteFader->FadeIn());
    }
    if (timer) timer->ResumeTimer();
    TravelComplete.invoke();
    if (!me) co_return;
    if (moveButtonParent) moveButtonParent->setActive(true);
    setLaserLine(true);
    // Released last, so a point selected from within a TravelComplete listener is still turned
    // away.
    isMoving = false;
}

engine::Routine WarpController::TravelToStairs(engine::Ref<engine::SceneObject> landing) {
    engine::Ref<WarpController> me(this);
    if (timer) timer->PauseTimer();
    if (fader) fader->StartFadeOut();
    // A fixed hold that does not ask the fader whether it is done: a fade-out longer than 2 s
    // would still be running at the jump.
    co_await engine::wait(kFloorChangeHold);
    if (!me || !player || !landing) co_return;
    // The rig's own centre goes over the landing, without the head offset that destinationFor
    // applies. The height is whatever the last point selection left, or the configured value
    // before any.
    player->transform().setPosition(landing->transform().position() + glm::vec3(0.0f, playerHeight, 0.0f));
    if (fader) fader->StartFadeIn();
    DisableAllWarpPoints(warpPoints);
    EnableNearSelected(nullptr, landing.get());
    if (timer) timer->ResumeTimer();
}

std::string WarpController::platformId() const {
    // The leading :: picks the free function; without it the name would resolve to this member.
    return ::platformId(world());
}

// A configured playerHeight survives only on Cardboard; the other branches overwrite it with 0 or
// 1.5 on each selection.
void WarpController::chooseLandingHeight(const std::string& platform) {
    auto& log = world().log();
    if (isHeadset(platform)) {
        playerHeight = 0.0f;
        log.info("Setting player height to 0");
    } else if (platform == "Cardboard") {
        log.info("Using public playerHeight");
    } else {
        playerHeight = kDefaultHeight;
        log.info("Setting player height to 1.5");
    }
}

glm::vec3 WarpController::destinationFor(const WarpPoint& point) const {
    const glm::vec3 p = point.transform().position();
    const engine::Transform& rig = player->transform();
    // The head, not the rig's centre, ends over the point; a rig without a camera is its own head.
    const auto* camera = player->getComponentInChildren<engine::Camera>();
    const glm::vec3 head = camera ? camera->transform().position() : rig.position();
    const glm::vec3 r = rig.position();
    // With the rig at x 2, the head at x 2.3 and the point at x 5, the rig goes to 4.7 and the
    // head ends at 5. Height gets no such correction, only playerHeight.
    return {p.x + (r.x - head.x), p.y + playerHeight, p.z + (r.z - head.z)};
}

// A place without a roadmap shows nothing, and empty entries are skipped.
void WarpController::showNearbyFrom(engine::SceneObject& where) {
    if (auto* roadmap = where.getComponent<WarpPointRoadmap>())
        for (auto& o : roadmap->nearbyPoints)
            if (o) o->setActive(true);
}

void WarpController::showOnlyNearest() {
    // Without a player, distances are measured from the world origin.
    const glm::vec3 at = player ? player->transform().position() : glm::vec3(0.0f);
    WarpPoint* nearest = nullptr;
    float best = 0.0f;
    for (auto& p : warpPoints) {
        WarpPoint* point = p.get();
        if (!point) continue;
        const float d = glm::distance(at, point->transform().position());
        // Strictly nearer only: on a tie the earlier child stays.
        if (!nearest || d < best) nearest = point, best = d;
    }
    DisableAllWarpPoints(warpPoints);
    // The nearest point stands for where the trainee begins: its roadmap decides what is shown,
    // and it stays hidden itself unless that list names it.
    if (nearest) showNearbyFrom(nearest->sceneObject());
}

void WarpController::setLaserLine(bool on) {
    if (!laserPointer) return;
    // Only the line is switched; the pointer object and its other components stay as they are.
    if (auto* line = laserPointer->getComponent<engine::LineRenderer>()) line->setEnabled(on);
}
