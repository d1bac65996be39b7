/*
 * Turns a parsed scene file into a scene in two steps, so a caller can act between building and
 * waking. prepareScene returns with the world's load still open when it succeeds, and
 * activatePrepared must follow to close it. When either step fails, the new scene is unloaded and
 * the load is closed.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

using detail::destroyBuilt;
using detail::fileError;
using detail::SceneBuilder;

PreparedScene prepareScene(World& world, const std::shared_ptr<DataSource>& source, const std::string& path,
                           const std::string& sceneName, std::string& error) {
    auto file = parseSceneFile(source, path, error);
    if (!file) return {};
    Scene& scene = world.createScene(sceneName);
    scene.setPath(path);
    // The layers the scene defines are known to its components whether or not an object uses them.
    auto& names = world.store<LayerNames>();
    for (auto& [name, layer] : file->layers)
        if (names.nameToLayer(name) < 0 && names.layerToName(layer).empty()) names.set(layer, name);
    world.beginLoad();
    SceneBuilder b(world, scene, file);
    b.push("objects");
    // A null result doesn't stop the loop; finish() below decides whether the whole file is
    // accepted.
    if (file->doc.contains("objects"))
        for (auto& o : file->doc["objects"])
            b.buildObject(o, nullptr);
    b.pop();
    if (!b.finish()) {
        error = fileError(*file, b.errors());
        destroyBuilt(world, b.roots);
        world.endLoad({});
        world.unloadSceneNow(scene);
        return {};
    }
    return PreparedScene{&scene, b.roots};
}

bool activatePrepared(World& world, PreparedScene& prepared, std::string& error) {
    auto faults = world.endLoad(prepared.roots);
    if (faults.empty()) return true;
    for (auto& f : faults)
        world.log().error(Validation::describe(f));
    error = Validation::describe(faults.front());
    world.unloadSceneNow(*prepared.scene);
    // Clears the handle, as its scene and roots are gone after the unload.
    prepared = {};
    return false;
}

Scene* loadSceneFile(World& world, const std::shared_ptr<DataSource>& source, const std::string& path,
                     const std::string& sceneName, std::string& error) {
    PreparedScene p = prepareScene(world, source, path, sceneName, error);
    if (!p) return nullptr;
    if (!activatePrepared(world, p, error)) return nullptr;
    return p.scene;
}

} // namespace engine
