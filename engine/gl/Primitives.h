#pragma once
// Built-in meshes with outward normals and texture coordinates, sized like the usual editor
// primitives: a unit cube, a sphere of diameter 1, a 10x10 plane, a unit quad facing -Z, a cylinder
// 2 high and 1 wide, a capsule 2 high and 1 wide; and the inner sphere of a 360-degree video, of
// diameter 1, seen from inside and drawn unlit around the viewer.
#include "engine/render/Mesh.h"

#include <memory>
#include <string_view>

namespace engine::gl {

enum class PrimitiveType { Cube, Sphere, Plane, Quad, Cylinder, Capsule, InnerSphere };

std::shared_ptr<Mesh> createPrimitive(PrimitiveType type);
// "Cube", "Sphere", ... (case-insensitive); nullptr for another name.
std::shared_ptr<Mesh> createPrimitive(std::string_view name);

} // namespace engine::gl
