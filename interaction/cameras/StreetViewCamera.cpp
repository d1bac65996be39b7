/*
 * Turns a street-level view by mouse drag or keys and finds what lies under the mouse or under an
 * on-screen ring. Both inputs go through pick(), which stores the object found in shared state
 * that the later click reads. A click is not carried out on the spot: it is handed to the platform
 * set-up, while SetObjectPointerClicked starts the routine that delivers it. Yaw goes to this
 * object and pitch to the camera, each through a stored target rotation that is read again from
 * the transforms when a new drag begins.
 */
#include "interaction/cameras/StreetViewCamera.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "interaction/cameras/LookMath.h"
#include "interaction/cameras/RingAnimationController.h"
#include "interaction/keyboard/VRKeyboardButton.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "platform/platform_setup/MultiplatformSetup.h"

namespace Veyrig {

namespace {
constexpr float kFirstRayLength = 100.0f;
constexpr float kDragBeforeUiLetsGo = 0.15f; // seconds
constexpr float kKeyTurn = 30.0f;            // degrees per A or D
constexpr float kKeyTilt = 15.0f;            // degrees per W or S
constexpr float kRingStep = 0.5f;            // pixels per frame
const glm::vec3 kUp{0, 1, 0};
const glm::vec3 kPitchAxis{1, 0, 0};
} // namespace

// Seeds the look targets from the authored pose, so the first turn starts from what the scene
// shows.
void StreetViewCamera::start() {
    if (auto* cam = cameraTransform.get()) {
        m_CharacterTargetRot = transform().localRotation();
        m_CameraTargetRot = cam->transform().localRotation();
    }
    // A ring, when there is one, replaces whatever object was set as the reticle.
    if (auto* ring = ringAnimator.get()) reticle = &ring->sceneObject();
    // -1 marks a default that was not set; it then takes the starting speed.
    if (defaultSpeed == -1.0f) defaultSpeed = speed;
}

// The mouse pass comes last, so when both inputs pick in one frame the mouse's find is the one
// that stays in pointedObject.
void StreetViewCamera::update() {
    if (keyboardControlsActive) {
        keyboardRingPass();
        keyboardViewPass();
    }
    mousePass();
}

// Has a side effect besides its result: a hit updates pointedObject, keyButton and
// hitPointedObject. Without a camera or a hit it returns early and these keep their earlier
// values, so callers must test the returned hit flag first.
StreetViewCamera::Pick StreetViewCamera::pick(const glm::vec2& screenPoint) {
    Pick p;
    engine::Camera* cam = engine::Camera::main(world());
    if (!cam) return p;
    const engine::Ray ray = cam->screenPointToRay(screenPoint);
    auto& physics = engine::physics(world());
    // This ray only decides whether to go on: something on the default layers must lie within 100
    // units. The second ray, with its own range and without the ignored layers, chooses the
    // object.
    if (!physics.raycast(ray, kFirstRayLength, engine::kDefaultRaycastLayers)) return p;
    engine::RaycastHit hit;
    if (!physics.raycast(ray, hit, maxDistance, ~ignoredLayers) || !hit.sceneObject) return p;
    p.hit = true;
    p.hitObject = hit.sceneObject;
    pointedObject = hit.sceneObject;
    // Assigned even when nothing is found, so a hit off the keyboard clears the key from an
    // earlier pick.
    keyButton = hit.sceneObject->getComponentInParent<Ostrel::VRKeyboard::VRKeyboardButton>();
    p.marker = hit.sceneObject->getComponentInParent<LaserPointerInteraction>();
    hitPointedObject = p.marker != nullptr;
    // A hit on a child collider counts as its marker's object, so press and release on two parts
    // of one marker still match.
    if (p.marker) pointedObject = &p.marker->sceneObject();
    return p;
}

void StreetViewCamera::keyboardRingPass() {
    auto& in = engine::input(world());
    if (auto* r = reticle.get()) {
        const Pick p = pick(glm::vec2(r->transform().position()));
        // Asked only when the ring is not already pulsing.
        if (p.marker)
            if (auto* ring = ringAnimator.get(); ring && !ring->isPlaying()) ring->animateBreadthTrue();
        // The real screen, so the ring can reach every edge whatever the window size.
        const engine::Screen& screen = engine::Screen::of(world());
        // The last pixel on each axis: a width of 1920 gives 1919, and the ring moves right while
        // it is below that. The lower limit is 1 on both axes.
        const float upper[2] = {static_cast<float>(screen.width) - 1.0f,
                                static_cast<float>(screen.height) - 1.0f};
        struct Arrow {
            engine::KeyCode key;
            int axis;
            float step;
            const char* locked;
        };
        static const Arrow kArrows[] = {{engine::KeyCode::DownArrow, 1, -kRingStep, "Bottom Locked"},
                                        {engine::KeyCode::UpArrow, 1, kRingStep, "Top Locked"},
                                        {engine::KeyCode::LeftArrow, 0, -kRingStep, "Left Locked"},
                                        {engine::KeyCode::RightArrow, 0, kRingStep, "Right Locked"}};
        // The arrows change a copy that is written back once, so two held arrows move the ring
        // diagonally and opposite ones cancel out.
        glm::vec3 pos = r->transform().position();
        for (const Arrow& a : kArrows) {
            if (!in.getKey(a.key)) continue;
            float& v = pos[a.axis];
            // Each direction tests only its own edge, so a ring at one edge can still move away
            // from it. A held arrow that is blocked logs its message every frame.
            if (a.step < 0 ? v > 1.0f : v < upper[a.axis])
                v += a.step;
            else
                world().log().info(a.locked);
        }
        if (pos != r->transform().position()) r->transform().setPosition(pos);
    } else if (auto* ring = ringAnimator.get()) {
        ring->animateBreadthFalse();
    }
    if (in.getKeyDown(engine::KeyCode::Space)) {
        world().log().info("Space down");
        if (auto* r = reticle.get()) {
            // Picks again because the arrows may have moved the ring since the pick above.
            const Pick p = pick(glm::vec2(r->transform().position()));
            if (p.hit) {
                world().log().info("hitting object " + p.hitObject->name());
                m_LastInteractibleLaser = p.marker;
                // Space clicks only objects with a marker, whereas a mouse click also works on
                // plain objects.
                if (p.marker) {
                    p.marker->Over();
                    askForClick();
                }
            }
        }
    }
}

// Reacts to the press, not to holding, so each press makes one step; twelve presses of A or D make
// a full circle.
void StreetViewCamera::keyboardViewPass() {
    auto& in = engine::input(world());
    auto* cam = cameraTransform.get();
    if (!cam) return;
    auto& log = world().log();
    if (in.getKeyDown(engine::KeyCode::A)) {
        log.info("A down");
        KeyLookRotation(transform(), cam->transform(), -kKeyTurn);
    }
    if (in.getKeyDown(engine::KeyCode::D)) {
        log.info("D down");
        KeyLookRotation(transform(), cam->transform(), kKeyTurn);
    }
    if (in.getKeyDown(engine::KeyCode::W)) {
        log.info("W down");
        // W and S move between three positions: up, level and down. From level, W tilts by -15
        // degrees and sets lookingUp, and a second W does nothing. S then tilts back by 15 and
        // clears the flag, and another S goes on to 15 degrees down and sets lookingDown.
        if (!lookingUp) {
            LookUpDown(transform(), cam->transform(), -kKeyTilt);
            if (lookingDown)
                lookingDown = false;
            else
                lookingUp = true;
        }
    }
    if (in.getKeyDown(engine::KeyCode::S)) {
        log.info("S down");
        // The mirror of W: from the upper position it only returns to level, which is why it
        // clears lookingUp instead of setting lookingDown.
        if (!lookingDown) {
            LookUpDown(transform(), cam->transform(), kKeyTilt);
            if (lookingUp)
                lookingUp = false;
            else
                lookingDown = true;
        }
    }
}

void StreetViewCamera::mousePass() {
    auto& in = engine::input(world());
    const glm::vec2 mouse(in.mousePosition());
    if (in.getMouseButtonDown(0)) {
        // Kept until the release, because by then the pointer may have left the UI where the press
        // began.
        m_PressOverUI = pointerOverUI();
        // Cleared before the pick, so a press that hits nothing cannot match an object from an
        // earlier press.
        m_PressedObject = nullptr;
        const Pick p = pick(mouse);
        if (p.hit) {
            world().log().info("hitting object " + p.hitObject->name());
            m_LastInteractibleLaser = p.marker;
            m_PressedObject = pointedObject;
        }
    }
    if (in.getMouseButtonUp(0)) {
        // The release picks afresh and is compared with what the press stored; a release that hits
        // nothing sends no click and no Select.
        const Pick p = pick(mouse);
        if (p.hit) {
            m_CurrentInteractibleLaser = p.marker;
            const bool sameMarker = p.marker == m_LastInteractibleLaser.get();
            if (p.marker && sameMarker) p.marker->Over();
            // Both markers empty also counts as the same, so the object itself must match too:
            // a drag from one piece of scenery to another is no click.
            const bool sameObject = m_PressedObject.get() && m_PressedObject.get() == pointedObject.get();
            if (sameMarker && sameObject && !m_PressOverUI) askForClick();
            // Select needs no matching press: it goes to whatever lies under the release, unless
            // that is a keyboard key.
            if (!keyButton.get())
                if (auto* o = pointedObject.get()) o->sendMessage("Select");
            m_LastInteractibleLaser = nullptr;
        }
        m_PressedObject = nullptr;
    }
    if (in.getMouseButton(0)) {
        if (!pointerOverUI()) {
            if (auto* cam = cameraTransform.get()) LookRotation(transform(), cam->transform());
            // Counts held time off the UI. Once it reaches the limit, perspUI stops catching the
            // pointer, so a long drag can cross it without stalling. With frames of 0.02 s, eight
            // frames bring the timer to 0.16 and the ninth lets the UI go.
            if (timer < kDragBeforeUiLetsGo)
                timer += world().time().deltaTime();
            else if (auto* ui = perspUI.get())
                ui->blocksRaycasts = false;
        }
    } else {
        // While the button is up, the next drag is marked as new, so it starts from the present
        // pose, including turns made by keys or other code.
        firstTime = true;
    }
    // Comes after the release has been handled above, and gets the timer and the UI ready for the
    // next press.
    if (in.getMouseButtonUp(0)) {
        timer = 0.0f;
        if (auto* ui = perspUI.get()) ui->blocksRaycasts = true;
    }
}

// Hands the click to the platform set-up rather than calling Click() directly; without a set-up
// the request is dropped.
void StreetViewCamera::askForClick() {
    if (auto* setup = m_MultiplatformSetup.get()) setup->ManagePlatformInput();
}

bool StreetViewCamera::pointerOverUI() const {
    auto* es = engine::EventSystem::current(world());
    return es && es->isPointerOverGameObject();
}

void StreetViewCamera::SetObjectPointerClicked() {
    startRoutine(clickSequence());
}

engine::Routine StreetViewCamera::clickSequence() {
    world().log().info("Activating click");
    // Done before the wait, so the wait only keeps the routine alive to the end of the frame.
    Click();
    co_await engine::endOfFrame();
}

// Acts on whatever pointedObject holds when it runs, not on a stored click target. The observers
// hear of the click before the object gets its own message.
void StreetViewCamera::Click() {
    auto* o = pointedObject.get();
    if (!o) return;
    engine::ClickObservers::of(world()).objectClick.invoke(*o);
    o->sendMessage("Click");
}

void StreetViewCamera::rereadTargets(engine::Transform& character, engine::Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

void StreetViewCamera::LookRotation(engine::Transform& character, engine::Transform& camera) {
    // The flag is cleared only at the end of the call, so the targets are read once per drag;
    // reading them every frame would lose the part of the turn that smoothing has not yet covered.
    if (firstTime) rereadTargets(character, camera);
    auto& in = engine::input(world());
    // Dragging right turns the view left and dragging up tilts it down: the scene follows the hand.
    const float yaw = -(in.getAxis("Mouse X") * speed);
    // Positive here, the opposite of the walker's look: an axis of 2 at speed 3 tilts the view
    // down by 6 degrees.
    const float pitch = in.getAxis("Mouse Y") * speed;
    m_CharacterTargetRot = m_CharacterTargetRot * glm::angleAxis(glm::radians(yaw), kUp);
    m_CameraTargetRot = m_CameraTargetRot * glm::angleAxis(glm::radians(pitch), kPitchAxis);
    // Clamping the target rather than the camera means a drag past the limit does not have to be
    // undone before the view moves back.
    if (clampVerticalRotation)
        m_CameraTargetRot = camera_look::clampRotationAroundXAxis(m_CameraTargetRot, minimumX, maximumX);
    // Used only when smooth is set; approach() caps it at 1, so a long frame reaches the target
    // without overshooting.
    const float fraction = smoothTime * world().time().deltaTime();
    character.setLocalRotation(
        camera_look::approach(character.localRotation(), m_CharacterTargetRot, smooth, fraction));
    camera.setLocalRotation(
        camera_look::approach(camera.localRotation(), m_CameraTargetRot, smooth, fraction));
    firstTime = false;
}

// Turns by the whole step at once, whatever smooth says. The camera is passed only so that both
// targets can be read again together.
void StreetViewCamera::KeyLookRotation(engine::Transform& character, engine::Transform& camera,
                                       float rotation) {
    if (firstTime) {
        rereadTargets(character, camera);
        firstTime = false;
    }
    m_CharacterTargetRot = m_CharacterTargetRot * glm::angleAxis(glm::radians(rotation), kUp);
    character.setLocalRotation(m_CharacterTargetRot);
}

// Changes the camera's pitch alone; the body is needed just for reading the targets again.
void StreetViewCamera::LookUpDown(engine::Transform& character, engine::Transform& camera, float rotation) {
    if (firstTime) {
        rereadTargets(character, camera);
        firstTime = false;
    }
    m_CameraTargetRot = m_CameraTargetRot * glm::angleAxis(glm::radians(rotation), kPitchAxis);
    camera.setLocalRotation(m_CameraTargetRot);
}

void StreetViewCamera::validate(engine::Validation& v) {
    // Without it neither a drag nor a key turns the view, and start() leaves the look targets
    // unseeded.
    if (!cameraTransform.get()) v.fail("cameraTransform", "is required");
    // Without the set-up no click ever reaches the object under the pointer.
    if (!m_MultiplatformSetup.get()) v.fail("m_MultiplatformSetup", "is required");
}

void StreetViewCamera::describe(engine::TypeBuilder<StreetViewCamera>& t) {
    t.base<engine::Component>();
    t.field("speed", &StreetViewCamera::speed);
    t.field("X", &StreetViewCamera::X);
    t.field("Y", &StreetViewCamera::Y);
    t.field("lookingUp", &StreetViewCamera::lookingUp);
    t.field("lookingDown", &StreetViewCamera::lookingDown);
    t.field("clampVerticalRotation", &StreetViewCamera::clampVerticalRotation);
    t.field("smooth", &StreetViewCamera::smooth);
    t.field("smoothTime", &StreetViewCamera::smoothTime);
    t.field("minimumX", &StreetViewCamera::minimumX);
    t.field("maximumX", &StreetViewCamera::maximumX);
    t.field("warpLocations", &StreetViewCamera::warpLocations);
    t.field("topDownUI", &StreetViewCamera::topDownUI);
    t.field("perspUI", &StreetViewCamera::perspUI);
    t.field("uiSpriteDisplay", &StreetViewCamera::uiSpriteDisplay);
    t.field("m_MultiplatformSetup", &StreetViewCamera::m_MultiplatformSetup);
    t.field("firstTime", &StreetViewCamera::firstTime);
    t.field("timer", &StreetViewCamera::timer);
    t.field("m_CharacterTargetRot", &StreetViewCamera::m_CharacterTargetRot);
    t.field("m_CameraTargetRot", &StreetViewCamera::m_CameraTargetRot);
    t.field("lineRenderer", &StreetViewCamera::lineRenderer);
    t.field("reticle", &StreetViewCamera::reticle);
    t.field("reticleScale", &StreetViewCamera::reticleScale);
    t.field("reticleCanvas", &StreetViewCamera::reticleCanvas);
    t.field("colorOff", &StreetViewCamera::colorOff);
    t.field("colorOn", &StreetViewCamera::colorOn);
    t.field("cameraTransform", &StreetViewCamera::cameraTransform);
    t.field("keyButton", &StreetViewCamera::keyButton);
    t.field("objectPointerIsClicked", &StreetViewCamera::objectPointerIsClicked);
    t.field("hitPointedObject", &StreetViewCamera::hitPointedObject);
    t.field("hazardSelection", &StreetViewCamera::hazardSelection);
    t.field("ringAnimator", &StreetViewCamera::ringAnimator);
    t.field("keyboardControlsActive", &StreetViewCamera::keyboardControlsActive);
    t.field("maxDistance", &StreetViewCamera::maxDistance);
    t.field("ignoredLayers", &StreetViewCamera::ignoredLayers);
    t.field("m_CurrentInteractibleLaser", &StreetViewCamera::m_CurrentInteractibleLaser);
    t.field("m_LastInteractibleLaser", &StreetViewCamera::m_LastInteractibleLaser);
    t.field("lastObjectHighlight", &StreetViewCamera::lastObjectHighlight);
    t.field("defaultSpeed", &StreetViewCamera::defaultSpeed);
    t.op("SetSpeed", &StreetViewCamera::SetSpeed);
    t.op("SetDefaultSpeed", &StreetViewCamera::SetDefaultSpeed);
    // The registered way to a click: it runs Click() through the routine.
    t.op("SetObjectPointerClicked", &StreetViewCamera::SetObjectPointerClicked);
    // Click stays unregistered: as an operation it would answer its own "Click" message.
}

} // namespace Veyrig
