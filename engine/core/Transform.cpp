/*
 * Converts between the local pose, which is what is stored, and the world pose, which is derived
 * from it. Every change ends in a local setter that marks the object and its descendants dirty;
 * the world matrix is rebuilt through the parents when next read. World setters first bring their
 * value into the parent's space. World rotation and scale are not cached but multiplied up the
 * chain on each call. Hierarchy calls go to the owning SceneObject, so the tree is kept in one
 * place.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float wrap360(float a) {
    // fmod keeps the sign, so -450 gives -90 and the next step makes it 270.
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float, which must not be
    // returned.
    if (r >= 360.0f) r -= 360.0f;
    // Values a rounding error below 360 read as 0.
    if (360.0f - r < 1e-4f) r = 0.0f;
    return r;
}
} // namespace

glm::quat quatFromEuler(const glm::vec3& d) {
    glm::quat qx = glm::angleAxis(d.x * kDeg, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * kDeg, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * kDeg, glm::vec3(0, 0, 1));
    // eulerFromQuat() takes the matrix of exactly this product apart; change the order in both or
    // angles no longer survive a round trip.
    return qy * qx * qz;
}

glm::vec3 eulerFromQuat(const glm::quat& qIn) {
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q); // m[col][row]
    // R = Ry * Rx * Rz: row1,col2 = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would give NaN.
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = std::asin(sx);
    float y, z;
    // The limit lies at about 89.7 degrees of pitch. Beyond it cos(x) nears zero, and both atan2
    // calls would work on almost nothing but rounding error.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        z = 0;
        // At pitch 90, yaw 30 and roll 10 this gives yaw 20 and roll 0, which is the same
        // rotation.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up) {
    float len = glm::length(direction);
    if (len < 1e-7f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = direction / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Up parallel to the direction: pick any perpendicular right.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        // The Z axis fails too when the direction runs along it, so X is the last resort.
        if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Up is worked out again because the given one may be slanted. f and r are perpendicular unit
    // vectors, so u already has length 1, as quat_cast needs.
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

// The flag is set in the RectTransform constructor, which is what makes the static_cast valid.
RectTransform* Transform::asRect() { return isRect_ ? static_cast<RectTransform*>(this) : nullptr; }

// Doesn't stop at a node that is already dirty: its hasChanged may have been cleared since and has
// to be raised again. The cost grows with the number of descendants.
void Transform::markDirty() {
    dirty_ = true;
    hasChanged = true;
    owner_.world().noteTransformChanged();
    for (auto& c : owner_.children()) c->transform().markDirty();
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}
// Stores both parts before marking, so the subtree is walked once instead of twice.
void Transform::setLocalPose(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    markDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Scale applies first, then rotation, then translation: with scale 2 and position x = 10,
        // the local point x = 1 lands at 12.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        Transform* p = parent();
        // The parent brings its own matrix up to date first, so a clean node never rests on a
        // dirty ancestor.
        world_ = p ? p->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
    Transform* p = parent();
    // Uses the rotations rather than the matrix, whose columns also carry scale.
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    Transform* p = parent();
    // Multiplies per axis and ignores rotation, so it is only approximate for a turned child of an
    // unevenly scaled parent.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    Transform* par = parent();
    // With a parent at x = 10 and scale 2, world x = 14 becomes local x = 2. No parent scale may
    // be zero, or the matrix has no inverse.
    setLocalPosition(par ? glm::vec3(glm::inverse(par->localToWorldMatrix()) * glm::vec4(p, 1.0f)) : p);
}

void Transform::setRotation(const glm::quat& q) {
    Transform* par = parent();
    setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::transformVector(const glm::vec3& v) const {
    // With w = 0 the translation drops out but scale still counts, unlike in transformDirection().
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::inverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(v, 0.0f));
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 d = target - position();
    if (glm::length(d) < 1e-7f) return;
    setRotation(lookRotation(d, worldUp));
}

void Transform::rotate(const glm::vec3& euler, Space space) {
    glm::quat r = quatFromEuler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(const glm::vec3& axis, float angle, Space space) {
    // Normalising a zero axis would give NaN, so the call does nothing.
    if (glm::length(axis) < 1e-7f) return;
    glm::quat r = glm::angleAxis(angle * kDeg, glm::normalize(axis));
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float angle) {
    if (glm::length(axis) < 1e-7f) return;
    glm::quat r = glm::angleAxis(angle * kDeg, glm::normalize(axis));
    glm::vec3 p = position();
    // Moves the object on a circle about the point, then turns it by the same angle: from (1, 0,
    // 0) about the origin, 90 degrees around Y lead to (0, 0, -1).
    setPosition(point + r * (p - point));
    setRotation(r * rotation());
}

void Transform::translate(const glm::vec3& v, Space space) {
    // Self follows the object's rotation but not its scale, so the distance moved is in world
    // units either way.
    if (space == Space::Self)
        setPosition(position() + rotation() * v);
    else
        setPosition(position() + v);
}

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    owner_.setParent(parent ? &parent->sceneObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return owner_.childCount(); }

Transform* Transform::child(int index) const {
    SceneObject* c = owner_.child(index);
    return c ? &c->transform() : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    SceneObject* o = owner_.find(path);
    return o ? &o->transform() : nullptr;
}

int Transform::siblingIndex() const { return owner_.siblingIndex(); }
void Transform::setSiblingIndex(int index) { owner_.setSiblingIndex(index); }
// An index past any real child count stands for the end, so this depends on setSiblingIndex()
// taking values out of range.
void Transform::setAsLastSibling() { owner_.setSiblingIndex(1 << 30); }

Transform& Transform::root() {
    SceneObject* o = &owner_;
    while (o->parent()) o = o->parent();
    return o->transform();
}

bool Transform::isChildOf(const Transform& other) const { return owner_.isDescendantOf(other.sceneObject()); }

} // namespace engine
