/*
 * Runs the walker once per frame in a fixed order: pointer messages, then look, then movement, so
 * a step follows the heading that the look has just set. MouseLook keeps target rotations of its
 * own and writes them to the body and the camera, which is why they must be seeded from the real
 * transforms before the first look. Movement keeps its velocity between frames, and the distance
 * walked on the ground drives both footsteps and head bob. A missing view, character controller or
 * audio source just leaves its part out.
 */
#include "interaction/cameras/FirstPersonController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "interaction/cameras/LookMath.h"

#include <cmath>

namespace {
const glm::vec3 kUp{0, 1, 0};
const glm::vec3 kPitchAxis{1, 0, 0};
constexpr float kTwoPi = 6.28318530718f;

bool pointerOverUI(engine::World& world) {
    auto* es = engine::EventSystem::current(world);
    return es && es->isPointerOverGameObject();
}
} // namespace

// Must run before LookRotation and again after other code has turned the rig. LookRotation builds
// on the stored targets, so old ones would snap the view back.
void MouseLook::Init(const engine::Transform& character, const engine::Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

void MouseLook::LookRotation(engine::World& world, engine::Transform& character, engine::Transform& camera) {
    auto& in = engine::input(world);
    const float yRot = in.getAxis("Mouse X") * XSensitivity;
    const float xRot = in.getAxis("Mouse Y") * YSensitivity;
    m_CharacterTargetRot = m_CharacterTargetRot * glm::angleAxis(glm::radians(yRot), kUp);
    // The minus makes moving the mouse up tilt the view up: an axis of 1.5 at sensitivity 2 gives
    // a turn of -3 degrees about x.
    m_CameraTargetRot = m_CameraTargetRot * glm::angleAxis(glm::radians(-xRot), kPitchAxis);
    // The stored target itself is clamped, so pushing on past a limit builds up nothing and moving
    // back responds at once.
    if (clampVerticalRotation)
        m_CameraTargetRot = camera_look::clampRotationAroundXAxis(m_CameraTargetRot, MinimumX, MaximumX);
    // Despite its name smoothTime is a rate: 5 at a frame of 0.02 s covers a tenth of the
    // remaining turn, and larger values follow faster. It has no effect unless smooth is set.
    const float fraction = smoothTime * world.time().deltaTime();
    character.setLocalRotation(
        camera_look::approach(character.localRotation(), m_CharacterTargetRot, smooth, fraction));
    camera.setLocalRotation(
        camera_look::approach(camera.localRotation(), m_CameraTargetRot, smooth, fraction));
}

void MouseLook::UpdateCursorLock(engine::World& world, bool lockCursor) {
    // Leaves the cursor as it is; SetCursorLockState has already freed it when the flag went off.
    if (!lockCursor) return;
    auto& in = engine::input(world);
    // Escape is tested first, so it wins when both are released in the same frame.
    if (in.getKeyUp(engine::KeyCode::Escape))
        m_cursorIsLocked = false;
    else if (in.getMouseButtonUp(0))
        m_cursorIsLocked = true;
    in.setCursorLockState(m_cursorIsLocked ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
    in.setCursorVisible(!m_cursorIsLocked);
}

void MouseLook::describe(engine::TypeBuilder<MouseLook>& t) {
    t.field("XSensitivity", &MouseLook::XSensitivity);
    t.field("YSensitivity", &MouseLook::YSensitivity);
    t.field("clampVerticalRotation", &MouseLook::clampVerticalRotation);
    t.field("MinimumX", &MouseLook::MinimumX);
    t.field("MaximumX", &MouseLook::MaximumX);
    t.field("smooth", &MouseLook::smooth);
    t.field("smoothTime", &MouseLook::smoothTime);
}

void FirstPersonController::start() {
    if (engine::Transform* view = viewTransform()) {
        m_MouseLook.Init(transform(), *view);
        m_OriginalViewY = view->localPosition().y;
        m_HaveView = true;
    }
    // The first footstep comes after half an interval, 2.5 metres by default, and later ones after
    // a whole one.
    m_StepCycle = 0.0f;
    m_NextStep = m_StepCycle + m_StepInterval * 0.5f;
}

void FirstPersonController::onEnable() {
    if (auto* r = selectionRedicle.get()) r->setActive(true);
    // Others may have turned the rig while the walker was off; the look starts from there.
    if (started())
        if (engine::Transform* view = viewTransform()) m_MouseLook.Init(transform(), *view);
}

void FirstPersonController::onDisable() {
    if (auto* r = selectionRedicle.get()) r->setActive(false);
}

void FirstPersonController::update() {
    pointAtMouse();
    engine::Transform* view = viewTransform();
    // An outside override or a pointer over the UI stops the look and the cursor handling, but
    // walking goes on below.
    if (!overrideRotationControl && !pointerOverUI(world()) && view) {
        m_MouseLook.LookRotation(world(), transform(), *view);
        m_MouseLook.UpdateCursorLock(world(), cursorLocked);
    }
    move(world().time().deltaTime());
}

// A camera under the walker wins over the main camera. The result is null when there is neither,
// and it may be the walker's own transform if the camera sits on the same object.
engine::Transform* FirstPersonController::viewTransform() const {
    if (auto* cam = getComponentInChildren<engine::Camera>()) return &cam->transform();
    if (auto* cam = engine::Camera::main(world())) return &cam->transform();
    return nullptr;
}

// Sends hover messages only when the hit object changes: HandleOnOut to the old one, then
// HandleOnOver to the new one. pointedObject carries the hover state from frame to frame.
void FirstPersonController::pointAtMouse() {
    engine::Camera* cam = engine::Camera::main(world());
    auto& in = engine::input(world());
    engine::RaycastHit hit;
    const bool found =
        cam && engine::physics(world()).raycast(cam->screenPointToRay(glm::vec2(in.mousePosition())), hit) &&
        hit.sceneObject;
    if (found) {
        if (hit.sceneObject != pointedObject.get()) {
            if (auto* previous = pointedObject.get()) previous->sendMessage("HandleOnOut");
            pointedObject = hit.sceneObject;
            hit.sceneObject->sendMessage("HandleOnOver");
        }
        // Comes after the hover change, so a press on a newly reached object sends HandleOnOver
        // before HandleOnSelected.
        if (in.getButtonDown("Fire1"))
            if (auto* o = pointedObject.get()) o->sendMessage("HandleOnSelected");
    } else if (auto* previous = pointedObject.get()) {
        previous->sendMessage("HandleOnOut");
        pointedObject = nullptr;
    }
}

void FirstPersonController::move(float dt) {
    auto* cc = getComponent<engine::CharacterController>();
    // A frame without elapsed time is left out, so the velocity, the step distance and the
    // grounded state all stay as they were.
    if (!cc || !cc->isActiveAndEnabled() || dt <= 0.0f) return;
    auto& in = engine::input(world());
    m_IsWalking = !in.getKey(engine::KeyCode::LeftShift);
    const float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
    glm::vec3 forward = transform().forward(), right = transform().right();
    forward.y = right.y = 0.0f;
    glm::vec3 desired = forward * in.getAxis("Vertical") + right * in.getAxis("Horizontal");
    // Keeps diagonals from being faster: both axes at 1 give a length of 1.41, cut to 1. Shorter
    // input, such as a half-pushed stick, keeps its length.
    if (glm::length(desired) > 1.0f) desired = glm::normalize(desired);
    m_MoveDir.x = desired.x * speed;
    m_MoveDir.z = desired.z * speed;
    auto* audio = getComponent<engine::AudioSource>();
    if (cc->isGrounded()) {
        // Replaces any gathered fall speed with a steady downward push, which holds the walker to
        // slopes and steps. A jump in the same frame overwrites it.
        m_MoveDir.y = -m_StickToGroundForce;
        if (in.getButtonDown("Jump")) {
            m_MoveDir.y = m_JumpSpeed;
            m_Jumping = true;
            if (audio && m_JumpSound) audio->playOneShot(m_JumpSound);
        }
    } else {
        // Fall speed builds up over frames: with gravity at -9.81, a multiplier of 2 and a frame
        // of 0.02 s, y drops by about 0.39 each frame. x and z were set afresh above, so the
        // walker can steer in the air.
        m_MoveDir += engine::physics(world()).gravity() * m_GravityMultiplier * dt;
    }
    cc->move(m_MoveDir * dt);
    // Asked again after the move, so a landing shows in the frame it happens. The previous state
    // starts as true, so a walker that begins on the ground makes no landing sound.
    const bool grounded = cc->isGrounded();
    if (grounded && !m_PreviouslyGrounded) {
        if (audio && m_LandSound) audio->playOneShot(m_LandSound);
        m_MoveDir.y = 0.0f;
        m_Jumping = false;
        // Puts the next footstep half a metre on, so it does not fall together with the landing
        // sound.
        m_NextStep = m_StepCycle + 0.5f;
    }
    m_PreviouslyGrounded = grounded;

    const float horizontalSpeed = glm::length(glm::vec2(m_MoveDir.x, m_MoveDir.z));
    if (grounded && horizontalSpeed > 0.0f) {
        // Counts metres, not seconds: at 5 metres per second and an interval of 5 the steps come
        // about a second apart, and running at 10 halves that.
        m_StepCycle += horizontalSpeed * dt;
        if (m_StepCycle > m_NextStep) {
            m_NextStep = m_StepCycle + m_StepInterval;
            playFootstep();
        }
    }
    // The bob needs the rest height taken in start(), and it must not run on the walker's own
    // transform, whose height belongs to the character controller.
    if (engine::Transform* view = viewTransform(); view && m_HaveView && view != &transform())
        headBob(*view, grounded ? horizontalSpeed : 0.0f, dt);
}

void FirstPersonController::headBob(engine::Transform& view, float horizontalSpeed, float dt) {
    glm::vec3 p = view.localPosition();
    // The test on the interval also guards the division below against zero.
    if (m_UseHeadBob && horizontalSpeed > 0.0f && m_StepInterval > 0.0f) {
        // One up-and-down per footstep.
        m_BobPhase = std::fmod(m_BobPhase + horizontalSpeed * dt / m_StepInterval * kTwoPi, kTwoPi);
        // With an interval of 5 metres and an amount of 0.05, the view is 0.05 above rest after
        // 1.25 metres and 0.05 below it after 3.75.
        p.y = m_OriginalViewY + std::sin(m_BobPhase) * m_HeadBobAmount;
    } else {
        // Standing still or leaving the ground puts the view back at rest height, and the next bob
        // starts from there without a jump.
        m_BobPhase = 0.0f;
        p.y = m_OriginalViewY;
    }
    if (p != view.localPosition()) view.setLocalPosition(p);
}

void FirstPersonController::playFootstep() {
    auto* audio = getComponent<engine::AudioSource>();
    if (!audio || m_FootstepSounds.empty()) return;
    const int i = world().random().range(0, static_cast<int>(m_FootstepSounds.size()));
    // An empty slot in the list makes that step silent.
    if (auto& clip = m_FootstepSounds[static_cast<std::size_t>(i)]) audio->playOneShot(clip);
}

// Overwrites the run speed too, always with twice the walk speed: 4 gives 8.
void FirstPersonController::SetMoveSpeed(float moveSpeed) {
    m_WalkSpeed = moveSpeed;
    m_RunSpeed = 2.0f * moveSpeed;
}

// Turning the lock off frees and shows the cursor at once, since UpdateCursorLock does nothing
// from then on. Turning it on only sets the flag; the next look pass applies the lock state that
// MouseLook remembers.
void FirstPersonController::SetCursorLockState(bool state) {
    cursorLocked = state;
    if (state) return;
    auto& in = engine::input(world());
    in.setCursorLockState(engine::CursorLockMode::None);
    in.setCursorVisible(true);
}

void FirstPersonController::describe(engine::TypeBuilder<FirstPersonController>& t) {
    // The platform types may describe the walker first; its look record must be known by then.
    engine::registerRecord<MouseLook>("MouseLook");
    t.base<engine::Component>();
    t.field("m_IsWalking", &FirstPersonController::m_IsWalking);
    t.field("m_WalkSpeed", &FirstPersonController::m_WalkSpeed);
    t.field("m_RunSpeed", &FirstPersonController::m_RunSpeed);
    t.field("m_JumpSpeed", &FirstPersonController::m_JumpSpeed);
    t.field("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce);
    t.field("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier);
    t.field("m_MouseLook", &FirstPersonController::m_MouseLook);
    t.field("m_UseHeadBob", &FirstPersonController::m_UseHeadBob);
    t.field("m_HeadBobAmount", &FirstPersonController::m_HeadBobAmount);
    t.field("m_StepInterval", &FirstPersonController::m_StepInterval);
    t.field("m_FootstepSounds", &FirstPersonController::m_FootstepSounds);
    t.field("m_JumpSound", &FirstPersonController::m_JumpSound);
    t.field("m_LandSound", &FirstPersonController::m_LandSound);
    t.field("selectionRedicle", &FirstPersonController::selectionRedicle);
    t.field("pointedObject", &FirstPersonController::pointedObject);
    t.field("overrideRotationControl", &FirstPersonController::overrideRotationControl);
    t.field("cursorLocked", &FirstPersonController::cursorLocked);
    t.op("SetMoveSpeed", &FirstPersonController::SetMoveSpeed);
    t.op("SetCursorLockState", &FirstPersonController::SetCursorLockState);
}
