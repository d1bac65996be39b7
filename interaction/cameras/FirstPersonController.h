#pragma once
// The browser build's first-person walker: walk and run, jump, gravity, head bob and footsteps,
// plus the mouse pointer driving the gaze messages of what lies under it, a mouse look that can be
// switched off from outside and a centre reticle shown exactly while the walker is enabled.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class AudioClip;
class SceneObject;
class Transform;
class World;
} // namespace engine

// The walker's mouse look: yaw on the body, pitch on the camera.
struct MouseLook {
    float XSensitivity = 2.0f;
    float YSensitivity = 2.0f;
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;
    float MaximumX = 90.0f;
    bool smooth = false;
    float smoothTime = 5.0f;

    void Init(const engine::Transform& character, const engine::Transform& camera);
    void LookRotation(engine::World& world, engine::Transform& character, engine::Transform& camera);
    // Locks and hides the cursor while lockCursor holds (a left release locks, Escape frees).
    void UpdateCursorLock(engine::World& world, bool lockCursor);

    static void describe(engine::TypeBuilder<MouseLook>& t);

private:
    glm::quat m_CharacterTargetRot{1, 0, 0, 0};
    glm::quat m_CameraTargetRot{1, 0, 0, 0};
    bool m_cursorIsLocked = true;
};

class FirstPersonController : public engine::Component {
public:
    bool m_IsWalking = false;
    float m_WalkSpeed = 5.0f; // metres per second
    float m_RunSpeed = 10.0f;
    float m_JumpSpeed = 10.0f;
    float m_StickToGroundForce = 10.0f;
    float m_GravityMultiplier = 2.0f;
    MouseLook m_MouseLook;
    bool m_UseHeadBob = true;
    float m_HeadBobAmount = 0.05f; // metres up and down
    float m_StepInterval = 5.0f;   // metres of walking per footstep
    std::vector<std::shared_ptr<engine::AudioClip>> m_FootstepSounds;
    std::shared_ptr<engine::AudioClip> m_JumpSound;
    std::shared_ptr<engine::AudioClip> m_LandSound;
    engine::Ref<engine::SceneObject> selectionRedicle;
    engine::Ref<engine::SceneObject> pointedObject;
    bool overrideRotationControl = false;
    // Whether the mouse look locks the cursor.
    bool cursorLocked = true;

    void SetMoveSpeed(float moveSpeed);
    void SetCursorLockState(bool state);

    static void describe(engine::TypeBuilder<FirstPersonController>& t);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    engine::Transform* viewTransform() const;
    void pointAtMouse();
    void move(float dt);
    void headBob(engine::Transform& view, float horizontalSpeed, float dt);
    void playFootstep();

    glm::vec3 m_MoveDir{0.0f};
    bool m_Jumping = false;
    bool m_PreviouslyGrounded = true;
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    float m_BobPhase = 0.0f;
    float m_OriginalViewY = 0.0f;
    bool m_HaveView = false;
};
