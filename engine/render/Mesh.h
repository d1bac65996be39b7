#pragma once
// Triangle meshes as data: vertex attributes, int indices, bounds and blend shape names.
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles; // three indices per triangle
    std::vector<Color> colors;
    Bounds bounds;
    std::vector<std::string> blendShapeNames;
    // Drawn unlit around the eye that looks at it, wherever its object is (a 360-degree video sphere).
    bool centredOnView = false;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int blendShapeCount() const { return static_cast<int>(blendShapeNames.size()); }
    int getBlendShapeIndex(const std::string& shape) const;
    // Area-weighted vertex normals from the triangles.
    void recalculateNormals();
    void recalculateBounds();
    void clear();

    static void describe(TypeBuilder<Mesh>& t);
};

} // namespace engine
