/*
 * Estimates an arm's pose from a controller that reports orientation only. On each input update it
 * settles handedness, torso direction and neck, then chains elbow, wrist and controller from rest
 * offsets, and finally derives the two fade values from the result. The later post-update event
 * copies the finished pose to the object's transform, so computing and moving are separate steps.
 * The steps hand their results on through member fields, which makes their order matter. The
 * helpers at the top define results for zero-length and opposite vectors, so that such input does
 * not spread NaN through the chain.
 */
#include "interaction/pointers/ArmModel.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/XRDevices.h"
#include "interaction/pointers/InputManager.h"

#include <algorithm>
#include <cmath>

namespace Veyrig {

namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Vectors too short to have a direction normalise to zero, never to NaN.
glm::vec3 normalizedOrZero(const glm::vec3& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : glm::vec3(0.0f);
}

// The rotation that turns one direction onto another (a half turn about some perpendicular axis
// when they are opposite).
glm::quat fromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 f = normalizedOrZero(from), t = normalizedOrZero(to);
    if (f == glm::vec3(0.0f) || t == glm::vec3(0.0f)) return kIdentity;
    const float c = glm::dot(f, t);
    if (c >= 1.0f - 1e-6f) return kIdentity;
    if (c <= -1.0f + 1e-6f) {
        // Opposite directions have a zero cross product, so any perpendicular axis serves. The
        // second try covers f lying along x, where the first cross product vanishes too.
        glm::vec3 axis = glm::cross(f, glm::vec3(1, 0, 0));
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(f, glm::vec3(0, 1, 0));
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 axis = glm::cross(f, t);
    // Half-angle form that avoids trigonometry: for a right angle c is 0 and s is 1.414, giving w
    // = 0.707 and an axis part of length 0.707, a quarter turn. The opposite case must be gone by
    // now, as s would be near zero.
    const float s = std::sqrt((1.0f + c) * 2.0f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

// Degrees between two directions; 0 when either has none.
float angleBetween(const glm::vec3& a, const glm::vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)));
}

// Degrees between two rotations; 0 when they are (nearly) equal.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle, hence the doubling.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d)) * 2.0f;
}

// Linear interpolation of rotations along the shorter way, normalised.
glm::quat lerpRotation(const glm::quat& a, glm::quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                    a.z + (b.z - a.z) * t));
}

// Spherical interpolation of vectors: the direction turns, the length is interpolated.
glm::vec3 slerpVector(const glm::vec3& a, const glm::vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a), lb = glm::length(b);
    // A vector without direction cannot be turned, and nearly parallel ones give no usable axis,
    // so both cases fall back to a straight blend.
    if (la < 1e-5f || lb < 1e-5f) return glm::mix(a, b, t);
    const glm::vec3 da = a / la, db = b / lb;
    const float c = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    if (c > 1.0f - 1e-6f) return glm::mix(a, b, t);
    glm::vec3 axis = glm::cross(da, db);
    if (glm::dot(axis, axis) < 1e-10f) {
        axis = glm::cross(da, glm::vec3(0, 1, 0));
        if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(da, glm::vec3(1, 0, 0));
    }
    const glm::vec3 dir = glm::angleAxis(std::acos(c) * t, glm::normalize(axis)) * da;
    return dir * (la + (lb - la) * t);
}

} // namespace

void ArmModel::onEnable() {
    auto& w = world();
    InputManager::OnControllerInputUpdated(w).add(this, &ArmModel::OnControllerInputUpdated);
    // Snaps the torso to the head before the first computation; the gradual turn would otherwise
    // start from a stale direction. The direct call after it makes a pose available without
    // waiting for an event.
    UpdateTorsoDirection(true);
    OnControllerInputUpdated();
    InputManager::OnPostControllerInputUpdated(w).add(this, &ArmModel::OnPostControllerInputUpdated);
}

void ArmModel::onDisable() {
    auto& w = world();
    InputManager::OnControllerInputUpdated(w).remove(this, &ArmModel::OnControllerInputUpdated);
    InputManager::OnPostControllerInputUpdated(w).remove(this, &ArmModel::OnPostControllerInputUpdated);
}

void ArmModel::OnControllerInputUpdated() {
    // Order matters: ApplyArmModel reads the hand, torso and neck set by the first three calls,
    // and UpdateTransparency reads the controller pose it produces.
    UpdateHandedness();
    UpdateTorsoDirection(false);
    UpdateNeckPosition();
    ApplyArmModel();
    UpdateTransparency();
}

void ArmModel::OnPostControllerInputUpdated() {
    transform().setLocalPose(controllerPositionFromHead_, controllerRotationFromHead_);
}

glm::vec3 ArmModel::headForward() const {
    return engine::xrDevices(world()).headRotation() * kForward;
}

void ArmModel::UpdateHandedness() {
    // The multiplier mirrors rest offsets across the body. If the hand is neither left nor right,
    // x stays 0 and the arm hangs on the centre line.
    handedMultiplier_ = {0.0f, 1.0f, 1.0f};
    const Handedness hand = InputManager::CurrentHand(world());
    if (hand == Handedness::Right)
        handedMultiplier_.x = 1.0f;
    else if (hand == Handedness::Left)
        handedMultiplier_.x = -1.0f;
}

void ArmModel::UpdateTorsoDirection(bool forceImmediate) {
    glm::vec3 flat = headForward();
    flat.y = 0.0f;
    const glm::vec3 d = normalizedOrZero(flat);
    // Looking straight up or down gives no horizontal direction: the torso stays as it was.
    if (d != glm::vec3(0.0f)) {
        if (forceImmediate) {
            torsoDirection_ = d;
        } else {
            const float gyro = glm::length(InputManager::Gyro(world()));
            // The torso follows the head only while the controller is turning: a gyro length up to
            // 0.2 gives no movement, 2.45 closes 5% of the gap per update, and from 4.7 on it is
            // capped at 10%.
            const float t = std::clamp((gyro - 0.2f) / 45.0f, 0.0f, 0.1f);
            torsoDirection_ = slerpVector(torsoDirection_, d, t);
        }
    }
    torsoRotation_ = fromToRotation(kForward, torsoDirection_);
}

void ArmModel::UpdateNeckPosition() {
    if (!isLockedToNeck) {
        neckPosition_ = glm::vec3(0.0f);
        return;
    }
    auto& xr = engine::xrDevices(world());
    // Swings the neck around the head as the head tilts, then adds the offset's height back. With
    // an unrotated head the heights cancel and the neck lies 0.08 behind the head position.
    neckPosition_ = xr.headPosition() - (xr.headRotation() * kNeckOffset - kNeckOffset.y * kUp);
}

void ArmModel::ApplyArmModel() {
    elbowPosition_ = elbowRestPosition * handedMultiplier_;
    wristPosition_ = wristRestPosition * handedMultiplier_;
    controllerPositionFromHead_ = controllerRestPosition * handedMultiplier_;

    // Taking the torso's rotation out leaves the orientation relative to the body, so turning the
    // whole body does not bend the arm.
    const glm::quat r = glm::inverse(torsoRotation_) * InputManager::Orientation(world());
    const glm::vec3 f = r * kForward;
    // Pitch of the controller: 0 when level, 90 when pointing straight up. xyRotation below
    // carries the pointing direction without the roll.
    const float xAngle = 90.0f - angleBetween(f, kUp);
    const glm::quat xyRotation = fromToRotation(kForward, f);

    // A pitch of 33.5 degrees gives (33.5 - 7) / 53 = 0.5, so half of armExtensionOffset is added
    // to the elbow; 7 degrees or less adds nothing.
    const float extension =
        std::clamp((xAngle - kMinExtensionAngle) / (kMaxExtensionAngle - kMinExtensionAngle), 0.0f, 1.0f);
    elbowPosition_ += armExtensionOffset * handedMultiplier_ * extension;

    const float a = angleBetween(xyRotation, kIdentity);
    // The sixth power keeps the wrist's share almost constant until the turn becomes extreme: at
    // 90 degrees s is 0.98, at 180 it is 0 and the elbow takes the whole turn. With the default
    // bend ratio of 0.6 and no extension, 90 degrees gives w = 0.39.
    const float s = 1.0f - std::pow(a / 180.0f, 6.0f);
    const float w = s * ((1.0f - elbowBendRatio) + elbowBendRatio * extension * kExtensionWeight);
    const glm::quat lerp = lerpRotation(kIdentity, xyRotation, w);

    // The elbow gets what the wrist does not, so the two together make up the full xyRotation.
    // Roll enters only in the controller's rotation.
    elbowRotation_ = torsoRotation_ * glm::inverse(lerp) * xyRotation;
    wristRotation_ = elbowRotation_ * lerp;
    controllerRotationFromHead_ = torsoRotation_ * r;

    // Each line turns a rest offset into a position by building on the joint before it, so these
    // three cannot be reordered.
    elbowPosition_ = neckPosition_ + torsoRotation_ * elbowPosition_;
    wristPosition_ = elbowPosition_ + elbowRotation_ * wristPosition_;
    controllerPositionFromHead_ = wristPosition_ + wristRotation_ * controllerPositionFromHead_;
}

void ArmModel::UpdateTransparency() {
    const glm::vec3 c = controllerPositionFromHead_ +
                        controllerRotationFromHead_ * kForward * fadeControllerOffset - neckPosition_;
    const glm::vec3 hf = headForward();
    // Products per axis, as the model measures its face zone, not projections onto the head's axes.
    const float forwardMeasure = glm::length(c * hf);
    const float sideMeasure = glm::length(c * glm::cross(hf, kUp));
    const bool inFaceZone = forwardMeasure < fadeDistanceFromHeadForward &&
                            std::fabs(c.y) < fadeDistanceFromHeadForward &&
                            sideMeasure < fadeDistanceFromHeadSide;
    // At 4 per second a full fade takes a quarter of a second. Unscaled time keeps it running
    // while the game's time is slowed or stopped.
    const float step = world().time().unscaledDeltaTime() * kOpacityRate;
    preferredAlpha_ =
        inFaceZone ? std::max(0.0f, preferredAlpha_ - step) : std::min(1.0f, preferredAlpha_ + step);

    const glm::vec3 u = controllerRotationFromHead_ * kUp;
    // Maps degrees linearly onto a dot product limit: 90 gives 0, the default 80 gives 0.11 and 0
    // gives 1, which demands that the controller's up axis point straight back at the neck.
    const float threshold = (static_cast<float>(tooltipMaxAngleFromCamera) - 90.0f) / -90.0f;
    // tooltipMinDistanceFromFace works as an upper limit here: beyond that distance from the neck
    // the tooltip fades out.
    const bool hide = inFaceZone || -glm::dot(u, normalizedOrZero(c)) < threshold ||
                      glm::length(c) > tooltipMinDistanceFromFace;
    tooltipAlphaValue_ =
        hide ? std::max(0.0f, tooltipAlphaValue_ - step) : std::min(1.0f, tooltipAlphaValue_ + step);
}

void ArmModel::describe(engine::TypeBuilder<ArmModel>& t) {
    t.base<engine::Component>();
    t.field("elbowRestPosition", &ArmModel::elbowRestPosition);
    t.field("wristRestPosition", &ArmModel::wristRestPosition);
    t.field("controllerRestPosition", &ArmModel::controllerRestPosition);
    t.field("armExtensionOffset", &ArmModel::armExtensionOffset);
    t.field("elbowBendRatio", &ArmModel::elbowBendRatio);
    t.field("fadeControllerOffset", &ArmModel::fadeControllerOffset);
    t.field("fadeDistanceFromHeadForward", &ArmModel::fadeDistanceFromHeadForward);
    t.field("fadeDistanceFromHeadSide", &ArmModel::fadeDistanceFromHeadSide);
    t.field("tooltipMinDistanceFromFace", &ArmModel::tooltipMinDistanceFromFace);
    t.field("tooltipMaxAngleFromCamera", &ArmModel::tooltipMaxAngleFromCamera);
    t.field("isLockedToNeck", &ArmModel::isLockedToNeck);
}

} // namespace Veyrig
