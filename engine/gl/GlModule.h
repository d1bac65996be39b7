#pragma once
// How the rest of the program reaches the OpenGL module without GL headers: asset loaders for
// meshes (glTF models and built-in primitives) and the screenshot of a world's final frame.
#include <filesystem>
#include <string>

namespace engine {
class World;
}

namespace engine::gl {

// Mesh assets: "*.gltf" / "*.glb" models, and "<Name>.primitive" for the built-in shapes
// ({"asset": "Cube.primitive"}). Idempotent.
void registerGlAssets();

// Renders the world's current state (offscreen unless it has a windowed renderer) and writes it
// as a PNG.
bool writeScreenshot(World& world, const std::filesystem::path& file, std::string& error);

} // namespace engine::gl
