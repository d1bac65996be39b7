#pragma once
// Meshes from glTF 2.0 (.gltf with embedded or neighbouring buffers, or .glb): every triangle
// primitive of the default scene merged into one mesh, node transforms applied, converted to the
// engine's left-handed axes (x mirrored).
#include "engine/render/Mesh.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::gl {

// Reads a file next to the model (its buffers) by a path relative to the model's folder.
using GltfFileReader = std::function<std::optional<std::string>(const std::string& relativePath)>;

std::shared_ptr<Mesh> loadGltfMesh(std::string_view bytes, bool binary, const GltfFileReader& readFile,
                                   std::string& error);

} // namespace engine::gl
