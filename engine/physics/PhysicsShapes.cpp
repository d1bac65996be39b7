/*
 * Turns a collider's plain shape description into the Bullet shape that is simulated, with the
 * body's scale baked into its dimensions. A build clears the dirty flag, creates the new shape,
 * swaps it for the old one and then refreshes whatever holds it, either a compound or a standalone
 * object. Mesh builds also keep a copy of their source data, which a separate check compares with
 * the collider to notice later edits.
 */
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace engine {

using namespace detail;

// Kinds without geometry, empty meshes and meshes with no usable triangle leave the new shape
// null, and that null still replaces the old shape.
void Physics::Impl::buildShape(ColliderBody& b) {
    b.shapeDirty = false;
    b.scale = scaleOf(b);
    const glm::vec3 s = glm::max(b.scale, glm::vec3(1e-6f));
    ColliderShape d = b.collider->shape();
    b.meshArray.reset();
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
    case ColliderShape::Kind::None:
        break;
    case ColliderShape::Kind::Box:
        // Bullet takes half extents, hence the 0.5: size 2 at scale 3 gives 3. The floor keeps a
        // flat box from having zero thickness.
        shape = std::make_unique<btBoxShape>(bt(glm::max(glm::abs(d.size) * s * 0.5f, glm::vec3(1e-4f))));
        break;
    case ColliderShape::Kind::Sphere:
        // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        shape =
            std::make_unique<btSphereShape>(std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f));
        break;
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float along = s[axis];
        float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(std::fabs(d.radius) * across, 1e-4f);
        // Bullet's capsule height excludes the caps, so both radii come off: height 2 with radius
        // 0.5 leaves 1. A height below two radii leaves 0, which is a sphere.
        float cyl = std::max(std::fabs(d.height) * along - 2.0f * r, 0.0f);
        if (axis == 0)
            shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 1)
            shape = std::make_unique<btCapsuleShape>(r, cyl);
        else
            shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        break;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
        const auto& verts = *d.vertices;
        const auto& tris = *d.triangles;
        // Recorded before the empty check, so an empty mesh counts as built too and meshEdited
        // does not keep reporting it.
        b.builtVertices = verts;
        b.builtTriangles = tris;
        b.builtConvex = d.kind == ColliderShape::Kind::ConvexMesh;
        if (verts.empty()) break;
        // Concave meshes cannot be simulated on a moving body; they use their hull there.
        bool onDynamicBody = b.attached && !b.attached->isKinematic && !b.builtTrigger;
        bool triangleMesh = !b.builtConvex && !onDynamicBody && tris.size() >= 3;
        if (!triangleMesh) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (auto& v : verts)
                hull->addPoint(bt(v * s), false);
            hull->setMargin(0.005f); // keeps the hull close to its points for queries
            // The points were added without updating the bounds, so they are computed once here.
            hull->recalcLocalAabb();
            shape = std::move(hull);
            break;
        }
        b.meshVertices.clear();
        for (auto& v : verts) {
            glm::vec3 w = v * s;
            b.meshVertices.insert(b.meshVertices.end(), {w.x, w.y, w.z});
        }
        b.meshIndices.clear();
        int n = static_cast<int>(verts.size());
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            // A triangle with an index outside the vertex array is dropped, as Bullet would read
            // past the buffer.
            if (tris[i] < 0 || tris[i] >= n || tris[i + 1] < 0 || tris[i + 1] >= n || tris[i + 2] < 0 ||
                tris[i + 2] >= n)
                continue;
            b.meshIndices.insert(b.meshIndices.end(), {tris[i], tris[i + 1], tris[i + 2]});
        }
        if (b.meshIndices.empty()) break;
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(b.meshIndices.size() / 3);
        // Bullet reads through these pointers without copying, which is why both arrays are
        // members of the body and not locals.
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(b.meshIndices.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = n;
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(b.meshVertices.data());
        mesh.m_vertexStride = 3 * sizeof(btScalar);
        b.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        b.meshArray->addIndexedMesh(mesh, PHY_INTEGER);
        shape = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
        break;
    }
    }
    if (shape) shape->setUserPointer(&b);
    // The old shape may still be referenced by the object or compound: swap it after.
    std::unique_ptr<btCollisionShape> old = std::move(b.shape);
    b.shape = std::move(shape);
    if (b.compound) {
        b.compound->compoundDirty = true;
        rebuildCompound(*b.compound); // drops the old child before it is freed
    } else if (b.inWorld) {
        removeStandalone(b);
        addStandalone(b);
    }
}

// The cast is unchecked, so call this only for a body whose collider is a MeshCollider. Scale is
// not compared here.
bool Physics::Impl::meshEdited(const ColliderBody& b) const {
    auto* m = static_cast<const MeshCollider*>(b.collider);
    return m->convex != b.builtConvex || m->vertices != b.builtVertices || m->triangles != b.builtTriangles;
}

} // namespace engine
