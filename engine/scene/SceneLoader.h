#pragma once
// Scene files: objects, prefabs (templates), includes whose prefabs a file may use with field
// overrides, references, assets and scene events. A file is checked whole before anything of it is
// loaded: an unknown type, field or operation, a dangling reference or bad JSON rejects it with an
// error naming the file and the entry.
#include "engine/core/TypeRegistry.h"
#include "engine/scene/DataSource.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;
class Scene;
class SceneObject;
struct SceneFile;

// A template of a scene file, instantiated at run time. As a field: {"prefab": "Name"} (from the
// same file or its includes) or {"asset": "ui/panels.json", "prefab": "Name"}.
struct Prefab {
    std::shared_ptr<const SceneFile> file;
    std::string name;
};

// Parses a scene file and its includes (for prefabs and checks); null with error when it is bad.
std::shared_ptr<const SceneFile> parseSceneFile(const std::shared_ptr<DataSource>& source, const std::string& path,
                                                std::string& error);

// A scene built from a file but not yet awake: replace-loads unload the old scenes in between.
struct PreparedScene {
    Scene* scene = nullptr;
    std::vector<SceneObject*> roots;
    explicit operator bool() const { return scene != nullptr; }
};

// Builds every object of the file into a new scene named sceneName, without running any hook.
PreparedScene prepareScene(World& world, const std::shared_ptr<DataSource>& source, const std::string& path,
                           const std::string& sceneName, std::string& error);
// Awakes a prepared scene (depth first, all before any start) and validates it. On a failed check
// the scene is unloaded again, the faults are logged, and false returns.
bool activatePrepared(World& world, PreparedScene& prepared, std::string& error);
// Both steps.
Scene* loadSceneFile(World& world, const std::shared_ptr<DataSource>& source, const std::string& path,
                     const std::string& sceneName, std::string& error);

// Copies of prefabs and objects, awake at once when active. References inside the copy point into
// the copy. parent null: a root of the given scene (default the active one).
SceneObject* instantiate(World& world, const Prefab& prefab, SceneObject* parent = nullptr, std::string* error = nullptr,
                         Scene* scene = nullptr);
SceneObject* instantiate(World& world, const SceneObject& original, SceneObject* parent = nullptr,
                         Scene* scene = nullptr);
SceneObject* instantiate(World& world, const SceneObject& original, SceneObject* parent, const glm::vec3& position,
                         const glm::quat& rotation, bool worldSpace = true);

// The scene as scene-file JSON (objects only; references as paths, assets by their paths).
Json saveScene(const Scene& scene);
std::string saveSceneText(const Scene& scene);

} // namespace engine
