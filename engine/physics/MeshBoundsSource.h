#pragma once
// The local bounds of the mesh on an object, which a box collider added at run time fits itself to;
// the rendering module's mesh filter answers it.
#include "engine/core/Math.h"

namespace engine {

class MeshBoundsSource {
public:
    virtual ~MeshBoundsSource() = default;
    // False when the object has no mesh with vertices.
    virtual bool localMeshBounds(Bounds& out) const = 0;
};

} // namespace engine
