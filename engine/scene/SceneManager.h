#pragma once
// Scenes by name: registered from assets/, a folder or a bundle; loaded in place of the loaded
// scenes, additively, or asynchronously. Loads requested during a frame take effect at its end.
#include "engine/base/CallbackList.h"
#include "engine/scene/DataSource.h"

#include <filesystem>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
class Scene;

enum class LoadSceneMode { Single, Additive };

// The progress of an asynchronous load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool failed = false;
    CallbackList<> completed;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}
    // The world's scene manager (made on first use).
    static SceneManager& of(World& world);

    // Every "*.scene.json" below dir, named by the file name before ".scene.json".
    int addFolder(const std::filesystem::path& dir);
    void registerScene(const std::string& name, std::shared_ptr<DataSource> source, const std::string& path);
    void unregisterSource(const DataSource* source);
    bool hasScene(const std::string& name) const;
    std::vector<std::string> sceneNames() const;

    // At once (start-up, tests). Null with error when the scene is unknown or its file is rejected;
    // the loaded scenes stay as they were then.
    Scene* loadNow(const std::string& name, LoadSceneMode mode, std::string* error = nullptr);
    // At the end of this frame.
    void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // At the end of the frame in which allowSceneActivation holds.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> unloadSceneAsync(const std::string& name);

    Scene* activeScene() const;
    bool setActiveScene(Scene& s);
    Scene* getSceneByName(const std::string& name) const;
    int sceneCount() const;

    // Called by the world at the end of each frame.
    void pumpAsync();

    CallbackList<Scene&, LoadSceneMode> sceneLoaded;
    CallbackList<const std::string&> sceneUnloaded;

private:
    struct Entry {
        std::shared_ptr<DataSource> source;
        std::string path;
    };
    struct PendingAsync {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
    };

    World& world_;
    std::map<std::string, Entry> scenes_;
    std::vector<PendingAsync> async_;
    void* pump_ = nullptr;
};

} // namespace engine
