/*
 * Models a wheel as one ray cast down from its centre and turns the hit into forces on the
 * attached body. Each step clears the grounded flag, casts the ray, derives the suspension load
 * from the compression, adds drive, brake and grip, and finally stores the contact and wheel speed
 * for the query methods. The caller passes the number of wheels on the body, because each wheel
 * answers for an equal share of its mass.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
constexpr float kTwoPi = 6.28318530717958647692f;
} // namespace

void JointSpring::describe(TypeBuilder<JointSpring>& t) {
    t.field("spring", &JointSpring::spring);
    t.field("damper", &JointSpring::damper);
    t.field("targetPosition", &JointSpring::targetPosition);
}

void WheelCollider::onEnable() {
    physics(world()).addWheel(*this);
}
void WheelCollider::onDisable() {
    physics(world()).removeWheel(*this);
    // Makes getGroundHit refuse the contact left over from the last step.
    grounded_ = false;
}

// Leaves hit untouched when it returns false.
bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
    Transform& t = transform();
    glm::vec3 up = t.up();
    // The wheel hangs lower the less it is compressed: with distance 0.3 and compression 0.1 it
    // sits 0.2 below the centre.
    position = t.transformPoint(center()) - up * (suspensionDistance - compression_);
    rotation = glm::angleAxis(steerAngle * kDeg, up) * t.rotation();
}

void WheelCollider::simulate(Physics& p, float dt, int wheelsOnBody) {
    grounded_ = false;
    Rigidbody* rb = attachedRigidbody();
    // Without a dynamic body there is nothing to push, and a zero dt would be divided by below.
    // The rpm keeps its last value.
    if (!rb || rb->isKinematic || dt <= 0) {
        compression_ = 0;
        return;
    }
    Transform& t = transform();
    glm::vec3 up = t.up();
    glm::vec3 origin = t.transformPoint(center());
    float travel = std::max(suspensionDistance, 0.0f);
    RaycastHit hit;
    if (!p.raycastIgnoring(Ray{origin, -up}, travel + radius, rb, hit)) {
        compression_ = 0;
        // An airborne wheel loses one percent of its speed per step.
        rpm_ *= 0.99f;
        return;
    }
    // With travel 0.3 and radius 0.5, a hit at 0.6 compresses by 0.2. A hit nearer than the radius
    // is held at full travel.
    compression_ = std::clamp(travel + radius - hit.distance, 0.0f, travel);
    glm::vec3 forward = glm::angleAxis(steerAngle * kDeg, up) * t.forward();
    glm::vec3 side = glm::normalize(glm::cross(up, forward));
    glm::vec3 r = hit.point - rb->position();
    // Velocity of the body at the contact point: its linear part plus the part due to turning.
    glm::vec3 v = rb->velocity() + glm::cross(rb->angularVelocity(), r);
    float vf = glm::dot(v, forward), vs = glm::dot(v, side);
    float r0 = std::max(radius, 1e-3f);
    // The damper works on how fast the contact point closes on the ground, never harder than
    // stopping this wheel's share of the body within the step (an explicit step would overshoot).
    float closing = -glm::dot(v, up);
    float wheels = static_cast<float>(std::max(wheelsOnBody, 1));
    float share = rb->effectiveMassAt(hit.point, up) / wheels;
    float damp = std::clamp(suspensionSpring.damper * closing, -std::fabs(closing) * share / dt,
                            std::fabs(closing) * share / dt);
    // The ground can only push. A spring force of 7000 with a damper force of -9000 gives 0, not a
    // pull of 2000.
    float load = std::max(0.0f, suspensionSpring.spring * compression_ + damp);

    rb->addForceAtPosition(hit.normal * load, hit.point);
    // Tyre forces act at the height of the body's centre, so they never roll it over; like the
    // damper, they never do more per step than stopping the slip they answer.
    glm::vec3 tyreAt = hit.point + up * glm::dot(rb->position() - hit.point, up);
    // Torque over radius gives force: 300 at radius 0.5 pushes with 600.
    glm::vec3 tyre = forward * (motorTorque / r0);
    if (brakeTorque > 0 && std::fabs(vf) > 1e-4f) {
        // Braking stops the wheel but never pushes it backwards.
        float stop = std::fabs(vf) * rb->effectiveMassAt(tyreAt, forward) / wheels / dt;
        tyre -= forward * (vf > 0 ? 1.0f : -1.0f) * std::min(brakeTorque / r0, stop);
    }
    // Grip is the smaller of the force that would cancel this wheel's sideways slip in one step
    // and the limit set by the load, so a lightly loaded wheel slides sooner.
    float grip =
        std::min(std::fabs(vs) * rb->effectiveMassAt(tyreAt, side) / wheels / dt, load * sidewaysStiffness);
    tyre -= side * (vs > 0 ? 1.0f : -1.0f) * grip;
    rb->addForceAtPosition(tyre, tyreAt);

    grounded_ = true;
    // Speed follows from the ground speed as if rolling without slip, which is also why
    // forwardSlip is 0 below. At 10 units per second and radius 0.5 this is about 191 rpm.
    rpm_ = vf / (kTwoPi * r0) * 60.0f;
    hit_.collider = hit.collider;
    hit_.point = hit.point;
    hit_.normal = hit.normal;
    hit_.force = load;
    hit_.forwardSlip = 0;
    hit_.sidewaysSlip = vs;
}

void WheelCollider::describe(TypeBuilder<WheelCollider>& t) {
    t.base<Collider>();
    t.property<glm::vec3>("center", &WheelCollider::center, &WheelCollider::setCenter);
    t.field("radius", &WheelCollider::radius);
    t.field("suspensionDistance", &WheelCollider::suspensionDistance);
    t.field("suspensionSpring", &WheelCollider::suspensionSpring);
    t.field("motorTorque", &WheelCollider::motorTorque);
    t.field("brakeTorque", &WheelCollider::brakeTorque);
    t.field("steerAngle", &WheelCollider::steerAngle);
    t.field("sidewaysStiffness", &WheelCollider::sidewaysStiffness);
}

} // namespace engine
