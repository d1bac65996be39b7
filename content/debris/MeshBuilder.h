#pragma once
// Builds the frustum of a debris zone under a box, and removes objects for scene helpers.
#include <vector>

namespace engine {
class BoxCollider;
class SceneObject;
} // namespace engine

class MeshBuilder {
public:
    // The zone object "debrisDisplay" at the box's position: a frustum (8 vertices, 8 triangles, no
    // top or bottom) from the box's top face down to height 0, spreading 45 degrees outward. Null,
    // with an error logged, for a box without a footprint.
    static engine::SceneObject* CreateNewMesh(engine::BoxCollider& collider);
    static void KillMe(engine::SceneObject& obj);
    static void KillObjects(const std::vector<engine::SceneObject*>& objs);

    // The triangles, as vertex index triples in order.
    static const std::vector<int>& Triangles();
};
