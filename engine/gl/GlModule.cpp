/*
 * Turns asset paths into meshes and world states into screenshots. The registered loader branches
 * on the path's ending: built-in shapes are generated without touching the data source, while
 * models and their buffers are read through it. In both branches a failure is a null pointer with
 * the reason in error.
 */
#include "engine/gl/GlModule.h"

#include "engine/core/World.h"
#include "engine/gl/GltfMesh.h"
#include "engine/gl/Primitives.h"
#include "engine/gl/Renderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/DataSource.h"

namespace engine::gl {

void registerGlAssets() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAssetLoader<Mesh>([](World&, const DataSource& src, const std::string& path, std::string& error) {
        std::filesystem::path p(path);
        if (path.ends_with(".primitive")) {
            auto mesh = createPrimitive(p.stem().string());
            if (!mesh)
                error =
                    "'" + path +
                    "' names no built-in mesh (Cube, Sphere, Plane, Quad, Cylinder, Capsule, InnerSphere)";
            return std::shared_ptr<void>(mesh);
        }
        bool binary = path.ends_with(".glb");
        if (!binary && !path.ends_with(".gltf")) {
            error = "'" + path + "' is not a glTF model (.gltf or .glb)";
            return std::shared_ptr<void>();
        }
        auto bytes = src.read(path);
        if (!bytes) {
            error = "missing asset '" + path + "'";
            return std::shared_ptr<void>();
        }
        // For "models/chair.gltf" this is "models", so the buffer "chair.bin" is read as
        // "models/chair.bin". A model at the root gives an empty dir, and its buffers are read by
        // their bare names.
        std::string dir = p.parent_path().generic_string();
        // Buffers sit beside the model; the source refuses paths that leave its folder.
        GltfFileReader reader = [&src, dir](const std::string& rel) -> std::optional<std::string> {
            // A refused path looks like a missing file to the glTF loader.
            if (rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos) return std::nullopt;
            return src.read(dir.empty() ? rel : dir + "/" + rel);
        };
        std::string why;
        auto mesh = loadGltfMesh(*bytes, binary, reader, why);
        if (!mesh) {
            error = "'" + path + "': " + why;
            return std::shared_ptr<void>();
        }
        // Replaces the name loadGltfMesh took from the model's first mesh, so the asset goes by
        // its file stem.
        mesh->name = p.stem().string();
        return std::shared_ptr<void>(mesh);
    });
}

bool writeScreenshot(World& world, const std::filesystem::path& file, std::string& error) {
    // A renderer the world already has is reused; an offscreen one is installed only when there is
    // none.
    Renderer* r = Renderer::of(world);
    if (!r) {
        std::string why;
        r = Renderer::installOffscreen(world, why);
        if (!r) {
            error = "no OpenGL context for the screenshot: " + why;
            return false;
        }
    }
    r->render();
    return r->writePng(file, error);
}

} // namespace engine::gl
