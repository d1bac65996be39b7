#pragma once
// The one owner of a scene's warp points: builds them at start, hears their selections, glides the
// rig to the chosen point with the timer paused and the comfort vignette dark, and shows the points
// reachable from where the trainee arrives. isMoving doubles as the movement lock of other components.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "interaction/locomotion/LocomotionHooks.h"

#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
class Transform;
} // namespace engine

class Fader;
class MultiplatformSetup;
class SelectionRadial;
class VignetteFader;
class WarpPoint;

class WarpController : public engine::Component {
public:
    engine::Color baseArrowColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color hoverArrowColor{1.0f, 0.85f, 0.2f, 1.0f};
    // Once at the end of every glide.
    engine::CallbackList<> TravelComplete;
    // Once in every glide frame, after the rig has been placed.
    engine::CallbackList<> IsTraveling;
    engine::Ref<engine::SceneObject> warpPointsParent;
    engine::Ref<engine::SceneObject> teleportPointsParent;
    engine::Ref<engine::SceneObject> moveButtonParent;
    engine::Ref<engine::SceneObject> laserPointer;
    // The rig root to move; written by the rig wiring before start.
    engine::Ref<engine::SceneObject> m_Player;
    engine::Ref<engine::SceneObject> panelParent;
    engine::Ref<engine::SceneObject> cardboardController;
    engine::Ref<engine::SceneObject> OVRController;
    std::vector<engine::Ref<WarpPoint>> warpPoints;
    std::vector<engine::Ref<engine::SceneObject>> teleportPoints;
    engine::Ref<WarpPoint> selectedWarpPoint;
    engine::Ref<SelectionRadial> selectionRadial;
    engine::Ref<PhaseTimerControl> timer;
    engine::Ref<engine::SceneObject> player;
    // Metres per second; must be positive.
    float moveSpeed = 2.0f;
    float moveRange = 0.0f;
    float playerHeight = 0.0f;
    bool useMoveRange = false;
    bool isMoving = false;
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    engine::Ref<engine::SceneObject> playerController;
    engine::Ref<VignetteFader> m_VignetteFader;
    engine::Ref<Fader> fader;
    // The scenario driver, for the trainee position the warp points measure from.
    engine::Ref<PlayerPositionSource> DSB;

    void SelectWarpPoint(engine::Ref<WarpPoint> obj);
    void SelectFloorChange(engine::Ref<engine::SceneObject> landing);
    void DisableAllWarpPoints(const std::vector<engine::Ref<WarpPoint>>& points);
    void EnableNearSelected(WarpPoint* wPoint, engine::SceneObject* landing);
    engine::Routine TravelToPoint(glm::vec3 destination, engine::Ref<WarpPoint> toPoint);
    engine::Routine TravelToStairs(engine::Ref<engine::SceneObject> landing);

    static void describe(engine::TypeBuilder<WarpController>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    std::string platformId() const;
    void chooseLandingHeight(const std::string& platform);
    glm::vec3 destinationFor(const WarpPoint& point) const;
    void showNearbyFrom(engine::SceneObject& where);
    void showOnlyNearest();
    void setLaserLine(bool on);
};
