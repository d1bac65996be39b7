/*
 * Turns component lifetime and property edits into calls on the world's physics service. Enabling
 * a collider registers it; disabling or destroying it takes it out again. Setters store the value
 * and report it through shapeChanged(), which only marks work, so several edits in a row cost one
 * rebuild at the next sync. The physics then reads the current fields back through the virtual
 * shape().
 */
#include "engine/physics/Collider.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/MeshBoundsSource.h"

#include <algorithm>

namespace engine {

// The derived part is already gone here, so nothing on the removal path may call shape(). A null
// body_ means never registered, already removed, or the physics service was destroyed first.
Collider::~Collider() {
    if (body_) physics(world()).removeCollider(*this);
}

void Collider::onEnable() {
    physics(world()).addCollider(*this);
}
void Collider::onDisable() {
    physics(world()).removeCollider(*this);
}

// Does nothing while unregistered, since registration reads the fields as they are by then.
void Collider::shapeChanged() {
    if (body_) physics(world()).colliderShapeChanged(*this);
}

void Collider::setTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    if (body_) physics(world()).colliderRoleChanged(*this);
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.base<Component>();
    t.property<bool>("isTrigger", &Collider::isTrigger, &Collider::setTrigger);
}

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = s;
    shapeChanged();
}

// Setting size_ directly after setCenter() is enough: a registered collider is already marked by
// then, and its shape is read later. A mesh spanning (0,0,0) to (2,4,2) gives center (1,2,1) and
// size (2,4,2).
void BoxCollider::awake() {
    if (!addedAtRunTime()) return;
    auto* source = getComponent<MeshBoundsSource>();
    Bounds b;
    if (!source || !source->localMeshBounds(b)) return;
    setCenter(b.center);
    size_ = b.size();
}

ColliderShape BoxCollider::shape() const {
    return {.kind = ColliderShape::Kind::Box, .size = size_};
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>();
    t.property<glm::vec3>("center", &BoxCollider::center, &BoxCollider::setCenter);
    t.property<glm::vec3>("size", &BoxCollider::size, &BoxCollider::setSize);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

ColliderShape SphereCollider::shape() const {
    return {.kind = ColliderShape::Kind::Sphere, .radius = radius_};
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>();
    t.property<glm::vec3>("center", &SphereCollider::center, &SphereCollider::setCenter);
    t.property<float>("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}
// Out-of-range axes are clamped, not rejected: 5 becomes 2 (z) and -1 becomes 0 (x).
void CapsuleCollider::setDirection(int d) {
    direction_ = std::clamp(d, 0, 2);
    shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    return {
        .kind = ColliderShape::Kind::Capsule, .radius = radius_, .height = height_, .direction = direction_};
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>();
    t.property<glm::vec3>("center", &CapsuleCollider::center, &CapsuleCollider::setCenter);
    t.property<float>("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius);
    t.property<float>("height", &CapsuleCollider::height, &CapsuleCollider::setHeight);
    t.property<int>("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}

void MeshCollider::setMesh(std::vector<glm::vec3> v, std::vector<int> tris) {
    vertices = std::move(v);
    triangles = std::move(tris);
    shapeChanged();
}

void MeshCollider::setConvex(bool on) {
    convex = on;
    shapeChanged();
}

// Hands out pointers to this collider's own lists, not copies, so the result must not outlive the
// collider.
ColliderShape MeshCollider::shape() const {
    return {.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh,
            .vertices = &vertices,
            .triangles = &triangles};
}

// These are plain fields without setters, so writing them skips shapeChanged(); a sync that checks
// meshes finds the edit instead.
void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>();
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
    t.field("convex", &MeshCollider::convex);
}

} // namespace engine
