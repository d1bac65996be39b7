/*
 * Moves one camera between a plan view from above, drawn orthographically, and a first-person
 * perspective view. Public calls and floor clicks only set a request flag and reset fraction;
 * update() then carries the flight out step by step, fading panels and ceiling and blending the
 * projection as fraction goes from 0 to 1. The flights share fraction and cameraStartLocation, so
 * both must be set when a flight is requested. inPerspective and inOrthographic say which requests
 * are acted on, and change only when a flight has ended. Teleporting is separate: a routine moves
 * the body behind a fade and leaves the view as it is.
 */
#include "interaction/cameras/CameraPointClick.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "interaction/cameras/StreetViewCamera.h"
#include "interaction/fades/Fader.h"
#include "interaction/fades/ImageFader.h"
#include "interaction/locomotion/PanelGroups.h"
#include "interaction/locomotion/TutorialPrompt.h"
#include "platform/util/ExtensionClass.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {
// The eye height a floor click lands at, in place of the height of the point that was hit.
constexpr float kLandingHeight = 1.8f;
// Seconds between starting the fade-out and moving the body, so this should not be shorter than
// the fade itself.
constexpr float kJumpFadeOut = 1.0f;
constexpr float kJumpSettle = 1.5f;

// Callers pass progress outside 0 to 1, such as nearly -1 from 2 * fraction - 1 early in a flight,
// so the ramp has to hold its end values there.
float smooth(float a, float b, float t) {
    return ImageFader::SmoothStep(a, b, t);
}
// The clamp lets callers scale t to finish early: with 7 * fraction the ramp is done at a seventh
// of the flight.
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
glm::vec3 smoothPerAxis(const glm::vec3& a, const glm::vec3& b, float t) {
    return {smooth(a.x, b.x, t), smooth(a.y, b.y, t), smooth(a.z, b.z, t)};
}
glm::vec3 lerpPerAxis(const glm::vec3& a, const glm::vec3& b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}
// The last step of a flight usually takes fraction past 1; without the clamp the turn would
// overshoot its target.
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}
// Turns down zero, negative numbers, infinities and NaN alike.
bool positiveFinite(float v) {
    return std::isfinite(v) && v > 0.0f;
}
} // namespace

void WarpLocation::describe(engine::TypeBuilder<WarpLocation>& t) {
    t.field("warpObject", &WarpLocation::warpObject);
}

void CameraPointClick::describe(engine::TypeBuilder<CameraPointClick>& t) {
    t.base<engine::Component>();
    t.field("distance", &CameraPointClick::distance);
    t.field("cameraPoint", &CameraPointClick::cameraPoint);
    t.field("ceilingMat", &CameraPointClick::ceilingMat);
    t.field("mainCamera", &CameraPointClick::mainCamera);
    t.field("characterController", &CameraPointClick::characterController);
    t.field("ceilingColorDefault", &CameraPointClick::ceilingColorDefault);
    t.field("ceilingColorFade", &CameraPointClick::ceilingColorFade);
    t.field("targetPoint", &CameraPointClick::targetPoint);
    t.field("targetCharRotate", &CameraPointClick::targetCharRotate);
    t.field("targetCamRotate", &CameraPointClick::targetCamRotate);
    t.field("startRotation", &CameraPointClick::startRotation);
    t.field("charStartRotation", &CameraPointClick::charStartRotation);
    t.field("streetViewCamera", &CameraPointClick::streetViewCamera);
    t.field("fader", &CameraPointClick::fader);
    t.field("cameraStartLocation", &CameraPointClick::cameraStartLocation);
    t.field("orthoPosition", &CameraPointClick::orthoPosition);
    t.field("targetRotation", &CameraPointClick::targetRotation);
    t.field("uiPersp", &CameraPointClick::uiPersp);
    t.field("uiOrtho", &CameraPointClick::uiOrtho);
    t.field("uiWarp", &CameraPointClick::uiWarp);
    t.field("objectLabels", &CameraPointClick::objectLabels);
    t.field("orthoButton", &CameraPointClick::orthoButton);
    t.field("fraction", &CameraPointClick::fraction);
    // Order matters here: SetSelectedPoint and the teleports address a place by its index in this
    // list.
    t.field("warpLocations", &CameraPointClick::warpLocations);
    t.field("selectedPoint", &CameraPointClick::selectedPoint);
    t.field("tutorialPrompt", &CameraPointClick::tutorialPrompt);
    t.field("tutorialSeen", &CameraPointClick::tutorialSeen);
    t.field("moveCameraToPersp", &CameraPointClick::moveCameraToPersp);
    t.field("moveCameraToPerspPoint", &CameraPointClick::moveCameraToPerspPoint);
    t.field("moveCameraToOrtho", &CameraPointClick::moveCameraToOrtho);
    // start() does not set the view flags, so the view a scene begins in is decided by these
    // values. They should agree with the orthographic projection that start() puts on the camera.
    t.field("inPerspective", &CameraPointClick::inPerspective);
    t.field("inOrthographic", &CameraPointClick::inOrthographic);
    t.field("speed", &CameraPointClick::speed);
    t.field("imageFader", &CameraPointClick::imageFader);
    // ortho and perspective are built at start from the fields around them; scene data has no matrices.
    t.field("fov", &CameraPointClick::fov);
    t.field("near", &CameraPointClick::near);
    t.field("far", &CameraPointClick::far);
    t.field("orthographicSize", &CameraPointClick::orthographicSize);
    t.field("aspect", &CameraPointClick::aspect);
    t.field("blender", &CameraPointClick::blender);
    t.field("orthoOn", &CameraPointClick::orthoOn);
    t.op("MoveCameraOrtho", &CameraPointClick::MoveCameraOrtho);
    t.op("SetSelectedPoint", &CameraPointClick::SetSelectedPoint);
    t.op("TeleportToPoint", &CameraPointClick::TeleportToPoint);
    t.op("TeleportToNext", &CameraPointClick::TeleportToNext);
}

// Reports each problem by field name and carries on, so one pass lists them together. References
// that are not checked here, such as ceilingMat and imageFader, may be left empty; the code tests
// them before use.
void CameraPointClick::validate(engine::Validation& v) {
    if (!mainCamera)
        v.fail("mainCamera", "is required");
    else if (engine::Camera::main(world()) != mainCamera.get())
        v.fail("mainCamera", "must be the scene's main camera, which the projection blend acts on");
    if (!getComponent<MatrixBlender>()) v.fail("blender", "needs a MatrixBlender on the same object");
    const std::pair<const char*, bool> required[] = {
        {"characterController", bool(characterController)},
        {"cameraStartLocation", bool(cameraStartLocation)},
        {"orthoPosition", bool(orthoPosition)},
        {"streetViewCamera", bool(streetViewCamera)},
        {"fader", bool(fader)},
        {"uiPersp", bool(uiPersp)},
        {"uiOrtho", bool(uiOrtho)},
        {"uiWarp", bool(uiWarp)},
        // Without it the first arrival would stay locked.
        {"tutorialPrompt", bool(tutorialPrompt) || tutorialSeen},
    };
    for (const auto& [field, set] : required)
        if (!set) v.fail(field, "is required");
    for (std::size_t i = 0; i < warpLocations.size(); ++i)
        if (!warpLocations[i].warpObject)
            v.fail(fmt::format("warpLocations[{}].warpObject", i), "is required");
    const std::pair<const char*, float> positive[] = {
        {"speed", speed}, {"orthographicSize", orthographicSize}, {"fov", fov}, {"near", near}, {"far", far}};
    for (const auto& [field, value] : positive)
        if (!positiveFinite(value)) v.fail(field, "must be a positive finite number");
    // Compared only when both values are valid, so a bad number is not reported twice. Equal
    // planes fail as well.
    if (positiveFinite(near) && positiveFinite(far) && !(near < far)) v.fail("far", "must be beyond near");
}

// Begins as the plan view: ceiling clear and projection orthographic. The matrices must be built
// before one is handed to the camera.
void CameraPointClick::start() {
    setCeilingAlpha(0.0f);
    // Pitched 90 degrees, looking straight down: the pose the camera turns to on the way up.
    targetCamRotate = engine::quatFromEuler({90.0f, 0.0f, 0.0f});
    targetCharRotate = glm::quat(1, 0, 0, 0);
    buildProjections();
    if (auto* cam = mainCamera.get()) cam->setProjectionMatrix(ortho);
    orthoOn = true;
    blender = getComponent<MatrixBlender>();
}

// The screen check comes first so that this frame's blend uses matrices of the right shape. The
// click check comes before the flights, so a click takes its first step in the same frame.
void CameraPointClick::update() {
    followScreenSize();
    floorClick();
    // Requests to go up count only in first person. The panels are put out of reach in each frame
    // of the flight, while their fading is left to flyUpStep().
    if (inPerspective && moveCameraToOrtho) {
        rereadStartRotations();
        setGroupReach(uiWarp.get(), false);
        setGroupReach(uiPersp.get(), false);
        setGroupReach(objectLabels.get(), false);
        if (auto* look = streetViewCamera.get()) look->setEnabled(false);
        flyUpStep();
    }
    // Requests to go down wait until the plan view is reached. flyUpStep() may have just set the
    // flag above, in which case a waiting request starts in this same frame.
    if (!inOrthographic) return;
    auto& log = world().log();
    if (moveCameraToPersp) {
        log.info("Move to persp");
        // Reread each frame although this flight sets its camera angles directly from fraction;
        // the fly-up and the flight to a listed place are the ones that turn from these values.
        rereadStartRotations();
        setGroupReach(uiOrtho.get(), false);
        flyDownToSpotStep();
        if (inPerspective) return;
    }
    if (moveCameraToPerspPoint) {
        log.info("Move to persp point");
        // The start follows the body, so each frame closes a share of the remaining way.
        if (cameraStartLocation && mainCamera)
            cameraStartLocation->transform().setPosition(mainCamera->transform().position());
        rereadStartRotations();
        setGroupReach(uiOrtho.get(), false);
        flyDownToLocationStep();
    }
}

// Turns a click on the plan into a flight to that spot. Clicks during a flight are ignored, as
// they would reset fraction and start halfway along.
void CameraPointClick::floorClick() {
    if (moving() || !inOrthographic) return;
    auto& in = engine::input(world());
    if (!in.getMouseButtonDown(0)) return;
    // A press on the plan's own buttons is theirs, not a floor click.
    auto* events = engine::EventSystem::current(world());
    if (events && events->isPointerOverGameObject()) return;
    auto& log = world().log();
    log.info("Clicking");
    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    const engine::Ray ray = cam->screenPointToRay(glm::vec2(in.mousePosition()));
    engine::RaycastHit hit;
    // Nothing within distance under the pointer means no flight.
    if (!engine::physics(world()).raycast(ray, hit, distance) || !hit.sceneObject) return;
    // Objects with this tag are not places to land on.
    if (hit.sceneObject->compareTag("Environment")) return;
    // Keeps the spot but not its height: a hit at (3, 0.1, -2) becomes (3, 1.8, -2).
    cameraPoint = {hit.point.x, kLandingHeight, hit.point.z};
    // Recorded once, as the flight to a clicked spot measures its whole path from this fixed
    // point.
    if (cameraStartLocation) cameraStartLocation->transform().setPosition(cam->transform().position());
    moveCameraToPersp = true;
    log.info(fmt::format("({:.2f}, {:.2f}, {:.2f})", hit.point.x, hit.point.y, hit.point.z));
    fraction = 0.0f;
}

// One frame of the flight up. The ceiling clears in the first seventh, first-person panels fade in
// the first half and the plan's panel appears in the second. The step that reaches 1 still sets
// the final pose; the state changes in the next frame.
void CameraPointClick::flyUpStep() {
    engine::SceneObject* body = characterController.get();
    if (fraction < 1.0f) {
        // Takes 1 / speed seconds of world time, so a speed of 0.5 means two seconds.
        fraction += world().time().deltaTime() * speed;
        // Holds the turn back: at half way the share is only 0.0625. As the start rotations are
        // reread each frame, it is a share of the turn still left, not of the whole.
        const float turn = std::pow(fraction, 4.0f);
        if (body && cameraStartLocation && orthoPosition)
            body->transform().setPosition(smoothPerAxis(cameraStartLocation->transform().position(),
                                                        orthoPosition->transform().position(), fraction));
        if (auto* cam = mainCamera.get())
            cam->transform().setLocalRotation(slerp(startRotation, targetCamRotate, turn));
        if (body) body->transform().setLocalRotation(slerp(charStartRotation, targetCharRotate, turn));
        const float firstPerson = smooth(1.0f, 0.0f, 2.0f * fraction);
        setGroupAlpha(uiWarp.get(), firstPerson);
        setGroupAlpha(uiPersp.get(), firstPerson);
        setGroupAlpha(objectLabels.get(), firstPerson);
        setGroupAlpha(uiOrtho.get(), smooth(0.0f, 1.0f, 2.0f * fraction - 1.0f));
        setCeilingAlpha(lerp(1.0f, 0.0f, 7.0f * fraction));
        // Leaving first person, with orthoOn false, the projection changes late: the amount is
        // 0.008 at half way and 0.48 at 0.9.
        blendBy(orthoOn ? fraction : std::pow(fraction, 7.0f));
        return;
    }
    setGroupReach(uiOrtho.get(), true);
    setGroupReach(uiWarp.get(), false);
    setGroupReach(uiPersp.get(), false);
    setGroupReach(objectLabels.get(), false);
    // Until here orthoOn names the projection being left, and blendBy() heads for the other one.
    // Flipping it earlier would send the blend back.
    orthoOn = !orthoOn;
    moveCameraToOrtho = false;
    inPerspective = false;
    inOrthographic = true;
}

// One frame of the flight to a clicked spot, eased along the path from the recorded start to
// cameraPoint. Arrival is handled one frame after fraction has reached 1, when the body is already
// in place.
void CameraPointClick::flyDownToSpotStep() {
    if (fraction >= 1.0f) {
        arrive();
        return;
    }
    fraction += world().time().deltaTime() * speed;
    auto& log = world().log();
    log.info(fmt::format("Fraction = {}", fraction));
    log.info(fmt::format("Iterating {}", world().time().frameCount()));
    if (characterController && cameraStartLocation)
        characterController->transform().setPosition(
            smoothPerAxis(cameraStartLocation->transform().position(), cameraPoint, fraction));
    // Straight down to level, facing the world's forward axis.
    if (auto* cam = mainCamera.get())
        cam->transform().setEulerAngles({smooth(90.0f, 0.0f, fraction), 0.0f, 0.0f});
    arrivalFades();
}

// One frame of the flight to a listed place. Start position and rotations are renewed before each
// call, so the shares apply to what remains: at a fraction of 0.5 the body covers 0.125 of the way
// left and 0.0625 of the turn left. Once fraction reaches 1 the clamped shares are whole, which
// puts it exactly on the target.
void CameraPointClick::flyDownToLocationStep() {
    if (fraction >= 1.0f) {
        arrive();
        return;
    }
    auto& log = world().log();
    log.info(fmt::format("Fraction = {}", fraction));
    log.info(fmt::format("Iterating {}", world().time().frameCount()));
    fraction += world().time().deltaTime() * speed;
    const float turn = std::pow(fraction, 4.0f);
    engine::SceneObject* body = characterController.get();
    // With no target the body stays where it is, while camera, fades and arrival run on as usual,
    // so the flight still ends.
    if (engine::SceneObject* target = targetPoint.get(); target && body) {
        if (cameraStartLocation)
            body->transform().setPosition(lerpPerAxis(cameraStartLocation->transform().position(),
                                                      target->transform().position(),
                                                      std::pow(fraction, 3.0f)));
        body->transform().setRotation(slerp(charStartRotation, target->transform().rotation(), turn));
    }
    // The body carries the heading; the camera only levels out.
    if (auto* cam = mainCamera.get())
        cam->transform().setLocalRotation(slerp(startRotation, glm::quat(1, 0, 0, 0), turn));
    arrivalFades();
}

// The panels, ceiling and projection of a fly-down, by its progress.
void CameraPointClick::arrivalFades() {
    // Before the first-visit prompt has been seen the first-person panels are not faded in,
    // matching arrive(), which keeps them out of reach.
    if (tutorialSeen) {
        const float firstPerson = smooth(0.0f, 1.0f, 2.0f * fraction - 1.0f);
        setGroupAlpha(uiWarp.get(), firstPerson);
        setGroupAlpha(uiPersp.get(), firstPerson);
        setGroupAlpha(objectLabels.get(), firstPerson);
    }
    setGroupAlpha(uiOrtho.get(), smooth(1.0f, 0.0f, 2.0f * fraction));
    // Kept faint for most of the way down, so the ceiling does not block the view from above: its
    // alpha is 0.21 at a fraction of 0.8.
    if (ceilingMat) setCeilingAlpha(lerp(0.0f, 1.0f, std::pow(fraction, 7.0f)));
    blendBy(fraction);
}

// Ends either flight down. Controls are first given back and then, on a first visit, taken away
// again, so the locked state is the one that lasts.
void CameraPointClick::arrive() {
    auto* look = streetViewCamera.get();
    if (look) look->setEnabled(true);
    setGroupReach(uiWarp.get(), true);
    setGroupReach(uiPersp.get(), true);
    setGroupReach(objectLabels.get(), true);
    if (!tutorialSeen) {
        // Locked until the trainee has finished the first-visit prompt, which releases the view.
        if (look) look->setEnabled(false);
        setGroupReach(uiWarp.get(), false);
        setGroupReach(uiPersp.get(), false);
        setGroupReach(objectLabels.get(), false);
        if (auto* prompt = tutorialPrompt.get()) prompt->startTutorial();
    }
    // Both requests are cleared, whichever flight it was, so that a second one does not start from
    // the same click or call.
    moveCameraToPersp = false;
    moveCameraToPerspPoint = false;
    inPerspective = true;
    inOrthographic = false;
    // Flipped after the last blend, so the next blend heads back to the orthographic matrix.
    orthoOn = !orthoOn;
}

// Asks for the flight up from wherever the camera is now. update() acts on it only in first
// person.
void CameraPointClick::MoveCameraOrtho() {
    if (cameraStartLocation && mainCamera)
        cameraStartLocation->transform().setPosition(mainCamera->transform().position());
    moveCameraToOrtho = true;
    fraction = 0.0f;
}

// Asks for a flight from the plan to a listed place; TeleportToPoint() jumps there instead. An
// index outside the list changes nothing.
void CameraPointClick::SetSelectedPoint(int point) {
    if (!inList(point)) return;
    selectedPoint = point;
    world().log().info(fmt::format("Point to move to is {}", point));
    fraction = 0.0f;
    targetPoint = warpLocations[static_cast<std::size_t>(point)].warpObject;
    // An image left open would otherwise stay up during the flight.
    if (auto* picture = imageFader.get()) picture->CloseImage();
    moveCameraToPerspPoint = true;
}

// The index is checked here because teleportSequence() uses it without a check of its own.
void CameraPointClick::TeleportToPoint(int point) {
    if (inList(point)) startRoutine(teleportSequence(point));
}

// Steps through the list and wraps at its ends: with 5 places, 1 on from 4 gives 0 and 1 back from
// 0 gives 4. Longer steps also land on an end instead of counting round, so 3 on from 3 gives 0.
void CameraPointClick::TeleportToNext(int iterateNum) {
    const int count = static_cast<int>(warpLocations.size());
    world().log().info(fmt::format("List count is {}", count));
    if (count == 0) return;
    int n = selectedPoint + iterateNum;
    if (n >= count) n = 0;
    if (n < 0) n = count - 1;
    TeleportToPoint(n);
}

// Jumps behind a fade, with the panels out of reach for the 2.5 seconds it lasts. Projection and
// view flags are not touched.
engine::Routine CameraPointClick::teleportSequence(int point) {
    // Set before the first wait, so a TeleportToNext() during the fade counts from the new place.
    selectedPoint = point;
    targetPoint = warpLocations[static_cast<std::size_t>(point)].warpObject;
    setGroupReach(uiPersp.get(), false);
    setGroupReach(objectLabels.get(), false);
    setGroupReach(uiWarp.get(), false);
    if (auto* f = fader.get()) f->StartFadeOut();
    co_await engine::wait(kJumpFadeOut);
    if (auto* f = fader.get()) f->StartFadeIn();
    // Fetched after the wait, as either object may have gone in the meantime. The move follows the
    // call above without another wait, so it happens at the very start of the fade-in.
    engine::SceneObject* body = characterController.get();
    if (engine::SceneObject* target = targetPoint.get(); target && body) {
        body->transform().setPosition(target->transform().position());
        body->transform().setLocalRotation(target->transform().localRotation());
    }
    co_await engine::wait(kJumpSettle);
    setGroupReach(uiPersp.get(), true);
    setGroupReach(objectLabels.get(), true);
    setGroupReach(uiWarp.get(), true);
}

// Heads for the projection that orthoOn does not name, so callers pass only the progress.
void CameraPointClick::blendBy(float t) {
    if (auto* b = blender.get()) b->BlendToMatrix(orthoOn ? perspective : ortho, t);
}

// Changes the alpha and keeps the default colour's red, green and blue. Does nothing without a
// ceiling material.
void CameraPointClick::setCeilingAlpha(float a) {
    if (ceilingMat) ceilingMat->setColor("_Color", engine::Color(glm::vec3(ceilingColorDefault), a));
}

// Takes the present local rotations as the starting point for the next turn. Called once per frame
// in a flight, which makes every turn continue from the pose just reached.
void CameraPointClick::rereadStartRotations() {
    if (auto* cam = mainCamera.get()) startRotation = cam->transform().localRotation();
    if (auto* body = characterController.get()) charStartRotation = body->transform().localRotation();
}

void CameraPointClick::buildProjections() {
    const engine::Screen& screen = engine::Screen::of(world());
    screenSeen_ = {screen.width, screen.height};
    aspect = screen.aspect();
    ortho = glm::ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                       orthographicSize, near, far);
    // glm expects the angle in radians, while fov is kept in degrees.
    perspective = glm::perspective(glm::radians(fov), aspect, near, far);
}

// A resized window gets projections of its own shape, so the plan is not stretched.
void CameraPointClick::followScreenSize() {
    const engine::Screen& screen = engine::Screen::of(world());
    if (screen.width == screenSeen_.x && screen.height == screenSeen_.y) return;
    buildProjections();
    if (moving()) return; // the running blend heads for the rebuilt target
    // At rest no blend is running that would pick up the new matrix, so it is set directly.
    if (auto* cam = mainCamera.get()) cam->setProjectionMatrix(orthoOn ? ortho : perspective);
}

// False for every index while the list is empty, so callers need no separate check for that.
bool CameraPointClick::inList(int point) const {
    return point >= 0 && point < static_cast<int>(warpLocations.size());
}
