#pragma once
// Colliders: a shape on a scene object that follows its transform (position, rotation and lossy
// scale). Solid colliders under a rigid body move with it; triggers report overlaps only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

namespace detail {
struct ColliderBody;
}

// What the physics builds for a collider, in its local space before scale.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Kind kind = Kind::None;
    glm::vec3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // capsule axis: 0 x, 1 y, 2 z
    const std::vector<glm::vec3>* vertices = nullptr;
    const std::vector<int>* triangles = nullptr;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);

    // The enabled rigid body this collider belongs to (on its object or an ancestor).
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box; empty while the collider is not in the physics world.
    Bounds bounds() const;
    // A ray cast against this collider alone.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance);

    virtual ColliderShape shape() const = 0;
    static void describe(TypeBuilder<Collider>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void shapeChanged();

private:
    friend class Physics;
    friend struct Physics::Impl;
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    detail::ColliderBody* body_ = nullptr; // owned by the physics service while registered
};

class BoxCollider : public Collider {
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);
    ColliderShape shape() const override;
    static void describe(TypeBuilder<BoxCollider>& t);

protected:
    // Added by code, it takes the bounds of its object's mesh (scene data sets its own size).
    void awake() override;

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    ColliderShape shape() const override;
    static void describe(TypeBuilder<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    // Total height, both caps included.
    float height() const { return height_; }
    void setHeight(float h);
    // Axis of the capsule: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void setDirection(int d);
    ColliderShape shape() const override;
    static void describe(TypeBuilder<CapsuleCollider>& t);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Vertices and triangle indices as plain lists (a mesh asset comes later). Edits to the lists are
// picked up at the next fixed step, or at once through setMesh.
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles; // three indices per triangle
    bool convex = false;

    void setMesh(std::vector<glm::vec3> v, std::vector<int> tris);
    void setConvex(bool on);
    ColliderShape shape() const override;
    static void describe(TypeBuilder<MeshCollider>& t);
};

} // namespace engine
