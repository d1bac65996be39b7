#include "engine/physics/CharacterController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Distance kept from surfaces, so the next sweep starts clear of them.
constexpr float kGap = 0.01f;
constexpr int kSlideIterations = 4;
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
} // namespace

void CharacterController::setRadius(float r) {
    radius_ = std::max(r, 0.01f);
    shapeChanged();
}

void CharacterController::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

ColliderShape CharacterController::shape() const {
    return {.kind = ColliderShape::Kind::Capsule,
            .radius = radius_,
            .height = std::max(height_, 2.0f * radius_),
            .direction = 1};
}

glm::vec3 CharacterController::capsuleCenter() const {
    return transform().position() + center();
}

CollisionFlags CharacterController::classify(const glm::vec3& n) const {
    if (n.y >= std::cos(slopeLimit * kDeg) - 1e-4f) return CollisionFlags::Below;
    if (n.y <= -0.5f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

glm::vec3 CharacterController::slide(Physics& p, glm::vec3 pos, const glm::vec3& motion, bool sidePass,
                                     CollisionFlags& flags, float& highestHit) {
    glm::vec3 remaining = motion;
    float h = std::max(height_, 2.0f * radius_);
    for (int i = 0; i < kSlideIterations; ++i) {
        float dist = glm::length(remaining);
        if (dist < 1e-6f) break;
        glm::vec3 dir = remaining / dist;
        RaycastHit hit;
        if (!p.sweepCapsule(pos, radius_, h, dir, dist + kGap, this, hit)) {
            pos += remaining;
            break;
        }
        float travel = std::max(0.0f, hit.distance - kGap);
        pos += dir * std::min(travel, dist);
        highestHit = std::max(highestHit, hit.point.y);
        CollisionFlags kind = classify(hit.normal);
        flags = flags | kind;
        glm::vec3 n = hit.normal;
        // Steep surfaces met while walking act as walls: sliding must not lift the capsule.
        if (sidePass && kind != CollisionFlags::Below) {
            n.y = 0;
            float l = glm::length(n);
            if (l < 1e-6f) break;
            n /= l;
        }
        remaining = dir * (dist - std::min(travel, dist));
        remaining -= n * glm::dot(remaining, n);
        if (sidePass && kind != CollisionFlags::Below) remaining.y = 0;
    }
    return pos;
}

CollisionFlags CharacterController::move(const glm::vec3& motion) {
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    Physics& p = physics(world());
    float dt = world().time().deltaTime();
    glm::vec3 start = capsuleCenter();
    if (glm::length(motion) < minMoveDistance) {
        velocity_ = glm::vec3(0.0f);
        return flags_;
    }
    glm::vec3 horizontal(motion.x, 0, motion.z);
    float vertical = motion.y;
    float h = std::max(height_, 2.0f * radius_);

    // One try: optionally lift by stepOffset, walk, then come down again. A lifted try fails when
    // the walk or the landing touched anything higher above the feet than stepOffset.
    auto attempt = [&](bool stepUp, CollisionFlags& flags, bool& stepFailed) {
        glm::vec3 pos = start;
        float feet = start.y - h * 0.5f;
        float lift = 0;
        if (stepUp) {
            RaycastHit hit;
            lift = stepOffset;
            if (p.sweepCapsule(pos, radius_, h, {0, 1, 0}, stepOffset + kGap, this, hit))
                lift = std::max(0.0f, hit.distance - kGap);
            pos.y += lift;
        }
        float highest = -kInfinity;
        if (vertical > 0) pos = slide(p, pos, {0, vertical, 0}, false, flags, highest);
        highest = -kInfinity;
        pos = slide(p, pos, horizontal, true, flags, highest);
        if (stepUp && highest > feet + stepOffset + 1e-3f) {
            stepFailed = true;
            return pos;
        }
        // Down: undo the lift, then fall; probe a little further to know whether we stand.
        float down = lift + std::max(0.0f, -vertical);
        RaycastHit hit;
        if (p.sweepCapsule(pos, radius_, h, {0, -1, 0}, down + 2.0f * kGap, this, hit)) {
            if (stepUp && hit.point.y > feet + stepOffset + 1e-3f) {
                stepFailed = true; // would land on something higher than a step
                return pos;
            }
            pos.y -= std::min(down, std::max(0.0f, hit.distance - kGap));
            // Anything under the lower cap is ground to stand on, a step's edge included.
            flags = flags | (hit.normal.y > 0.05f ? CollisionFlags::Below : classify(hit.normal));
        } else {
            pos.y -= down;
        }
        return pos;
    };

    CollisionFlags flags = CollisionFlags::None;
    bool stepUp = stepOffset > 0 && grounded_ && glm::length(horizontal) > 1e-6f && vertical <= 0;
    bool stepFailed = false;
    glm::vec3 end = attempt(stepUp, flags, stepFailed);
    // A step may only raise the character by stepOffset; anything higher is a wall.
    if (stepUp && (stepFailed || end.y - start.y > stepOffset + kGap)) {
        flags = CollisionFlags::None;
        end = attempt(false, flags, stepFailed);
    }
    transform().setPosition(end - center());
    velocity_ = dt > 0 ? (end - start) / dt : glm::vec3(0.0f);
    flags_ = flags;
    grounded_ = hasFlag(flags, CollisionFlags::Below);
    return flags;
}

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    t.base<Collider>();
    t.property<glm::vec3>("center", &CharacterController::center, &CharacterController::setCenter);
    t.property<float>("radius", &CharacterController::radius, &CharacterController::setRadius);
    t.property<float>("height", &CharacterController::height, &CharacterController::setHeight);
    t.field("slopeLimit", &CharacterController::slopeLimit);
    t.field("stepOffset", &CharacterController::stepOffset);
    t.field("skinWidth", &CharacterController::skinWidth);
    t.field("minMoveDistance", &CharacterController::minMoveDistance);
}

} // namespace engine
