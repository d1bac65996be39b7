/*
 * Finds blend shapes by name and rebuilds normals and bounds from the vertex data. Both results
 * are stored, not live, so they have to be recalculated after the vertices change.
 */
#include "engine/render/Mesh.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

int Mesh::getBlendShapeIndex(const std::string& shape) const {
    for (std::size_t i = 0; i < blendShapeNames.size(); ++i)
        if (blendShapeNames[i] == shape) return static_cast<int>(i);
    return -1;
}

void Mesh::recalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    int n = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // A triangle with any index outside the vertex array is skipped whole, which keeps the
        // accesses below in range.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Clockwise winding faces the viewer in a left-handed space, so b-a x c-a points outwards.
        glm::vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger faces pull the shared normal harder.
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (auto& v : normals) {
        float l = glm::length(v);
        // A vertex that no triangle uses, or whose faces cancel out, has a zero sum; it gets
        // straight up instead of a division by zero.
        v = l > 0 ? v / l : glm::vec3(0, 1, 0);
    }
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Extents are half the size: x from -1 to 3 gives centre 1 and extent 2.
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    triangles.clear();
    colors.clear();
    bounds = {};
}

void Mesh::describe(TypeBuilder<Mesh>& t) {
    t.field("name", &Mesh::name);
    t.field("vertices", &Mesh::vertices);
    t.field("normals", &Mesh::normals);
    t.field("uv", &Mesh::uv);
    t.field("triangles", &Mesh::triangles);
    t.field("colors", &Mesh::colors);
    t.field("blendShapeNames", &Mesh::blendShapeNames);
}

} // namespace engine
